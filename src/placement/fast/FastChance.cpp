// The map view's chance path, by the fast engine's own code: the stages up
// to their final roll, each multiplied into the chance. Its plain twin is
// reference::ComputeGroupChance.

#include <algorithm>
#include <new>
#include <stdexcept>

#include "model/Host.h"
#include "model/Random.h"
#include "placement/GroupChance.h"
#include "placement/GroupMask.h"
#include "placement/MapGeometry.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/TileWeights.h"
#include "placement/fast/FastStages.h"

namespace stmk {

namespace {

/// The stages write progress entries as in a run; nobody reads them here.
class SilentHost : public Host {
 public:
  // Discards every entry.
  void AppendProgress(std::string_view /*text*/) override {}
};

// 32768 tiles per block of the parallel loops.
constexpr std::size_t kBlock = std::size_t{1} << 15;

/// Multiplies the stage just computed into the chance: its weight where the
/// stage left the tile valid, 0 where a rule barred it.
void MultiplyStage(RunContext& run, const MaskGrids& grids, std::vector<float>& chance) {
  const std::uint8_t* valid = grids.Valid.data();
  const float* weight = grids.Weight.data();
  float* out = chance.data();
  ForEachBlock(run.control, run.threads, chance.size(), kBlock,
               [&](std::size_t first, std::size_t last) {
                 for (std::size_t t = first; t < last; ++t) {
                   // The weight is clamped into [0, 1]. An invalid tile multiplies by 0, so a tile
                   // barred by any stage keeps a chance of 0.
                   out[t] *= valid[t] != 0 ? std::clamp(weight[t], 0.0F, 1.0F) : 0.0F;
                 }
               });
}

void EdgeChance(RunContext& run, const Group& group, std::vector<float>& chance) {
  const Profile& p = run.profile;
  const std::int32_t width = p.Area.Width;
  // About kBlock tiles per block: a width of 1000 gives 32 rows, and a width above 32768 gives 1.
  const std::size_t rowsPerBlock =
      std::max<std::size_t>(1, kBlock / static_cast<std::size_t>(width));
  float* out = chance.data();
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(p.Area.Height), rowsPerBlock,
               [&](std::size_t first, std::size_t last) {
                 for (std::size_t i = first; i < last; ++i) {
                   for (std::int32_t j = 0; j < width; ++j) {
                     // Only the weight is used, even where the outcome would roll; the map view
                     // shows the probability instead of drawing.
                     const double w = EdgeWeight(p, group, static_cast<std::int32_t>(i), j).Weight;
                     out[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(j)] *=
                         static_cast<float>(std::clamp(w, 0.0, 1.0));
                   }
                 }
               });
}

}  // namespace

// Checks the request, then builds a run context around a host that drops progress entries, so the
// fast stages can run outside a run. Each selected stage starts from all tiles valid and
// multiplies its weights into a chance that starts at 1. Returns nullopt when a poll stops the
// work.
std::optional<std::vector<float>> ComputeGroupChance(const Profile& profile,
                                                     const GroupChanceRequest& request) {
  CheckChanceRequest(profile, request);
  const Group& group = profile.Groups[static_cast<std::size_t>(request.Group)];
  const std::vector<PlacedFeature> earlier = EarlierFeatures(profile, request);

  SilentHost host;
  Random unused(0);
  // The request's cancel source drives every poll, so cancelling ends the stages through
  // RunStopped.
  RunControl control(request.Cancel);
  const AdaptiveThreads adaptive(request.Threads <= 0);
  // The stages only read the profile; a run context names it without const.
  RunContext run{const_cast<Profile&>(profile),        host, unused, control, FastEngine(),
                 FastEngine().Threads(request.Threads)};
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  try {
    std::vector<float> chance;
    // Every tile starts at full chance; stages that are not selected or do not apply leave it
    // unchanged.
    FillGrid(control, run.threads, chance, tiles, 1.0F);
    MaskGrids grids;
    const auto stage = [&](std::uint32_t bit) { return (request.Stages & bit) != 0; };
    // Resets validity before each stage, so that stage's weights reflect only its own rules; the
    // zeros of earlier stages are already in the chance.
    const auto everyTileValid = [&] {
      FillGrid(control, run.threads, grids.Valid, tiles, std::uint8_t{1});
    };
    const Profile& p = profile;
    // The edge, height and slope stages run only when the area uses the heightmap.
    if (p.Area.UseHeightmap == 1) {
      if (group.RestEdgeUseDistMin == 1 && stage(ChanceEdge)) {
        EdgeChance(run, group, chance);
      }
      const bool heights = p.HeightRangeCount() >= 1 && stage(ChanceHeight);
      const bool slopes = p.SlopeRangeCount() >= 1 && stage(ChanceSlope);
      if (heights || slopes) {
        TileWeights weights;
        // Called without perGroup, so the tile bytes are measured once and serve both kinds.
        ComputeTileWeights(run, weights);
        if (heights) {
          everyTileValid();
          fast::RangeStageChance(
              run, {HeightWeights(weights), p.HeightRangeCount(), group.RestHeight}, grids);
          MultiplyStage(run, grids, chance);
        }
        if (slopes) {
          everyTileValid();
          fast::RangeStageChance(run, {SlopeWeights(weights), p.SlopeRangeCount(), group.RestSlope},
                                 grids);
          MultiplyStage(run, grids, chance);
        }
      }
    }
    // The group stage needs earlier placed features to measure distances against.
    if (!earlier.empty() && stage(ChanceGroups)) {
      everyTileValid();
      fast::GroupStageWeights(run, group, earlier, grids);
      MultiplyStage(run, grids, chance);
    }
    if (p.LocationCount() >= 1 && stage(ChanceLocations)) {
      everyTileValid();
      fast::LocationStageWeights(run, group, grids);
      MultiplyStage(run, grids, chance);
    }
    if (RunsMapFeatureStage(p, group) && stage(ChanceMapFeatures)) {
      everyTileValid();
      fast::MapFeatureStageWeights(run, group, grids);
      MultiplyStage(run, grids, chance);
    }
    // A stop requested during the last stage still ends in nullopt and not in a partial chance.
    control.Poll();
    return chance;
  } catch (const RunStopped&) {
    return std::nullopt;
  }
}

}  // namespace stmk
