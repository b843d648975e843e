// The literal circle-scan stages: every source tile or placed feature scans
// the circle of its radius. Kept as the oracle of the fast stages.

#include <vector>

#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/Fade.h"
#include "placement/GroupMaskStages.h"
#include "placement/RunContext.h"

namespace stmk::reference {

namespace {

// Squared distance in tiles between (i, j) and (a, b); for example (3, 4) against (0, 0) gives 25.
std::int64_t SquaredTiles(std::int64_t i, std::int64_t j, std::int64_t a, std::int64_t b) {
  return (i - a) * (i - a) + (j - b) * (j - b);
}

/// Maximum pass around one source: the best weight any source gives a tile.
void ReachFrom(RunContext& run, MaskGrids& grids, std::int64_t a, std::int64_t b,
               const MaxRule& rule) {
  const std::int32_t width = run.AreaWidth();
  // The scan takes the source's pixel position (tile times 16) and calls back with the area tiles
  // of the circle of radius rule.R around it.
  ScanCircleTiles(
      16 * a, 16 * b, rule.R, run.AreaHeight(), width, [&](std::int32_t i, std::int32_t j) {
        const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
        // Tiles already barred are skipped, and so is a tile whose reach is already 1.
        if (grids.Valid[t] == 0 || grids.Reach[t] >= 1.0F) {
          return;
        }
        // The maximum pass rounds the tile distance up, while KeepAwayFrom below rounds it down.
        const double w = rule.Weight(CeilTileDistance(SquaredTiles(i, j, a, b)));
        grids.Reach[t] = MaxWeight(grids.Reach[t], w);
      });
}

/// Minimum pass around one source, lowering `weight`.
void KeepAwayFrom(RunContext& run, MaskGrids& grids, Grid<float>& weight, std::int64_t a,
                  std::int64_t b, const MinRule& rule) {
  const std::int32_t width = run.AreaWidth();
  ScanCircleTiles(
      16 * a, 16 * b, rule.Radius(), run.AreaHeight(), width, [&](std::int32_t i, std::int32_t j) {
        const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
        if (grids.Valid[t] == 0) {
          return;
        }
        const double w = rule.Weight(FloorTileDistance(SquaredTiles(i, j, a, b)));
        // A negative weight means the tile is too close and is barred outright; any other weight
        // can only lower the tile's weight.
        if (w < 0.0) {
          grids.Valid[t] = 0;
        } else {
          weight[t] = MinWeight(weight[t], w);
        }
      });
}

}  // namespace

void ApplyRangeStage(RunContext& run, const RangeStageInput& input, MaskGrids& grids) {
  const std::int32_t height = run.AreaHeight();
  const std::int32_t width = run.AreaWidth();
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  // Range membership is rolled once per tile, range by range and tile by tile, before any distance
  // work, so the maximum and minimum passes both see the same member tiles.
  std::vector<std::vector<std::uint8_t>> member(static_cast<std::size_t>(input.RangeCount));
  for (std::int32_t m = 0; m < input.RangeCount; ++m) {
    auto& grid = member[static_cast<std::size_t>(m)];
    grid.resize(tiles);
    for (std::size_t t = 0; t < tiles; ++t) {
      grid[t] = RollKeep(run.random, input.Weights.At(m, static_cast<std::int64_t>(t))) ? 1 : 0;
    }
  }
  // Every tile starts at weight 1; the maximum passes cap it at the best reach and the minimum
  // passes may lower it further.
  grids.Weight.assign(tiles, 1.0F);
  for (std::int32_t m = 0; m < input.RangeCount; ++m) {
    const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
    // A range without a maximum distance sets no reach requirement.
    if (e.UseDistMax != 1) {
      continue;
    }
    const MaxRule rule = MaxRule::Of(e);
    // Reach is cleared for each range, so a tile must be reached by a member of every range that
    // uses a maximum, not just of any one.
    grids.Reach.assign(tiles, 0.0F);
    for (std::int32_t a = 0; a < height; ++a) {
      for (std::int32_t b = 0; b < width; ++b) {
        if (member[static_cast<std::size_t>(m)][static_cast<std::size_t>(a) * width + b] != 0) {
          ReachFrom(run, grids, a, b, rule);
        }
      }
      // One poll per source row keeps pause and stop responsive on large areas.
      run.control.Poll();
    }
    for (std::size_t t = 0; t < tiles; ++t) {
      if (grids.Valid[t] != 0) {
        // A valid tile that no member of this range reaches is barred; otherwise its weight drops
        // to the smaller value, e.g. weight 1.0 and reach 0.4 give 0.4.
        if (grids.Reach[t] == 0.0F) {
          grids.Valid[t] = 0;
        } else {
          grids.Weight[t] = std::min(grids.Weight[t], grids.Reach[t]);
        }
      }
    }
  }
  // Minimum passes run only after every maximum pass, so they work on the weights and Valid flags
  // the maximum passes left.
  for (std::int32_t m = 0; m < input.RangeCount; ++m) {
    const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
    if (e.UseDistMin != 1) {
      continue;
    }
    const MinRule rule = MinRule::Of(e);
    for (std::int32_t a = 0; a < height; ++a) {
      for (std::int32_t b = 0; b < width; ++b) {
        if (member[static_cast<std::size_t>(m)][static_cast<std::size_t>(a) * width + b] != 0) {
          KeepAwayFrom(run, grids, grids.Weight, a, b, rule);
        }
      }
      run.control.Poll();
    }
  }
  // Only now is each surviving tile rolled, once, against its combined weight.
  RollValidTiles(run, grids.Valid, grids.Weight);
}

void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids) {
  const Profile& p = run.profile;
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  // The rule for a feature is chosen by the group the feature belongs to, from this group's
  // per-group rules.
  const auto restrictionOf = [&](const PlacedFeature& f) -> const DistanceRestriction& {
    return RestrictionAt(group.RestGroup, f.GroupIndex);
  };
  const auto areaRow = [&](const PlacedFeature& f) {
    // Placed features hold map tile coordinates; subtracting the area offsets gives area row and
    // column, which are not clamped to the area.
    return std::int64_t{f.TileY} - p.Area.OffsetTop;
  };
  const auto areaColumn = [&](const PlacedFeature& f) {
    return std::int64_t{f.TileX} - p.Area.OffsetLeft;
  };
  // When no feature's rule uses a maximum, every valid tile starts at full reach, so the reach
  // check below bars nothing.
  bool anyMax = false;
  for (const PlacedFeature& f : p.PlacedFeatures) {
    anyMax = anyMax || restrictionOf(f).UseDistMax == 1;
  }
  grids.Reach.assign(tiles, 0.0F);
  if (!anyMax) {
    for (std::size_t t = 0; t < tiles; ++t) {
      if (grids.Valid[t] != 0) {
        grids.Reach[t] = 1.0F;
      }
    }
  }
  std::int64_t examined = 0;
  for (const PlacedFeature& f : p.PlacedFeatures) {
    const DistanceRestriction& e = restrictionOf(f);
    if (e.UseDistMax == 1) {
      ReachFrom(run, grids, areaRow(f), areaColumn(f), MaxRule::Of(e));
    }
    // A poll every 128 features, not after each one.
    if (++examined % 128 == 0) {
      run.control.Poll();
    }
  }
  for (std::size_t t = 0; t < tiles; ++t) {
    if (grids.Valid[t] != 0 && grids.Reach[t] == 0.0F) {
      grids.Valid[t] = 0;
    }
  }
  examined = 0;
  for (const PlacedFeature& f : p.PlacedFeatures) {
    const DistanceRestriction& e = restrictionOf(f);
    if (e.UseDistMin == 1) {
      // Here the minimum pass lowers Reach, so Reach ends up as this stage's roll weight.
      KeepAwayFrom(run, grids, grids.Reach, areaRow(f), areaColumn(f), MinRule::Of(e));
    }
    if (++examined % 128 == 0) {
      run.control.Poll();
    }
  }
  RollValidTiles(run, grids.Valid, grids.Reach);
}

}  // namespace stmk::reference
