// The fast engine: the reference engine's outcome, random numbers and log
// with less work. Range weights are a height and a slope byte per tile and a
// weight table per range; the distance stages use distance transforms
// (FastStages.cpp); the edge stage skips the tiles it cannot change; every
// loop over the area is shared out among the run's threads.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/Random.h"
#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/Engine.h"
#include "placement/Fade.h"
#include "placement/GroupMask.h"
#include "placement/MapGeometry.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"
#include "placement/fast/FastStages.h"
#include "placement/fast/VectorClones.h"

namespace stmk {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 15;

/// ⌊step·(1/√2) + 0.5⌋ in integers, equal to DiagonalSteps for every step
/// of 0 to 255 (a test compares them all).
constexpr int kDiagonalScale = 46341;

/// Height and slope of the tiles of one row whose 2×2 blocks lie whole on
/// the heightmap: MeasureFullBlock in a form the compiler turns into vector
/// code (the larger diagonal step gives the larger diagonal slope).
STMK_VECTOR_CLONES void MeasureFullRow(const std::uint8_t* __restrict row,
                                       const std::uint8_t* __restrict below, std::size_t n,
                                       std::uint8_t* __restrict heights,
                                       std::uint8_t* __restrict slopes) {
  for (std::size_t j = 0; j < n; ++j) {
    const int a = row[j];
    const int b = row[j + 1];
    const int e = below[j];
    const int f = below[j + 1];
    const int straight = std::max(std::max(std::abs(a - b), std::abs(a - e)),
                                  std::max(std::abs(b - f), std::abs(e - f)));
    const int diagonal = std::max(std::abs(a - f), std::abs(b - e));
    const int sum = a + b + e + f;
    if (heights != nullptr) {
      heights[j] = static_cast<std::uint8_t>((sum + 1 + ((sum >> 2) & 1)) >> 2);
    }
    if (slopes != nullptr) {
      slopes[j] = static_cast<std::uint8_t>(
          std::max(straight, (diagonal * kDiagonalScale + (1 << 15)) >> 16));
    }
  }
}

}  // namespace

namespace fast {

void MeasureTiles(RunContext& run, std::uint8_t* heights, std::uint8_t* slopes) {
  const Profile& p = run.profile;
  const Heightmap& map = p.Heightmap;
  const std::int32_t areaWidth = p.Area.Width;
  const std::int32_t offsetLeft = p.Area.OffsetLeft;
  const std::int32_t mapWidth = map.Width;
  const std::int32_t offsetTop = p.Area.OffsetTop;
  // Tiles whose block has a cell to its right: the columns before the map's last.
  const std::int32_t full = std::clamp(mapWidth - 1 - offsetLeft, 0, std::max(areaWidth, 0));
  const std::size_t rowsPerBlock = std::max<std::size_t>(1, kBlock / std::max(areaWidth, 1));
  ForEachBlock(
      run.control, run.threads, static_cast<std::size_t>(p.Area.Height), rowsPerBlock,
      [&](std::size_t first, std::size_t last) {
        for (auto i = static_cast<std::int32_t>(first); i < static_cast<std::int32_t>(last); ++i) {
          const std::int32_t r = i + offsetTop;
          const std::uint8_t* row = &map.Cells[static_cast<std::size_t>(r) * map.Width];
          const std::uint8_t* rowBelow = r + 1 < map.Height ? row + map.Width : nullptr;
          const std::size_t k = static_cast<std::size_t>(i) * static_cast<std::size_t>(areaWidth);
          std::int32_t j = 0;
          if (rowBelow != nullptr) {
            MeasureFullRow(row + offsetLeft, rowBelow + offsetLeft, static_cast<std::size_t>(full),
                           heights == nullptr ? nullptr : heights + k,
                           slopes == nullptr ? nullptr : slopes + k);
            j = full;
          }
          for (; j < areaWidth; ++j) {
            const std::int32_t c = j + offsetLeft;
            const BlockMeasure m = MeasureBlock(
                row + c, rowBelow == nullptr ? nullptr : rowBelow + c, c + 1 < mapWidth);
            if (heights != nullptr) {
              heights[k + static_cast<std::size_t>(j)] = m.Height;
            }
            if (slopes != nullptr) {
              slopes[k + static_cast<std::size_t>(j)] = m.Slope;
            }
          }
        }
      },
      true);
}

}  // namespace fast

namespace {

/// The height and slope byte of every tile, measured once.
void FillBytes(RunContext& run, TileWeights& weights) {
  weights.Heights.resize(static_cast<std::size_t>(weights.Tiles));
  weights.Slopes.resize(static_cast<std::size_t>(weights.Tiles));
  fast::MeasureTiles(run, weights.Heights.data(), weights.Slopes.data());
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

/// One circle around a location: the rows of the circle inside the area,
/// shared out among the threads; every tile is visited once, so the visits
/// of different rows never meet.
template <typename Visit>
void ScanLocation(RunContext& run, const PixelPoint& s, std::int64_t R, Visit visit) {
  const std::int32_t height = run.AreaHeight();
  const std::int32_t width = run.AreaWidth();
  if (R < 0 || height <= 0 || width <= 0) {
    return;
  }
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  circle_scan_detail::RowRange(s.Y, R, firstRow, lastRow);
  firstRow = std::max<std::int64_t>(firstRow, 0);
  lastRow = std::min<std::int64_t>(lastRow, height - 1);
  if (lastRow < firstRow) {
    return;
  }
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  const std::size_t rowsPerBlock = std::max<std::size_t>(1, kBlock / width);
  ForEachBlock(run.control, run.threads, static_cast<std::size_t>(lastRow - firstRow + 1),
               rowsPerBlock, [&](std::size_t first, std::size_t last) {
                 for (std::size_t k = first; k < last; ++k) {
                   circle_scan_detail::VisitRow(firstRow + static_cast<std::int64_t>(k), s.Y, s.X,
                                                r2, width, visit);
                 }
               });
}

class Fast final : public Engine {
 public:
  [[nodiscard]] int Threads(int requested) const override { return ThreadCount(requested); }

  void FillHeightWeights(RunContext& run, TileWeights& weights) const override {
    if (!weights.MeasuredPerGroup) {
      FillBytes(run, weights);
    }
    weights.HeightTables = Tables(run.profile.HeightRanges, &HeightRangeWeight);
    if (weights.MeasuredPerGroup) {
      run.control.Poll();  // a Stop here still ends the run before any group
    }
  }

  void FillSlopeWeights(RunContext& run, TileWeights& weights) const override {
    if (!weights.MeasuredPerGroup && weights.Heights.empty() && weights.Tiles > 0) {
      FillBytes(run, weights);
    }
    weights.SlopeTables = Tables(run.profile.SlopeRanges, &SlopeRangeWeight);
    if (weights.MeasuredPerGroup) {
      run.control.Poll();
    }
  }

  void ApplyEdgeStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    const Profile& p = run.profile;
    const std::int64_t mapHeight = p.Heightmap.Height;
    const std::int64_t mapWidth = p.Heightmap.Width;
    const std::int64_t min = group.RestEdgeDistMin;
    const std::int64_t inset = group.RestEdgeDistMinFadeInset;
    const auto visit = [&](std::int32_t i, std::int32_t j) {
      const std::size_t t =
          static_cast<std::size_t>(i) * static_cast<std::size_t>(p.Area.Width) + j;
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
    // nothing. Only the rows and columns whose distance can fall below it
    // whatever the lift (0 to 128) are visited, in the reference order.
    const std::int64_t affected = std::max(min, min + inset);
    for (std::int32_t i = 0; i < p.Area.Height; ++i) {
      const std::int64_t r = std::int64_t{i} + p.Area.OffsetTop;
      const bool rowAffected =
          16 * r + 8 - 128 < affected || 16 * (mapHeight - 8 - r) - 8 < affected;
      std::int32_t j = 0;
      while (j < p.Area.Width) {
        visit(i, j);
        ++j;
        if (!rowAffected) {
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

  void ApplyRangeStage(RunContext& run, const RangeStageInput& input,
                       MaskGrids& grids) const override {
    fast::ApplyRangeStage(run, input, grids);
  }

  void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    fast::ApplyGroupStage(run, group, grids);
  }

  void ApplyMapFeatureStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    fast::ApplyMapFeatureStage(run, group, grids);
  }

  void ApplyLocationStage(RunContext& run, const Group& group, MaskGrids& grids) const override {
    fast::LocationStageWeights(run, group, grids);
    fast::RollValidTiles(run, grids.Valid, grids.Weight);
  }
};

}  // namespace

namespace fast {

void RollValidTiles(RunContext& run, Grid<std::uint8_t>& valid, const Grid<float>& weight) {
  // Every valid tile takes the next number: its counter is the count of
  // valid tiles before it, so blocks roll apart once those counts are known.
  // Weights of 0 and 1 decide without looking at the number. Counting
  // without a branch keeps the loop fast where valid and invalid tiles
  // alternate at random.
  const std::size_t tiles = valid.size();
  const Random numbers = run.random;
  std::uint8_t* keep = valid.data();
  const float* w = weight.data();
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

void LocationStageWeights(RunContext& run, const Group& group, MaskGrids& grids) {
  const Profile& p = run.profile;
  const auto tiles = static_cast<std::size_t>(run.TileCount());
  const std::int32_t width = run.AreaWidth();
  Grid<std::uint8_t>& valid = grids.Valid;
  FillGrid(run.control, run.threads, grids.Weight, tiles, 1.0F);
  for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
    const DistanceRestriction& e = RestrictionAt(group.RestLocation, k);
    if (e.UseDistMax != 1) {
      continue;
    }
    const PixelPoint s = LocationPoint(p, p.Locations[static_cast<std::size_t>(k)]);
    const MaxRule rule = MaxRule::Of(e);
    FillGrid(run.control, run.threads, grids.Reach, tiles, 0.0F);
    ScanLocation(run, s, rule.R, [&](std::int32_t i, std::int32_t j) {
      const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + j;
      if (valid[t] == 0) {
        return;
      }
      const double w = rule.Weight(CeilPixelDistance(SquaredPixels(s, i, j)));
      if (w == 0.0) {
        valid[t] = 0;
      } else {
        grids.Reach[t] = static_cast<float>(w);
      }
    });
    ForEachBlock(run.control, run.threads, tiles, kBlock, [&](std::size_t first, std::size_t last) {
      for (std::size_t t = first; t < last; ++t) {
        if (valid[t] != 0) {
          if (grids.Reach[t] == 0.0F) {
            valid[t] = 0;
          } else {
            grids.Weight[t] = std::min(grids.Weight[t], grids.Reach[t]);
          }
        }
      }
    });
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
}

}  // namespace fast

const Engine& FastEngine() {
  static const Fast engine;
  return engine;
}

}  // namespace stmk
