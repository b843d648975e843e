// The chance that a group's masks keep each tile, tile by tile. Every stage
// gives the weight its final roll would use (0 where a rule bars the tile),
// and the chance is their product.

#include "placement/reference/ReferenceChance.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

#include "placement/CircleScan.h"
#include "placement/DistanceRules.h"
#include "placement/MapGeometry.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"

namespace stmk::reference {

namespace {

/// A squared tile distance to no source at all.
constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

struct Cancelled {};

/// A maximum rule at squared tile distance q: its weight inside its circle, 0 outside.
float MaxAt(const MaxRule& rule, std::int64_t q) {
  if (q == kNone || !WithinScan(q, rule.R)) {
    return 0.0F;
  }
  return MaxWeight(0.0F, rule.Weight(CeilTileDistance(q)));
}

/// A minimum rule at squared tile distance q: -1 barred, else its weight (1 outside its circle).
float MinAt(const MinRule& rule, std::int64_t q) {
  if (q == kNone || !WithinScan(q, rule.Radius())) {
    return 1.0F;
  }
  const double w = rule.Weight(FloorTileDistance(q));
  return w < 0.0 ? -1.0F : static_cast<float>(w);
}

/// One range restriction at the squared tile distance q of the nearest
/// member: -1 barred, else the weight the tile keeps.
class RangeRule {
 public:
  explicit RangeRule(const DistanceRestriction& e)
      : useMax_(e.UseDistMax == 1),
        useMin_(e.UseDistMin == 1),
        max_(MaxRule::Of(e)),
        min_(MinRule::Of(e)) {
    radius_ = std::max(useMax_ ? e.DistMax : std::int64_t{-1},
                       useMin_ ? min_.Radius() : std::int64_t{-1});
    exactMean_ = radius_ < 0 || (radius_ < (std::int64_t{1} << 20) &&
                                 radius_ * radius_ / 256 < kDistanceTableEntries);
    // The first squared distance beyond both circles, and the running sums of
    // the weights before it (a barred distance counting 0).
    beyond_ = radius_ < 0 ? 0 : radius_ * radius_ / 256 + 1;
    if (exactMean_) {
      sums_.assign(static_cast<std::size_t>(beyond_) + 1, 0.0);
      for (std::int64_t q = 0; q < beyond_; ++q) {
        sums_[static_cast<std::size_t>(q) + 1] =
            sums_[static_cast<std::size_t>(q)] + std::max(At(q), 0.0F);
      }
    }
  }

  [[nodiscard]] float At(std::int64_t q) const {
    float value = 1.0F;
    if (useMax_) {
      value = MaxAt(max_, q);
      if (value == 0.0F) {
        return -1.0F;
      }
    }
    if (useMin_) {
      const float w = MinAt(min_, q);
      if (w < 0.0F) {
        return -1.0F;
      }
      value = std::min(value, w);
    }
    return value;
  }

  /// The mean weight (a barred distance counting 0) over the squared
  /// distances first to last, where all those beyond the circles count once,
  /// as one far distance; for a radius too large for that, the mean of the
  /// two ends.
  [[nodiscard]] float MeanBetween(std::int64_t first, std::int64_t last) const {
    if (!exactMean_) {
      return 0.5F * (std::max(At(first), 0.0F) + std::max(At(last), 0.0F));
    }
    const std::int64_t from = std::min(first, beyond_);
    const std::int64_t to = std::min(last, beyond_);
    const double inside = sums_[static_cast<std::size_t>(std::min(to + 1, beyond_))] -
                          sums_[static_cast<std::size_t>(from)];
    const double far = to == beyond_ ? std::max(At(kNone), 0.0F) : 0.0;
    return static_cast<float>((inside + far) / static_cast<double>(to - from + 1));
  }

 private:
  bool useMax_;
  bool useMin_;
  MaxRule max_;
  MinRule min_;
  std::int64_t radius_ = -1;
  bool exactMean_ = true;
  std::int64_t beyond_ = 0;
  std::vector<double> sums_;
};

class Chance {
 public:
  Chance(const Profile& profile, const GroupChanceRequest& request)
      : p_(profile),
        group_(profile.Groups[static_cast<std::size_t>(request.Group)]),
        request_(request),
        height_(profile.Area.Height),
        width_(profile.Area.Width),
        chance_(static_cast<std::size_t>(height_) * static_cast<std::size_t>(width_), 1.0F) {}

  std::vector<float> Compute() {
    if (p_.Area.UseHeightmap == 1) {
      if (group_.RestEdgeUseDistMin == 1 && Asked(ChanceEdge)) {
        ForEachTile([&](std::int32_t i, std::int32_t j) {
          return static_cast<float>(std::clamp(EdgeWeight(p_, group_, i, j).Weight, 0.0, 1.0));
        });
      }
      if (p_.HeightRangeCount() >= 1 && Asked(ChanceHeight)) {
        RangeStage(
            group_.RestHeight, p_.HeightRangeCount(),
            [&](std::int32_t m, std::int32_t r, std::int32_t c) {
              return static_cast<float>(HeightRangeWeight(
                  p_.HeightRanges[static_cast<std::size_t>(m)], TileHeight(p_.Heightmap, r, c)));
            });
      }
      if (p_.SlopeRangeCount() >= 1 && Asked(ChanceSlope)) {
        RangeStage(
            group_.RestSlope, p_.SlopeRangeCount(),
            [&](std::int32_t m, std::int32_t r, std::int32_t c) {
              return static_cast<float>(SlopeRangeWeight(
                  p_.SlopeRanges[static_cast<std::size_t>(m)], TileSlope(p_.Heightmap, r, c)));
            });
      }
    }
    const std::vector<PlacedFeature> earlier = EarlierFeatures(p_, request_);
    if (!earlier.empty() && Asked(ChanceGroups)) {
      GroupStage(earlier);
    }
    if (p_.LocationCount() >= 1 && Asked(ChanceLocations)) {
      LocationStage();
    }
    if (RunsMapFeatureStage(p_, group_) && Asked(ChanceMapFeatures)) {
      MapFeatureStage();
    }
    return std::move(chance_);
  }

 private:
  [[nodiscard]] bool Asked(std::uint32_t stage) const { return (request_.Stages & stage) != 0; }

  [[nodiscard]] std::size_t Index(std::int64_t i, std::int64_t j) const {
    return static_cast<std::size_t>(i) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(j);
  }

  void CheckCancel() const {
    if (request_.Cancel != nullptr && request_.Cancel->load(std::memory_order_relaxed)) {
      throw Cancelled{};
    }
  }

  /// Multiplies `stageWeight(i, j)` (0 for a barred tile) into every tile's chance.
  template <typename StageWeight>
  void ForEachTile(StageWeight&& stageWeight) {
    for (std::int32_t i = 0; i < height_; ++i) {
      CheckCancel();
      for (std::int32_t j = 0; j < width_; ++j) {
        chance_[Index(i, j)] *= stageWeight(i, j);
      }
    }
  }

  /// The squared tile distance from (i, j) to the nearest of `sources` (kNone without any).
  static std::int64_t Nearest(const std::vector<std::pair<std::int64_t, std::int64_t>>& sources,
                              std::int64_t i, std::int64_t j) {
    std::int64_t best = kNone;
    for (const auto& [a, b] : sources) {
      best = std::min(best, (i - a) * (i - a) + (j - b) * (j - b));
    }
    return best;
  }

  /// The height or slope stage: membership is taken at its weight instead of
  /// rolled. A tile that is a member with chance c keeps c times its weight
  /// as a member plus 1 - c times its weight from the other members; the
  /// nearest of those lies between the nearest possible member (weight
  /// between 0 and 1; at least one tile away when the tile may be a member
  /// itself) and the nearest sure member (weight 1), and where the two differ
  /// the weight is the mean over the squared distances between them. The
  /// lowest weight of all ranges counts.
  template <typename MemberWeight>
  void RangeStage(const std::vector<DistanceRestriction>& restrictions, std::int32_t count,
                  MemberWeight&& memberWeight) {
    std::vector<float> lowest(chance_.size(), 1.0F);
    for (std::int32_t m = 0; m < count; ++m) {
      const DistanceRestriction& e = RestrictionAt(restrictions, m);
      if (e.UseDistMax != 1 && e.UseDistMin != 1) {
        continue;
      }
      std::vector<float> weight(chance_.size());
      std::vector<std::pair<std::int64_t, std::int64_t>> sure;
      std::vector<std::pair<std::int64_t, std::int64_t>> possible;
      for (std::int32_t i = 0; i < height_; ++i) {
        for (std::int32_t j = 0; j < width_; ++j) {
          const float w = memberWeight(m, i + p_.Area.OffsetTop, j + p_.Area.OffsetLeft);
          weight[Index(i, j)] = w;
          if (w >= 1.0F) {
            sure.emplace_back(i, j);
          } else if (w > 0.0F) {
            possible.emplace_back(i, j);
          }
        }
      }
      const RangeRule rule(e);
      const float asMember = std::max(rule.At(0), 0.0F);
      for (std::int32_t i = 0; i < height_; ++i) {
        CheckCancel();
        for (std::int32_t j = 0; j < width_; ++j) {
          const float chance = weight[Index(i, j)];
          const std::int64_t nearSure = Nearest(sure, i, j);
          std::int64_t nearPossible = Nearest(possible, i, j);
          if (chance > 0.0F) {
            nearPossible = std::max<std::int64_t>(nearPossible, 1);
          }
          const float rest = nearPossible < nearSure ? rule.MeanBetween(nearPossible, nearSure)
                                                     : std::max(rule.At(nearSure), 0.0F);
          const float w = chance > 0.0F ? chance * asMember + (1.0F - chance) * rest : rest;
          lowest[Index(i, j)] = std::min(lowest[Index(i, j)], w);
        }
      }
    }
    ForEachTile([&](std::int32_t i, std::int32_t j) {
      return std::clamp(lowest[Index(i, j)], 0.0F, 1.0F);
    });
  }

  /// The stage of the features placed before the group: the best weight any
  /// maximum distance gives (every tile is reached when no feature's group
  /// has one), lowered by every minimum distance. A feature off the area
  /// (left from an earlier area) is no source, but a maximum toward its group
  /// still has to be met.
  void GroupStage(const std::vector<PlacedFeature>& earlier) {
    bool anyMax = false;
    std::vector<std::vector<std::pair<std::int64_t, std::int64_t>>> sources(
        static_cast<std::size_t>(p_.GroupCount()));
    for (const PlacedFeature& f : earlier) {
      anyMax = anyMax || RestrictionAt(group_.RestGroup, f.GroupIndex).UseDistMax == 1;
      const std::int64_t a = std::int64_t{f.TileY} - p_.Area.OffsetTop;
      const std::int64_t b = std::int64_t{f.TileX} - p_.Area.OffsetLeft;
      if (f.GroupIndex >= 0 && f.GroupIndex < p_.GroupCount() && a >= 0 && a < height_ && b >= 0 &&
          b < width_) {
        sources[static_cast<std::size_t>(f.GroupIndex)].emplace_back(a, b);
      }
    }
    ForEachTile([&](std::int32_t i, std::int32_t j) {
      float best = anyMax ? 0.0F : 1.0F;
      float lowest = 1.0F;
      for (std::int32_t h = 0; h < p_.GroupCount(); ++h) {
        const DistanceRestriction& e = RestrictionAt(group_.RestGroup, h);
        const std::int64_t q = Nearest(sources[static_cast<std::size_t>(h)], i, j);
        if (e.UseDistMax == 1) {
          best = std::max(best, MaxAt(MaxRule::Of(e), q));
        }
        if (e.UseDistMin == 1) {
          const float w = MinAt(MinRule::Of(e), q);
          if (w < 0.0F) {
            return 0.0F;
          }
          lowest = std::min(lowest, w);
        }
      }
      return best == 0.0F ? 0.0F : std::clamp(std::min(lowest, best), 0.0F, 1.0F);
    });
  }

  /// The map-feature stage: their cells are barred; the group's one
  /// restriction is met towards the nearest feature, also one off the area.
  void MapFeatureStage() {
    const MapFeatureSources sources = MapFeatureSourcesOf(p_);
    std::vector<std::uint8_t> taken(chance_.size(), 0);
    for (const std::size_t t : sources.Taken) {
      taken[t] = 1;
    }
    const DistanceRestriction& e = group_.RestMapFeatures;
    const bool useMax = e.UseDistMax == 1 && !sources.Points.empty();
    const bool useMin = e.UseDistMin == 1 && !sources.Points.empty();
    ForEachTile([&](std::int32_t i, std::int32_t j) {
      if (taken[Index(i, j)] != 0) {
        return 0.0F;
      }
      const std::int64_t q = Nearest(sources.Points, i, j);
      const float best = useMax ? MaxAt(MaxRule::Of(e), q) : 1.0F;
      float lowest = 1.0F;
      if (useMin) {
        lowest = MinAt(MinRule::Of(e), q);
        if (lowest < 0.0F) {
          return 0.0F;
        }
      }
      return best == 0.0F ? 0.0F : std::clamp(std::min(lowest, best), 0.0F, 1.0F);
    });
  }

  /// The location stage: every maximum must be met, each within its circle
  /// around the location's point, and every minimum lowers the weight.
  void LocationStage() {
    std::vector<float> weight(chance_.size(), 1.0F);
    std::vector<std::uint8_t> valid(chance_.size(), 1);
    for (std::int32_t k = 0; k < p_.LocationCount(); ++k) {
      CheckCancel();
      const DistanceRestriction& e = RestrictionAt(group_.RestLocation, k);
      const PixelPoint s = LocationPoint(p_, p_.Locations[static_cast<std::size_t>(k)]);
      if (e.UseDistMax == 1) {
        const MaxRule rule = MaxRule::Of(e);
        std::vector<std::uint8_t> inside(chance_.size(), 0);
        ScanCircleTiles(s.Y, s.X, rule.R, height_, width_,
                        [&](std::int32_t i, std::int32_t j) { inside[Index(i, j)] = 1; });
        for (std::int32_t i = 0; i < height_; ++i) {
          for (std::int32_t j = 0; j < width_; ++j) {
            const std::size_t t = Index(i, j);
            const double w =
                inside[t] != 0 ? rule.Weight(CeilPixelDistance(SquaredPixels(s, i, j))) : 0.0;
            if (w == 0.0) {
              valid[t] = 0;
            } else {
              weight[t] = std::min(weight[t], static_cast<float>(w));
            }
          }
        }
      }
    }
    for (std::int32_t k = 0; k < p_.LocationCount(); ++k) {
      const DistanceRestriction& e = RestrictionAt(group_.RestLocation, k);
      if (e.UseDistMin != 1) {
        continue;
      }
      const PixelPoint s = LocationPoint(p_, p_.Locations[static_cast<std::size_t>(k)]);
      const MinRule rule = MinRule::Of(e);
      ScanCircleTiles(s.Y, s.X, rule.Radius(), height_, width_,
                      [&](std::int32_t i, std::int32_t j) {
                        const std::size_t t = Index(i, j);
                        const double w = rule.Weight(FloorPixelDistance(SquaredPixels(s, i, j)));
                        if (w < 0.0) {
                          valid[t] = 0;
                        } else {
                          weight[t] = MinWeight(weight[t], w);
                        }
                      });
    }
    ForEachTile([&](std::int32_t i, std::int32_t j) {
      const std::size_t t = Index(i, j);
      return valid[t] != 0 ? std::clamp(weight[t], 0.0F, 1.0F) : 0.0F;
    });
  }

  const Profile& p_;
  const Group& group_;
  const GroupChanceRequest& request_;
  std::int32_t height_;
  std::int32_t width_;
  std::vector<float> chance_;
};

}  // namespace

std::optional<std::vector<float>> ComputeGroupChance(const Profile& profile,
                                                     const GroupChanceRequest& request) {
  CheckChanceRequest(profile, request);
  try {
    Chance chance(profile, request);
    return chance.Compute();
  } catch (const Cancelled&) {
    return std::nullopt;
  }
}

}  // namespace stmk::reference
