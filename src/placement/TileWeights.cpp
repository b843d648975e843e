#include "placement/TileWeights.h"

#include <algorithm>

#include "model/Host.h"
#include "placement/Fade.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"
#include "placement/TileMeasures.h"

namespace stmk {

namespace {

double BoundsWeight(std::uint8_t useMin, std::uint8_t min, std::uint8_t minInset,
                    std::uint8_t minGrad, std::uint8_t useMax, std::uint8_t max,
                    std::uint8_t maxInset, std::uint8_t maxGrad, std::uint8_t value) {
  double w = useMax == 1 ? UpperBoundWeight(value, max, maxInset, maxGrad) : 1.0;
  if (w > 0.0 && useMin == 1) {
    w = std::min(w, LowerBoundWeight(value, min, minInset, minGrad));
  }
  return w;
}

using Measure = std::uint8_t (*)(const Heightmap&, std::int32_t, std::int32_t);

/// Literal form: a float grid per range, measuring every tile anew.
template <typename Range, typename WeightOf>
void FillGrids(RunContext& run, const std::vector<Range>& ranges, Measure measure,
               WeightOf weightOf, std::vector<float>& grid) {
  const Profile& p = run.profile;
  const std::int64_t tiles = run.TileCount();
  grid.assign(ranges.size() * static_cast<std::size_t>(tiles), 0.0F);
  std::size_t k = 0;
  for (const Range& range : ranges) {
    for (std::int32_t i = 0; i < p.Area.Height; ++i) {
      for (std::int32_t j = 0; j < p.Area.Width; ++j) {
        const std::uint8_t v = measure(p.Heightmap, i + p.Area.OffsetTop, j + p.Area.OffsetLeft);
        grid[k++] = static_cast<float>(weightOf(range, v));
      }
      run.control.Poll();
    }
  }
}

/// Fast form: the height and slope byte of every tile, measured once.
void FillBytes(RunContext& run, TileWeights& weights) {
  const Profile& p = run.profile;
  weights.Heights.resize(static_cast<std::size_t>(weights.Tiles));
  weights.Slopes.resize(static_cast<std::size_t>(weights.Tiles));
  const Heightmap& map = p.Heightmap;
  const DiagonalSteps diagonal = MakeDiagonalSteps();
  std::uint8_t* __restrict heights = weights.Heights.data();
  std::uint8_t* __restrict slopes = weights.Slopes.data();
  const std::int32_t areaWidth = p.Area.Width;
  const std::int32_t offsetLeft = p.Area.OffsetLeft;
  const std::int32_t mapWidth = map.Width;
  const std::int32_t offsetTop = p.Area.OffsetTop;
  const std::size_t rowsPerBlock =
      std::max<std::size_t>(1, (std::size_t{1} << 15) / std::max(areaWidth, 1));
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(p.Area.Height), rowsPerBlock,
               [&](std::size_t first, std::size_t last) {
                 for (auto i = static_cast<std::int32_t>(first); i < static_cast<std::int32_t>(last); ++i) {
                   const std::int32_t r = i + offsetTop;
                   const std::uint8_t* row = &map.Cells[static_cast<std::size_t>(r) * map.Width];
                   const std::uint8_t* rowBelow = r + 1 < map.Height ? row + map.Width : nullptr;
                   const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(areaWidth);
                   for (std::int32_t j = 0; j < areaWidth; ++j) {
                     const std::int32_t c = j + offsetLeft;
                     const BlockMeasure m =
                         rowBelow != nullptr && c + 1 < mapWidth
                             ? MeasureFullBlock(row + c, rowBelow + c, diagonal)
                             : MeasureBlock(row + c, rowBelow == nullptr ? nullptr : rowBelow + c,
                                            c + 1 < mapWidth);
                     heights[k + static_cast<std::size_t>(j)] = m.Height;
                     slopes[k + static_cast<std::size_t>(j)] = m.Slope;
                   }
                 }
               },
               true);
}

template <typename Range, typename WeightOf>
std::vector<TileWeights::Table> Tables(const std::vector<Range>& ranges, WeightOf weightOf) {
  std::vector<TileWeights::Table> tables(ranges.size());
  for (std::size_t m = 0; m < ranges.size(); ++m) {
    for (int v = 0; v < 256; ++v) {
      tables[m][static_cast<std::size_t>(v)] =
          static_cast<float>(weightOf(ranges[m], static_cast<std::uint8_t>(v)));
    }
  }
  return tables;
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
  return w.Literal ? RangeWeights{nullptr, nullptr, w.HeightGrid.data(), w.Tiles}
                   : RangeWeights{w.Heights.data(), w.HeightTables.data(), nullptr, w.Tiles};
}

RangeWeights SlopeWeights(const TileWeights& w) {
  return w.Literal ? RangeWeights{nullptr, nullptr, w.SlopeGrid.data(), w.Tiles}
                   : RangeWeights{w.Slopes.data(), w.SlopeTables.data(), nullptr, w.Tiles};
}

void ComputeTileWeights(RunContext& run, TileWeights& weights) {
  const Profile& p = run.profile;
  weights = TileWeights{};
  weights.Tiles = run.TileCount();
  weights.Literal = run.engine == EngineKind::Reference;
  const auto heightWeight = [](const HeightRange& r, std::uint8_t v) {
    return HeightRangeWeight(r, v);
  };
  const auto slopeWeight = [](const SlopeRange& r, std::uint8_t v) {
    return SlopeRangeWeight(r, v);
  };
  if (p.HeightRangeCount() >= 1) {
    run.host.AppendProgress(runlog::CyclingHeightWeights(p.HeightRangeCount()));
    if (weights.Literal) {
      FillGrids(run, p.HeightRanges, &TileHeight, heightWeight, weights.HeightGrid);
    } else {
      FillBytes(run, weights);
      weights.HeightTables = Tables(p.HeightRanges, heightWeight);
    }
  }
  if (p.SlopeRangeCount() >= 1) {
    run.host.AppendProgress(runlog::CyclingSlopeWeights(p.SlopeRangeCount()));
    if (weights.Literal) {
      FillGrids(run, p.SlopeRanges, &TileSlope, slopeWeight, weights.SlopeGrid);
    } else {
      if (weights.Heights.empty() && weights.Tiles > 0) {
        FillBytes(run, weights);
      }
      weights.SlopeTables = Tables(p.SlopeRanges, slopeWeight);
    }
  }
}

}  // namespace stmk
