#include "placement/FeaturePlacing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/Host.h"
#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/Fade.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"

namespace stmk {

namespace {

constexpr std::int32_t kMissLimit = 1600;
constexpr std::uint32_t kPollWork = 0x3FFF;
constexpr std::size_t kCountBlock = std::size_t{1} << 16;
constexpr std::uint32_t kNotListed = 0xFFFFFFFFU;
/// Removal weights that stand for "barred" and "beyond the fade band".
constexpr double kBarred = 2.0;
constexpr double kUntouched = -1.0;
/// Padding radii (pixels) below this get a table of removal weights.
constexpr std::int64_t kTabulatedRadius = std::int64_t{16} * 160;

/// ⌊r · n⌋ for a random r in [0, 1), kept below n.
std::int64_t IndexFor(double r, std::int64_t n) {
  const auto k = static_cast<std::int64_t>(r * static_cast<double>(n));
  return std::min(k, n - 1);
}

/// ⌊r · n⌋ for a fresh random r, kept below n.
std::int64_t DrawIndex(Random& random, std::int64_t n) { return IndexFor(random.Next(), n); }

class GroupPlacer {
 public:
  GroupPlacer(RunContext& run, std::int32_t g, Grid<std::uint8_t>& valid, PlacingGrids& grids)
      : run_(run),
        g_(g),
        group_(run.profile.Groups[static_cast<std::size_t>(g)]),
        padding_(RestrictionAt(group_.RestGroup, g)),
        valid_(valid),
        grids_(grids),
        height_(run.AreaHeight()),
        width_(run.AreaWidth()) {
    TabulateRemoval();
  }

  void Run() {
    const auto validTiles = static_cast<std::int64_t>(CountValid().back());
    const std::int64_t n =
        FeatureCountFor(group_.DensityType, group_.DensityRatio, group_.DensityAmount, validTiles);
    FillGrid(run_.control, run_.threads, grids_.Padding, valid_.size(), 0.0F);
    run_.host.AppendProgress(runlog::RandomPhase(n));
    std::int64_t placed = RandomPhase(n);
    run_.control.Poll();
    if (placed < n) {
      ListPhase(n, placed);
    }
  }

 private:
  std::int64_t RandomPhase(std::int64_t n) {
    std::int64_t placed = 0;
    std::int32_t misses = 0;
    // The tiles of the next few draws are worked out and looked up together,
    // so that their memory loads overlap, then taken in order as single
    // draws would be. A placement draws numbers of its own, so the draws
    // after it are worked out anew.
    constexpr std::uint64_t kAhead = 16;
    std::array<std::int64_t, kAhead> rows{};
    std::array<std::int64_t, kAhead> columns{};
    std::array<std::uint8_t, kAhead> usable{};
    while (placed < n) {
      for (std::uint64_t k = 0; k < kAhead; ++k) {
        rows[k] = IndexFor(run_.random.Peek(2 * k), height_);
        columns[k] = IndexFor(run_.random.Peek(2 * k + 1), width_);
      }
      for (std::uint64_t k = 0; k < kAhead; ++k) {
        usable[k] = valid_[static_cast<std::size_t>(rows[k] * width_ + columns[k])];
      }
      for (std::uint64_t k = 0; k < kAhead; ++k) {
        run_.random.Skip(2);
        if (usable[k] != 0) {
          Place(rows[k], columns[k]);
          ++placed;
          misses = 0;
          CountWork();
          break;
        }
        if (misses == kMissLimit - 1) {
          return placed;
        }
        ++misses;
        CountWork();
      }
    }
    return placed;
  }

  void ListPhase(std::int64_t n, std::int64_t placed) {
    run_.host.AppendProgress(runlog::ListBuilding(run_.TileCount()));
    Grid<std::uint32_t>& list = grids_.List;
    Grid<std::uint32_t>& index = grids_.ListIndex;
    // Each block of tiles fills its part of the list, from the count of
    // valid tiles before it.
    const std::vector<std::uint64_t> before = CountValid();
    list.clear();
    list.resize(static_cast<std::size_t>(before.back()));
    index.resize(valid_.size());
    ForEachBlock(run_.control, run_.threads, valid_.size(), kCountBlock,
                 [&](std::size_t first, std::size_t last) {
                   auto position = static_cast<std::uint32_t>(before[first / kCountBlock]);
                   for (std::size_t t = first; t < last; ++t) {
                     if (valid_[t] != 0) {
                       index[t] = position;
                       list[static_cast<std::size_t>(position)] = static_cast<std::uint32_t>(t);
                       ++position;
                     } else {
                       index[t] = kNotListed;
                     }
                   }
                 });
    if (list.empty()) {
      return;
    }
    run_.host.AppendProgress(runlog::ListPhase(n - placed));
    inList_ = true;
    while (placed < n) {
      const std::uint32_t t = list[static_cast<std::size_t>(
          DrawIndex(run_.random, static_cast<std::int64_t>(list.size())))];
      Place(t / static_cast<std::uint32_t>(width_), t % static_cast<std::uint32_t>(width_));
      ++placed;
      if (list.empty()) {
        break;
      }
      CountWork();
    }
    inList_ = false;
    list.clear();
    list.shrink_to_fit();
  }

  void Place(std::int64_t a, std::int64_t b) {
    const PlacementArea& area = run_.profile.Area;
    PlacedFeature f;
    f.GroupIndex = g_;
    f.TileY = static_cast<std::int16_t>(a + area.OffsetTop);
    f.TileX = static_cast<std::int16_t>(b + area.OffsetLeft);
    f.FeatureIndex = group_.FeatureCount() == 0
                         ? -1
                         : static_cast<std::int32_t>(DrawIndex(run_.random, group_.FeatureCount()));
    run_.profile.PlacedFeatures.push_back(f);
    if (padding_.UseDistMin == 1) {
      Pad(a, b);
    }
  }

  /// Removes tiles around a new feature: barred below M, thinned in the
  /// fade band so that the padding of several features combines like one
  /// restriction (survival 1 - largest removal weight).
  void Pad(std::int64_t a, std::int64_t b) {
    const std::int64_t r = padding_.DistMin + padding_.DistMinFadeInset;
    ScanCircleTiles(16 * a, 16 * b, r, height_, width_, [&](std::int32_t i, std::int32_t j) {
      CountWork();
      const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(width_) + j;
      if (valid_[t] == 0) {
        return;
      }
      const auto q = static_cast<std::uint64_t>((i - a) * (i - a) + (j - b) * (j - b));
      const double p = q < removal_.size() ? removal_[q] : Removal(static_cast<std::int64_t>(q));
      if (p == kBarred) {
        Invalidate(t);
      } else if (p >= 0.0) {
        const float previous = grids_.Padding[t];
        if (p > previous) {
          const bool keep = (1.0 - p) / (1.0 - static_cast<double>(previous)) > run_.random.Next();
          grids_.Padding[t] = static_cast<float>(p);
          if (!keep) {
            Invalidate(t);
          }
        }
      }
    });
  }

  /// The padding's removal weight at squared tile distance q: kBarred below
  /// the minimum, the weight in the fade band, kUntouched beyond it.
  [[nodiscard]] double Removal(std::int64_t q) const {
    const std::int64_t m = padding_.DistMin;
    const std::int64_t f = padding_.DistMinFadeInset;
    const std::int64_t d = FloorTileDistance(q);
    if (d < m) {
      return kBarred;
    }
    if (d < m + f) {
      return 1.0 -
             FadeIn(padding_.DistMinFadeGrad, static_cast<double>(d - m) / static_cast<double>(f));
    }
    return kUntouched;
  }

  /// Removal weights for every squared distance a padding circle reaches,
  /// when they are few enough to tabulate once per group.
  void TabulateRemoval() {
    if (padding_.UseDistMin != 1) {
      return;
    }
    const std::int64_t r = padding_.DistMin + padding_.DistMinFadeInset;
    if (r < 0 || r >= kTabulatedRadius) {
      return;
    }
    const std::int64_t reach = r / 16 + 1;
    removal_.resize(static_cast<std::size_t>(2 * reach * reach + 1));
    for (std::size_t q = 0; q < removal_.size(); ++q) {
      removal_[q] = Removal(static_cast<std::int64_t>(q));
    }
  }

  /// Valid tiles before each block of kCountBlock tiles, and in all (last).
  std::vector<std::uint64_t> CountValid() {
    const std::uint8_t* valid = valid_.data();
    return BlockOffsets(run_.control, run_.threads, valid_.size(), kCountBlock,
                        [valid](std::size_t first, std::size_t last) {
                          std::uint64_t n = 0;
                          for (std::size_t t = first; t < last; ++t) {
                            n += valid[t] != 0 ? 1U : 0U;
                          }
                          return n;
                        });
  }

  /// One draw or one padded tile: a timed poll now and then, since neither
  /// phase has a poll point of its own.
  void CountWork() {
    if ((++work_ & kPollWork) == 0) {
      run_.control.PollIfDue();
    }
  }

  void Invalidate(std::size_t t) {
    valid_[t] = 0;
    if (!inList_) {
      return;
    }
    Grid<std::uint32_t>& list = grids_.List;
    Grid<std::uint32_t>& index = grids_.ListIndex;
    const std::uint32_t q = index[t];
    if (q == kNotListed) {
      return;
    }
    const auto last = static_cast<std::uint32_t>(list.size() - 1);
    if (q < last) {
      const std::uint32_t moved = list[static_cast<std::size_t>(last)];
      list[static_cast<std::size_t>(q)] = moved;
      index[moved] = q;
    }
    index[t] = kNotListed;
    list.pop_back();
  }

  RunContext& run_;
  std::int32_t g_;
  const Group& group_;
  const DistanceRestriction& padding_;
  Grid<std::uint8_t>& valid_;
  PlacingGrids& grids_;
  std::int32_t height_;
  std::int32_t width_;
  bool inList_ = false;
  std::uint32_t work_ = 0;
  std::vector<double> removal_;  ///< Removal(q) for small q
};

}  // namespace

std::int64_t FeatureCountFor(std::uint8_t densityType, std::int32_t densityRatio,
                             std::int32_t densityAmount, std::int64_t validTiles) {
  switch (densityType) {
    case DensityType::Ratio:
      return static_cast<std::int64_t>(
          std::floor(densityRatio / 100000.0 * static_cast<double>(validTiles) + 0.5));
    case DensityType::Amount:
      return densityAmount;
    default:
      return 0;
  }
}

void PlaceGroupFeatures(RunContext& run, std::int32_t g, Grid<std::uint8_t>& valid,
                        PlacingGrids& grids) {
  GroupPlacer(run, g, valid, grids).Run();
}

}  // namespace stmk
