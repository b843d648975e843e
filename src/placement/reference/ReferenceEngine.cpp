// The reference engine: the plain algorithm of every step, which the fast
// engine is checked against. Range weights are a float grid per range,
// measured tile by tile; every source tile, placed feature and location scans
// the circle of its radius; every loop runs on the calling thread. It draws
// the same random numbers in the same order as the fast engine.

#include <algorithm>
#include <vector>

#include "model/Random.h"
#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/Engine.h"
#include "placement/Fade.h"
#include "placement/GroupMask.h"
#include "placement/MapGeometry.h"
#include "placement/RunContext.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"

namespace stmk {

namespace {

using Measure = std::uint8_t (*)(const Heightmap&, std::int32_t, std::int32_t);

/// A float grid per range, measuring every tile anew.
template <typename Range, typename WeightOf>
void FillGrids(RunContext& run, const std::vector<Range>& ranges, Measure measure,
               WeightOf weightOf, std::vector<float>& grid) {
  // The grid holds the ranges back to back, each in row-major area order, so range m's value for
  // area tile t sits at m * tiles + t; k walks that layout once, and the grid is zeroed to that
  // size first.
  const Profile& p = run.profile;
  const std::int64_t tiles = run.TileCount();
  grid.assign(ranges.size() * static_cast<std::size_t>(tiles), 0.0F);
  std::size_t k = 0;
  for (const Range& range : ranges) {
    for (std::int32_t i = 0; i < p.Area.Height; ++i) {
      for (std::int32_t j = 0; j < p.Area.Width; ++j) {
        // Area tile (i, j) is read from the heightmap at (i + OffsetTop, j + OffsetLeft), so the
        // same tile is measured again for every range.
        const std::uint8_t v = measure(p.Heightmap, i + p.Area.OffsetTop, j + p.Area.OffsetLeft);
        grid[k++] = static_cast<float>(weightOf(range, v));
      }
      run.control.Poll();
    }
  }
}

/// Every valid tile stays valid only if RollKeep(weight).
void RollValidTiles(RunContext& run, Grid<std::uint8_t>& valid, const Grid<float>& weight) {
  // Only valid tiles draw a random number, so how many numbers are drawn depends on the mask; a
  // barred tile consumes none.
  const std::size_t tiles = valid.size();
  for (std::size_t t = 0; t < tiles; ++t) {
    if (valid[t] != 0) {
      valid[t] = RollKeep(run.random, weight[t]) ? 1 : 0;
    }
    // The mask 0xFFFF makes this a timed poll at t = 0, 65536, 131072 and so on.
    if ((t & 0xFFFFU) == 0) {
      run.control.PollIfDue();
    }
  }
}

// Squared distance in whole tiles: from (0, 0) to (3, 4) it is 9 + 16 = 25.
std::int64_t SquaredTiles(std::int64_t i, std::int64_t j, std::int64_t a, std::int64_t b) {
  return (i - a) * (i - a) + (j - b) * (j - b);
}

/// Maximum pass around one source tile: the best weight any source gives a tile.
void ReachFrom(RunContext& run, MaskGrids& grids, std::int64_t a, std::int64_t b,
               const MaxRule& rule) {
  const std::int32_t width = run.AreaWidth();
  // The scan takes its centre at 16 units per tile, the scale of the location points passed
  // straight to ScanLocation, while the weight below uses the tile distance.
  ScanCircleTiles(
      16 * a, 16 * b, rule.R, run.AreaHeight(), width, [&](std::int32_t i, std::int32_t j) {
        const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
        // Barred tiles keep reach 0, and a tile already at reach 1 is not visited again by later
        // sources.
        if (grids.Valid[t] == 0 || grids.Reach[t] >= 1.0F) {
          return;
        }
        // The maximum pass rounds the distance up and the minimum pass below rounds it down: for q
        // = 2 (about 1.41 tiles) the maximum sees 2 and the minimum sees 1.
        const double w = rule.Weight(CeilTileDistance(SquaredTiles(i, j, a, b)));
        grids.Reach[t] = MaxWeight(grids.Reach[t], w);
      });
}

/// Minimum pass around one source tile, lowering `weight`.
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
        // A negative weight from a minimum rule bars the tile outright; any other weight only
        // lowers the grid passed in, which is Weight for the range stage and Reach for the group
        // and map-feature stages.
        if (w < 0.0) {
          grids.Valid[t] = 0;
        } else {
          weight[t] = MinWeight(weight[t], w);
        }
      });
}

/// One circle around a location, with a poll after each row of the scan's
/// row range, also the rows outside the area.
template <typename Visit>
void ScanLocation(RunContext& run, const PixelPoint& s, std::int64_t R, Visit visit) {
  const std::int32_t height = run.AreaHeight();
  const std::int32_t width = run.AreaWidth();
  // Beyond the largest radius the editors offer, a poll per row of the scan's
  // range would mean hundreds of millions of polls: only the area's rows are
  // walked, with a timed poll.
  constexpr std::int64_t kPolledRowsRadius = 370728;
  // For such radii the whole circle is scanned without a per-row poll, with a single timed poll at
  // the end.
  if (R > kPolledRowsRadius) {
    ScanCircleTiles(s.Y, s.X, R, height, width, visit);
    run.control.PollIfDue();
    return;
  }
  // The row callback polls on every row and always returns true, so the scan is never cut short.
  CircleScan(
      s.Y, s.X, R, height, width,
      [&](std::int64_t) {
        run.control.Poll();
        return true;
      },
      visit);
}

class Reference final : public Engine {
 public:
  // The requested count is ignored: every loop of this engine runs on the calling thread.
  [[nodiscard]] int Threads(int /*requested*/) const override { return 1; }

  void FillHeightWeights(RunContext& run, TileWeights& weights) const override {
    FillGrids(run, run.profile.HeightRanges, &TileHeight, &HeightRangeWeight, weights.HeightGrid);
  }

  void FillSlopeWeights(RunContext& run, TileWeights& weights) const override {
    FillGrids(run, run.profile.SlopeRanges, &TileSlope, &SlopeRangeWeight, weights.SlopeGrid);
  }

  void ApplyEdgeStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    const Profile& p = run.profile;
    for (std::int32_t i = 0; i < p.Area.Height; ++i) {
      for (std::int32_t j = 0; j < p.Area.Width; ++j) {
        const std::size_t t =
            static_cast<std::size_t>(i) * static_cast<std::size_t>(p.Area.Width) + j;
        // Barred tiles are skipped before EdgeWeight, so they draw no number; a rolled outcome
        // draws one, and an unrolled weight of 0 bars the tile, while any other unrolled weight
        // leaves it valid.
        if (grids.Valid[t] == 0) {
          continue;
        }
        const EdgeOutcome edge = EdgeWeight(p, group, i, j);
        if (edge.Rolled) {
          grids.Valid[t] = RollKeep(run.random, edge.Weight) ? 1 : 0;
        } else if (edge.Weight == 0.0) {
          grids.Valid[t] = 0;
        }
      }
      run.control.PollIfDue();
    }
  }

  void ApplyRangeStage(RunContext& run, const RangeStageInput& input,
                       MaskGrids& grids) const override {
    const std::int32_t height = run.AreaHeight();
    const std::int32_t width = run.AreaWidth();
    const auto tiles = static_cast<std::size_t>(run.TileCount());
    // Every range's membership rolls first, range after range.
    std::vector<std::vector<std::uint8_t>> member(static_cast<std::size_t>(input.RangeCount));
    for (std::int32_t m = 0; m < input.RangeCount; ++m) {
      auto& grid = member[static_cast<std::size_t>(m)];
      grid.resize(tiles);
      for (std::size_t t = 0; t < tiles; ++t) {
        grid[t] = RollKeep(run.random, input.Weights.At(m, static_cast<std::int64_t>(t))) ? 1 : 0;
      }
    }
    const auto isMember = [&](std::int32_t m, std::int32_t a, std::int32_t b) {
      return member[static_cast<std::size_t>(m)][static_cast<std::size_t>(a) * width + b] != 0;
    };
    // Weight starts at 1; each range with a maximum rebuilds Reach from 0, and the ranges combine
    // by the minimum: a tile reached with 0.5 in range 0 and 0.8 in range 1 ends at 0.5, and a
    // tile unreached in any one range is barred.
    grids.Weight.assign(tiles, 1.0F);
    for (std::int32_t m = 0; m < input.RangeCount; ++m) {
      const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
      if (e.UseDistMax != 1) {
        continue;
      }
      const MaxRule rule = MaxRule::Of(e);
      grids.Reach.assign(tiles, 0.0F);
      for (std::int32_t a = 0; a < height; ++a) {
        for (std::int32_t b = 0; b < width; ++b) {
          if (isMember(m, a, b)) {
            ReachFrom(run, grids, a, b, rule);
          }
        }
        run.control.Poll();
      }
      for (std::size_t t = 0; t < tiles; ++t) {
        if (grids.Valid[t] != 0) {
          if (grids.Reach[t] == 0.0F) {
            grids.Valid[t] = 0;
          } else {
            grids.Weight[t] = std::min(grids.Weight[t], grids.Reach[t]);
          }
        }
      }
    }
    // The minimum passes run only after every maximum pass, so they skip tiles the maxima already
    // barred and lower the same Weight grid.
    for (std::int32_t m = 0; m < input.RangeCount; ++m) {
      const DistanceRestriction& e = RestrictionAt(input.Restrictions, m);
      if (e.UseDistMin != 1) {
        continue;
      }
      const MinRule rule = MinRule::Of(e);
      for (std::int32_t a = 0; a < height; ++a) {
        for (std::int32_t b = 0; b < width; ++b) {
          if (isMember(m, a, b)) {
            KeepAwayFrom(run, grids, grids.Weight, a, b, rule);
          }
        }
        run.control.Poll();
      }
    }
    // The last draws: one per tile still valid, with the combined weight.
    RollValidTiles(run, grids.Valid, grids.Weight);
  }

  void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    const Profile& p = run.profile;
    const auto tiles = static_cast<std::size_t>(run.TileCount());
    const auto restrictionOf = [&](const PlacedFeature& f) -> const DistanceRestriction& {
      return RestrictionAt(group.RestGroup, f.GroupIndex);
    };
    const auto areaRow = [&](const PlacedFeature& f) {
      // Features are not filtered to the area: one whose area row or column lies outside it still
      // serves as a circle centre.
      return std::int64_t{f.TileY} - p.Area.OffsetTop;
    };
    const auto areaColumn = [&](const PlacedFeature& f) {
      return std::int64_t{f.TileX} - p.Area.OffsetLeft;
    };
    // Maximum distances of all groups are met together: the best reach
    // decides, and without any maximum every tile is reached.
    bool anyMax = false;
    for (const PlacedFeature& f : p.PlacedFeatures) {
      anyMax = anyMax || restrictionOf(f).UseDistMax == 1;
    }
    grids.Reach.assign(tiles, 0.0F);
    if (!anyMax) {
      // Without any maximum every valid tile starts fully reached; barred tiles stay at 0, which
      // does not matter as they are never rolled.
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
      // Polls once every 128 features, whether or not the feature had a maximum.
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
        // The minimum pass lowers Reach itself, and Reach is the final roll's weight; this stage
        // leaves Weight untouched.
        KeepAwayFrom(run, grids, grids.Reach, areaRow(f), areaColumn(f), MinRule::Of(e));
      }
      if (++examined % 128 == 0) {
        run.control.Poll();
      }
    }
    RollValidTiles(run, grids.Valid, grids.Reach);
  }

  void ApplyLocationStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    const Profile& p = run.profile;
    const auto tiles = static_cast<std::size_t>(run.TileCount());
    const std::int32_t width = run.AreaWidth();
    Grid<std::uint8_t>& valid = grids.Valid;
    // Each location with a maximum rebuilds Reach; a tile outside that circle keeps reach 0 and is
    // barred in the loop after the scan, so every such location must be met, unlike the group
    // stage.
    grids.Weight.assign(tiles, 1.0F);
    for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
      const DistanceRestriction& e = RestrictionAt(group.RestLocation, k);
      if (e.UseDistMax != 1) {
        continue;
      }
      const PixelPoint s = LocationPoint(p, p.Locations[static_cast<std::size_t>(k)]);
      const MaxRule rule = MaxRule::Of(e);
      grids.Reach.assign(tiles, 0.0F);
      ScanLocation(run, s, rule.R, [&](std::int32_t i, std::int32_t j) {
        const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
        if (valid[t] == 0) {
          return;
        }
        // Distances here are measured in pixels from the location point, not in tiles.
        const double w = rule.Weight(CeilPixelDistance(SquaredPixels(s, i, j)));
        if (w == 0.0) {
          valid[t] = 0;
        } else {
          grids.Reach[t] = static_cast<float>(w);
        }
      });
      for (std::size_t t = 0; t < tiles; ++t) {
        if (valid[t] != 0) {
          if (grids.Reach[t] == 0.0F) {
            valid[t] = 0;
          } else {
            grids.Weight[t] = std::min(grids.Weight[t], grids.Reach[t]);
          }
        }
      }
    }
    for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
      const DistanceRestriction& e = RestrictionAt(group.RestLocation, k);
      if (e.UseDistMin != 1) {
        continue;
      }
      const PixelPoint s = LocationPoint(p, p.Locations[static_cast<std::size_t>(k)]);
      const MinRule rule = MinRule::Of(e);
      ScanLocation(run, s, rule.Radius(), [&](std::int32_t i, std::int32_t j) {
        const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
        if (valid[t] == 0) {
          return;
        }
        const double w = rule.Weight(FloorPixelDistance(SquaredPixels(s, i, j)));
        if (w < 0.0) {
          valid[t] = 0;
        } else {
          grids.Weight[t] = MinWeight(grids.Weight[t], w);
        }
      });
    }
    RollValidTiles(run, grids.Valid, grids.Weight);
  }

  void ApplyMapFeatureStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    const auto tiles = static_cast<std::size_t>(run.TileCount());
    const DistanceRestriction& e = group.RestMapFeatures;
    const MapFeatureSources sources = MapFeatureSourcesOf(run.profile);
    // Cells of the map's features are barred before anything else, so they never draw in the final
    // roll.
    for (const std::size_t t : sources.Taken) {
      grids.Valid[t] = 0;
    }
    // As the group stage with one restriction for every source.
    const bool anyMax = e.UseDistMax == 1 && !sources.Points.empty();
    grids.Reach.assign(tiles, 0.0F);
    if (!anyMax) {
      for (std::size_t t = 0; t < tiles; ++t) {
        if (grids.Valid[t] != 0) {
          grids.Reach[t] = 1.0F;
        }
      }
    }
    std::int64_t examined = 0;
    for (const auto& [a, b] : sources.Points) {
      if (anyMax) {
        ReachFrom(run, grids, a, b, MaxRule::Of(e));
      }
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
    for (const auto& [a, b] : sources.Points) {
      // As in the group stage, the minimum lowers Reach, which the final roll then uses; with no
      // points this loop does nothing.
      if (e.UseDistMin == 1) {
        KeepAwayFrom(run, grids, grids.Reach, a, b, MinRule::Of(e));
      }
      if (++examined % 128 == 0) {
        run.control.Poll();
      }
    }
    RollValidTiles(run, grids.Valid, grids.Reach);
  }
};

}  // namespace

const Engine& ReferenceEngine() {
  // A function-local static: built once on the first call and the same object returned on every
  // call after.
  static const Reference engine;
  return engine;
}

}  // namespace stmk
