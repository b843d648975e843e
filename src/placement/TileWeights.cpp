/*
 * Turns height and slope range bounds into weights and presents filled weights through one view
 * whichever engine filled them. Both range kinds hand their eight fields to BoundsWeight, which
 * takes the upper-bound fade and then lowers it to the lower-bound fade. ComputeTileWeights resets
 * the weights and lets the run's engine fill heights first and then slopes. HeightWeights and
 * SlopeWeights pick the reference grid when it is non-empty, else the fast bytes and tables.
 */
#include "placement/TileWeights.h"

#include <algorithm>

#include "model/Host.h"
#include "placement/Engine.h"
#include "placement/Fade.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"

namespace stmk {

namespace {

double BoundsWeight(std::uint8_t useMin, std::uint8_t min, std::uint8_t minInset,
                    std::uint8_t minGrad, std::uint8_t useMax, std::uint8_t max,
                    std::uint8_t maxInset, std::uint8_t maxGrad, std::uint8_t value) {
  double w = useMax == 1 ? UpperBoundWeight(value, max, maxInset, maxGrad) : 1.0;
  // A flag other than 1 turns its bound off. Once the upper bound gives 0, taking the minimum
  // could not raise it, so the lower fade is not computed.
  if (w > 0.0 && useMin == 1) {
    w = std::min(w, LowerBoundWeight(value, min, minInset, minGrad));
  }
  return w;
}

}  // namespace

double HeightRangeWeight(const HeightRange& r, std::uint8_t height) {
  return BoundsWeight(r.UseHeightMin, r.HeightMin, r.HeightMinFadeInset, r.HeightMinFadeGrad,
                      r.UseHeightMax, r.HeightMax, r.HeightMaxFadeInset, r.HeightMaxFadeGrad,
                      height);
}

double SlopeRangeWeight(const SlopeRange& r, std::uint8_t slope) {
  return BoundsWeight(r.UseSlopeMin, r.SlopeMin, r.SlopeMinFadeInset, r.SlopeMinFadeGrad,
                      r.UseSlopeMax, r.SlopeMax, r.SlopeMaxFadeInset, r.SlopeMaxFadeGrad, slope);
}

RangeWeights HeightWeights(const TileWeights& w) {
  // A non-empty grid marks the reference form. Bytes and Tables then stay null, so At reads
  // Grid[range * Tiles + tile].
  return !w.HeightGrid.empty()
             ? RangeWeights{nullptr, nullptr, w.HeightGrid.data(), w.Tiles}
             : RangeWeights{w.Heights.data(), w.HeightTables.data(), nullptr, w.Tiles};
}

RangeWeights SlopeWeights(const TileWeights& w) {
  return !w.SlopeGrid.empty()
             ? RangeWeights{nullptr, nullptr, w.SlopeGrid.data(), w.Tiles}
             : RangeWeights{w.Slopes.data(), w.SlopeTables.data(), nullptr, w.Tiles};
}

void ComputeTileWeights(RunContext& run, TileWeights& weights, bool perGroup) {
  const Profile& p = run.profile;
  // The reset keeps earlier grids from lingering; a leftover non-empty grid would make
  // HeightWeights choose the reference form.
  weights = TileWeights{};
  weights.Tiles = run.TileCount();
  weights.MeasuredPerGroup = perGroup;
  // A profile without ranges of a kind logs nothing for it and leaves that kind's tables and grid
  // empty.
  if (p.HeightRangeCount() >= 1) {
    run.host.AppendProgress(runlog::CyclingHeightWeights(p.HeightRangeCount()));
    run.engine.FillHeightWeights(run, weights);
  }
  if (p.SlopeRangeCount() >= 1) {
    run.host.AppendProgress(runlog::CyclingSlopeWeights(p.SlopeRangeCount()));
    run.engine.FillSlopeWeights(run, weights);
  }
}

}  // namespace stmk
