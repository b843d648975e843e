#include "placement/GroupMask.h"

#include <algorithm>

#include "model/Host.h"
#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/Fade.h"
#include "placement/GroupMaskStages.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"
#include "placement/TileMeasures.h"

namespace stmk {

void BuildGroupMask(RunContext& run, const TileWeights& weights, std::int32_t g, MaskGrids& grids) {
  const Profile& p = run.profile;
  const Group& group = p.Groups[static_cast<std::size_t>(g)];
  const bool reference = run.engine == EngineKind::Reference;
  FillGrid(run.control, run.threads, grids.Valid, static_cast<std::size_t>(run.TileCount()),
           std::uint8_t{1});
  if (p.Area.UseHeightmap == 1) {
    if (group.RestEdgeUseDistMin == 1) {
      ApplyEdgeStage(run, group, grids);
    }
    if (p.HeightRangeCount() >= 1) {
      run.host.AppendProgress(runlog::HeightStage(p.HeightRangeCount()));
      const RangeStageInput input{HeightWeights(weights), p.HeightRangeCount(), group.RestHeight};
      reference ? reference::ApplyRangeStage(run, input, grids)
                : fast::ApplyRangeStage(run, input, grids);
    }
    if (p.SlopeRangeCount() >= 1) {
      run.host.AppendProgress(runlog::SlopeStage(p.SlopeRangeCount()));
      const RangeStageInput input{SlopeWeights(weights), p.SlopeRangeCount(), group.RestSlope};
      reference ? reference::ApplyRangeStage(run, input, grids)
                : fast::ApplyRangeStage(run, input, grids);
    }
  }
  if (p.PlacedFeatureCount() >= 1) {
    run.host.AppendProgress(runlog::GroupStage(p.PlacedFeatureCount()));
    reference ? reference::ApplyGroupStage(run, group, grids)
              : fast::ApplyGroupStage(run, group, grids);
  }
  if (p.LocationCount() >= 1) {
    ApplyLocationStage(run, group, grids);
  }
  run.control.Poll();
}

void RollValidTiles(RunContext& run, Grid<std::uint8_t>& valid, const Grid<float>& weight) {
  const std::size_t tiles = valid.size();
  if (run.engine == EngineKind::Reference) {
    for (std::size_t t = 0; t < tiles; ++t) {
      if (valid[t] != 0) {
        valid[t] = RollKeep(run.random, weight[t]) ? 1 : 0;
      }
      if ((t & 0xFFFFU) == 0) {
        run.control.PollIfDue();
      }
    }
    return;
  }
  // Every valid tile takes the next number: its counter is the count of
  // valid tiles before it, so blocks roll apart once those counts are known.
  // Weights of 0 and 1 decide without looking at the number. Counting
  // without a branch keeps the loop fast where valid and invalid tiles
  // alternate at random.
  const Random numbers = run.random;
  std::uint8_t* keep = valid.data();
  const float* w = weight.data();
  constexpr std::size_t kBlock = std::size_t{1} << 15;
  const std::vector<std::uint64_t> before = BlockOffsets(
      run.control, run.threads, tiles, kBlock, [&](std::size_t first, std::size_t last) {
        std::uint64_t live = 0;
        for (std::size_t t = first; t < last; ++t) {
          live += keep[t] != 0 ? 1U : 0U;
        }
        return live;
      });
  ForEachBlock(run.control, run.threads, tiles, kBlock, [&](std::size_t first, std::size_t last) {
    std::uint64_t drawn = before[first / kBlock];
    for (std::size_t t = first; t < last; ++t) {
      const bool live = keep[t] != 0;
      if (live && !(w[t] >= 1.0F)) {  // NaN never keeps
        keep[t] = w[t] > 0.0F && numbers.PeekBits(drawn) < KeepThreshold(w[t]) ? 1 : 0;
      }
      drawn += live ? 1U : 0U;
    }
  });
  run.random.Skip(before.back());
}

EdgeOutcome EdgeWeight(const Profile& p, const Group& group, std::int32_t i, std::int32_t j) {
  const std::int64_t r = std::int64_t{i} + p.Area.OffsetTop;
  const std::int64_t c = std::int64_t{j} + p.Area.OffsetLeft;
  const std::int64_t lift = HasCell(p.Heightmap, r, c) ? HeightLift(CellAt(p.Heightmap, r, c)) : 0;
  const std::int64_t top = 16 * r + 8 - lift;
  const std::int64_t left = 16 * c + 8;
  const std::int64_t bottom = 16 * (std::int64_t{p.Heightmap.Height} - 8 - r) - 8 + lift;
  const std::int64_t right = 16 * (std::int64_t{p.Heightmap.Width} - 2 - c) - 8;
  const std::int64_t e = std::min({top, left, bottom, right});
  const std::int64_t min = group.RestEdgeDistMin;
  const std::int64_t inset = group.RestEdgeDistMinFadeInset;
  if (e < min) {
    return {0.0, false};
  }
  if (e < min + inset) {
    return {EdgeFadeIn(group.RestEdgeDistMinFadeGrad,
                       static_cast<double>(e - min) / static_cast<double>(inset)),
            true};
  }
  return {1.0, false};
}

void ApplyEdgeStage(RunContext& run, const Group& group, MaskGrids& grids) {
  const Profile& p = run.profile;
  run.host.AppendProgress(runlog::EdgeStage(run.TileCount()));
  const std::int64_t mapHeight = p.Heightmap.Height;
  const std::int64_t mapWidth = p.Heightmap.Width;
  const std::int64_t min = group.RestEdgeDistMin;
  const std::int64_t inset = group.RestEdgeDistMinFadeInset;
  const auto visit = [&](std::int32_t i, std::int32_t j) {
    const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(p.Area.Width) + j;
    if (grids.Valid[t] == 0) {
      return;
    }
    const EdgeOutcome edge = EdgeWeight(p, group, i, j);
    if (edge.Rolled) {
      grids.Valid[t] = RollKeep(run.random, edge.Weight) ? 1 : 0;
    } else if (edge.Weight == 0.0) {
      grids.Valid[t] = 0;
    }
  };
  // A tile at edge distance `affected` or more keeps its validity and draws
  // nothing. The fast engine visits, in the same order, only the rows and
  // columns whose distance can fall below it whatever the lift (0 to 128).
  const std::int64_t affected = std::max(min, min + inset);
  const bool fast = run.engine == EngineKind::Fast;
  for (std::int32_t i = 0; i < p.Area.Height; ++i) {
    const std::int64_t r = std::int64_t{i} + p.Area.OffsetTop;
    const bool rowAffected = 16 * r + 8 - 128 < affected || 16 * (mapHeight - 8 - r) - 8 < affected;
    std::int32_t j = 0;
    while (j < p.Area.Width) {
      visit(i, j);
      ++j;
      if (fast && !rowAffected) {
        // Jump to the first column whose right-hand distance can matter.
        const std::int64_t c = std::int64_t{j} + p.Area.OffsetLeft;
        if (16 * c + 8 >= affected && 16 * (mapWidth - 2 - c) - 8 >= affected) {
          // Columns c' ≥ c with 16·(mapWidth - 2 - c') - 8 < affected.
          const std::int64_t x = affected + 8;
          const std::int64_t ceilX16 = x >= 0 ? (x + 15) / 16 : -((-x) / 16);
          const std::int64_t firstRight = mapWidth - 1 - ceilX16;
          const std::int64_t next = firstRight - p.Area.OffsetLeft;
          if (next > j) {
            j = static_cast<std::int32_t>(std::min<std::int64_t>(next, p.Area.Width));
          }
        }
      }
    }
    run.control.PollIfDue();
  }
}

namespace {

struct SourcePoint {
  std::int64_t cy = 0;
  std::int64_t cx = 0;
};

SourcePoint LocationPoint(const Profile& p, const Location& location) {
  SourcePoint point{16 * std::int64_t{location.Y}, 16 * std::int64_t{location.X}};
  if (location.AdjustHeight == 1) {
    const std::int64_t r = std::int64_t{location.Y} + p.Area.OffsetTop;
    const std::int64_t c = std::int64_t{location.X} + p.Area.OffsetLeft;
    if (HasCell(p.Heightmap, r, c)) {
      point.cy -= HeightLift(CellAt(p.Heightmap, r, c));
    }
  }
  return point;
}

/// One circle around a location: the reference walks every row of the
/// scan's row range and polls after each; the fast engine walks only the
/// area's rows and polls by time. Polls never change the outcome.
template <typename Visit>
void ScanLocation(RunContext& run, const SourcePoint& s, std::int64_t R, Visit visit) {
  const std::int32_t height = run.AreaHeight();
  const std::int32_t width = run.AreaWidth();
  // Beyond the largest radius the editors offer, a literal poll per row of
  // the scan's range would mean hundreds of millions of polls.
  constexpr std::int64_t kLiteralPollRadius = 370728;
  if (run.engine == EngineKind::Reference && R <= kLiteralPollRadius) {
    CircleScan(
        s.cy, s.cx, R, height, width,
        [&](std::int64_t) {
          run.control.Poll();
          return true;
        },
        visit);
    return;
  }
  // The rows of the circle inside the area, shared out among the threads;
  // every tile is visited once, so the visits of different rows never meet.
  if (R < 0 || height <= 0 || width <= 0) {
    return;
  }
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  circle_scan_detail::RowRange(s.cy, R, firstRow, lastRow);
  firstRow = std::max<std::int64_t>(firstRow, 0);
  lastRow = std::min<std::int64_t>(lastRow, height - 1);
  if (lastRow < firstRow) {
    return;
  }
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  const std::size_t rowsPerBlock = std::max<std::size_t>(1, (std::size_t{1} << 15) / width);
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(lastRow - firstRow + 1),
               rowsPerBlock, [&](std::size_t first, std::size_t last) {
                 for (std::size_t k = first; k < last; ++k) {
                   circle_scan_detail::VisitRow(firstRow + static_cast<std::int64_t>(k), s.cy, s.cx,
                                                r2, width, visit);
                 }
               });
}

}  // namespace

void ApplyLocationStage(RunContext& run, const Group& group, MaskGrids& grids) {
  run.host.AppendProgress(runlog::LocationStage(run.profile.LocationCount()));
  LocationStageWeights(run, group, grids);
  RollValidTiles(run, grids.Valid, grids.Weight);
}

void LocationStageWeights(RunContext& run, const Group& group, MaskGrids& grids) {
  const Profile& p = run.profile;
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const std::int32_t width = run.AreaWidth();
  Grid<std::uint8_t>& valid = grids.Valid;
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  const auto squaredPixels = [](const SourcePoint& s, std::int32_t i, std::int32_t j) {
    const std::int64_t dy = 16 * std::int64_t{i} - s.cy;
    const std::int64_t dx = 16 * std::int64_t{j} - s.cx;
    return dy * dy + dx * dx;
  };
  for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
    const DistanceRestriction& e = RestrictionAt(group.RestLocation, k);
    if (e.UseDistMax != 1) {
      continue;
    }
    const SourcePoint s = LocationPoint(p, p.Locations[static_cast<std::size_t>(k)]);
    const MaxRule rule = MaxRule::Of(e);
    FillGrid(run.control, run.threads, grids.Reach, tiles, 0.0F);
    ScanLocation(run, s, rule.R, [&](std::int32_t i, std::int32_t j) {
      const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
      if (valid[t] == 0) {
        return;
      }
      const double w = rule.Weight(CeilPixelDistance(squaredPixels(s, i, j)));
      if (w == 0.0) {
        valid[t] = 0;
      } else {
        grids.Reach[t] = static_cast<float>(w);
      }
    });
    const auto combine = [&](std::size_t first, std::size_t last) {
      for (std::size_t t = first; t < last; ++t) {
        if (valid[t] != 0) {
          if (grids.Reach[t] == 0.0F) {
            valid[t] = 0;
          } else {
            grids.Weight[t] = std::min(grids.Weight[t], grids.Reach[t]);
          }
        }
      }
    };
    if (run.engine == EngineKind::Reference) {
      combine(0, tiles);
    } else {
      ForEachBlock(run.control, run.threads, tiles, std::size_t{1} << 15, combine);
    }
  }
  for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
    const DistanceRestriction& e = RestrictionAt(group.RestLocation, k);
    if (e.UseDistMin != 1) {
      continue;
    }
    const SourcePoint s = LocationPoint(p, p.Locations[static_cast<std::size_t>(k)]);
    const MinRule rule = MinRule::Of(e);
    ScanLocation(run, s, rule.Radius(), [&](std::int32_t i, std::int32_t j) {
      const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
      if (valid[t] == 0) {
        return;
      }
      const double w = rule.Weight(FloorPixelDistance(squaredPixels(s, i, j)));
      if (w < 0.0) {
        valid[t] = 0;
      } else {
        grids.Weight[t] = MinWeight(grids.Weight[t], w);
      }
    });
  }
}

}  // namespace stmk
