#include "ui/mapview/MaskReadout.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>

#include "placement/DistanceRules.h"
#include "placement/Fade.h"
#include "placement/GroupChance.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"

namespace stmk {

namespace {

constexpr std::array<const char*, 5> kStageNames = {"edge", "height", "slope", "groups",
                                                    "locations"};

/// The restriction of one kind that gives a tile its lowest weight.
struct Decider {
  double Weight = 2.0;  ///< above every real weight until one is found
  QString Text;

  void Offer(double weight, const QString& text) {
    if (weight < Weight) {
      Weight = weight;
      Text = text;
    }
  }
};

QString Px(std::int64_t pixels) { return QString("%1 px").arg(pixels); }

/// Minimum and maximum rules of one restriction at distances dMin (rounded
/// down) and dMax (rounded up) from the nearest source.
void OfferRestriction(Decider& decider, const DistanceRestriction& r, std::int64_t dMin,
                      std::int64_t dMax, const QString& source) {
  if (r.UseDistMin == 1) {
    const MinRule rule = MinRule::Of(r);
    const double w = rule.Weight(dMin);
    if (dMin < rule.M) {
      decider.Offer(0.0, QString("within %1 of %2").arg(Px(rule.M), source));
    } else if (w < 1.0) {
      decider.Offer(std::max(w, 0.0), QString("%1 from %2, in the fade band %3 to %4")
                                          .arg(Px(dMin), source)
                                          .arg(rule.M)
                                          .arg(Px(rule.Radius())));
    }
  }
  if (r.UseDistMax == 1) {
    const MaxRule rule = MaxRule::Of(r);
    if (dMax > rule.R) {
      decider.Offer(0.0, QString("beyond %1 of %2").arg(Px(rule.R), source));
    } else {
      const double w = rule.Weight(dMax);
      if (w < 1.0) {
        decider.Offer(w, QString("%1 from %2, in the fade band %3 to %4")
                             .arg(Px(dMax), source)
                             .arg(rule.R - rule.F)
                             .arg(Px(rule.R)));
      }
    }
  }
}

constexpr std::int64_t kFar = std::numeric_limits<std::int32_t>::max();

QString EdgeReason(const Profile& p, const Group& group, std::int32_t i, std::int32_t j) {
  if (p.Area.UseHeightmap != 1 || group.RestEdgeUseDistMin != 1) {
    return {};
  }
  const std::int64_t r = std::int64_t{i} + p.Area.OffsetTop;
  const std::int64_t c = std::int64_t{j} + p.Area.OffsetLeft;
  const std::int64_t lift = HasCell(p.Heightmap, r, c) ? HeightLift(CellAt(p.Heightmap, r, c)) : 0;
  const std::int64_t e = std::min({16 * r + 8 - lift, 16 * c + 8,
                                   16 * (std::int64_t{p.Heightmap.Height} - 8 - r) - 8 + lift,
                                   16 * (std::int64_t{p.Heightmap.Width} - 2 - c) - 8});
  const std::int64_t min = group.RestEdgeDistMin;
  const std::int64_t inset = group.RestEdgeDistMinFadeInset;
  if (e < min) {
    return QString("edge distance %1 below %2").arg(e).arg(Px(min));
  }
  if (e < min + inset) {
    return QString("edge distance %1, in the fade band %2 to %3")
        .arg(e)
        .arg(min)
        .arg(Px(min + inset));
  }
  return QString("edge distance %1").arg(Px(e));
}

/// Squared tile distance from (i, j) to the nearest tile with a non-zero
/// membership weight in range m; -1 when the range has no such tile.
std::int64_t NearestMember(const Profile& p, bool slope, std::size_t m, std::int32_t i,
                           std::int32_t j) {
  std::int64_t best = -1;
  for (std::int32_t a = 0; a < p.Area.Height; ++a) {
    const std::int64_t di = std::int64_t{a} - i;
    if (best >= 0 && di * di > best) {
      if (a > i) break;
      continue;
    }
    for (std::int32_t b = 0; b < p.Area.Width; ++b) {
      const std::int32_t r = a + p.Area.OffsetTop;
      const std::int32_t c = b + p.Area.OffsetLeft;
      if (!HasCell(p.Heightmap, r, c)) {
        continue;
      }
      const double w = slope ? SlopeRangeWeight(p.SlopeRanges[m], TileSlope(p.Heightmap, r, c))
                             : HeightRangeWeight(p.HeightRanges[m], TileHeight(p.Heightmap, r, c));
      if (w > 0.0) {
        const std::int64_t dj = std::int64_t{b} - j;
        const std::int64_t q = di * di + dj * dj;
        if (best < 0 || q < best) best = q;
      }
    }
  }
  return best;
}

QString RangeReason(const Profile& p, const Group& group, bool slope, std::int32_t i,
                    std::int32_t j) {
  if (p.Area.UseHeightmap != 1) {
    return {};
  }
  Decider decider;
  const std::size_t count = slope ? p.SlopeRanges.size() : p.HeightRanges.size();
  const auto& list = slope ? group.RestSlope : group.RestHeight;
  for (std::size_t m = 0; m < count; ++m) {
    const DistanceRestriction& r = RestrictionAt(list, static_cast<std::int64_t>(m));
    if (r.UseDistMin != 1 && r.UseDistMax != 1) {
      continue;
    }
    const std::int64_t q = NearestMember(p, slope, m, i, j);
    const QString source = QString("%1 range %2").arg(slope ? "slope" : "height").arg(m);
    if (q < 0) {
      OfferRestriction(decider, r, kFar, kFar, source);
    } else {
      OfferRestriction(decider, r, FloorTileDistance(q), CeilTileDistance(q), source);
    }
  }
  return decider.Text;
}

QString GroupReason(const Profile& p, std::int32_t g, std::int32_t i, std::int32_t j) {
  const Group& group = p.Groups[static_cast<std::size_t>(g)];
  Decider decider;
  // Nearest feature of each earlier group.
  std::vector<std::int64_t> nearest(p.Groups.size(), -1);
  for (const PlacedFeature& f : p.PlacedFeatures) {
    if (f.GroupIndex < 0 || f.GroupIndex >= g) {
      continue;
    }
    const std::int64_t di = std::int64_t{f.TileY} - p.Area.OffsetTop - i;
    const std::int64_t dj = std::int64_t{f.TileX} - p.Area.OffsetLeft - j;
    std::int64_t& best = nearest[static_cast<std::size_t>(f.GroupIndex)];
    const std::int64_t q = di * di + dj * dj;
    if (best < 0 || q < best) best = q;
  }
  bool anyMax = false;
  double bestReach = 0.0;
  for (std::int32_t k = 0; k < g; ++k) {
    const DistanceRestriction& r = RestrictionAt(group.RestGroup, k);
    const std::int64_t q = nearest[static_cast<std::size_t>(k)];
    const QString source =
        QString("a feature of group %1 '%2'")
            .arg(k)
            .arg(QString::fromStdString(p.Groups[static_cast<std::size_t>(k)].Name));
    DistanceRestriction onlyMin = r;
    onlyMin.UseDistMax = 0;
    if (q >= 0) {
      OfferRestriction(decider, onlyMin, FloorTileDistance(q), CeilTileDistance(q), source);
    }
    if (r.UseDistMax == 1) {
      anyMax = true;
      if (q >= 0 && CeilTileDistance(q) <= r.DistMax) {
        bestReach = std::max(bestReach, MaxRule::Of(r).Weight(CeilTileDistance(q)));
      }
    }
  }
  // Maximum distances of all groups are met together: the nearest suffices.
  if (anyMax && bestReach < 1.0) {
    decider.Offer(bestReach, bestReach == 0.0
                                 ? QString("beyond the maximum distance of every group")
                                 : QString("in the fade band of the groups' maximum distances"));
  }
  return decider.Text;
}

QString LocationReason(const Profile& p, const Group& group, std::int32_t i, std::int32_t j) {
  Decider decider;
  for (std::size_t k = 0; k < p.Locations.size(); ++k) {
    const DistanceRestriction& r = RestrictionAt(group.RestLocation, static_cast<std::int64_t>(k));
    if (r.UseDistMin != 1 && r.UseDistMax != 1) {
      continue;
    }
    const Location& location = p.Locations[k];
    std::int64_t cy = 16 * std::int64_t{location.Y};
    const std::int64_t cx = 16 * std::int64_t{location.X};
    const std::int64_t lr = std::int64_t{location.Y} + p.Area.OffsetTop;
    const std::int64_t lc = std::int64_t{location.X} + p.Area.OffsetLeft;
    if (location.AdjustHeight == 1 && HasCell(p.Heightmap, lr, lc)) {
      cy -= HeightLift(CellAt(p.Heightmap, lr, lc));
    }
    const std::int64_t dy = 16 * std::int64_t{i} - cy;
    const std::int64_t dx = 16 * std::int64_t{j} - cx;
    const std::int64_t p2 = dy * dy + dx * dx;
    OfferRestriction(decider, r, FloorPixelDistance(p2), CeilPixelDistance(p2),
                     QString("location %1").arg(k));
  }
  return decider.Text;
}

bool FadedRanges(const Profile& p, const Group& group) {
  const auto restricted = [](const std::vector<DistanceRestriction>& list, std::size_t m) {
    const DistanceRestriction& r = RestrictionAt(list, static_cast<std::int64_t>(m));
    return r.UseDistMin == 1 || r.UseDistMax == 1;
  };
  for (std::size_t m = 0; m < p.HeightRanges.size(); ++m) {
    const HeightRange& h = p.HeightRanges[m];
    if (restricted(group.RestHeight, m) && ((h.UseHeightMin == 1 && h.HeightMinFadeInset > 0) ||
                                            (h.UseHeightMax == 1 && h.HeightMaxFadeInset > 0))) {
      return true;
    }
  }
  for (std::size_t m = 0; m < p.SlopeRanges.size(); ++m) {
    const SlopeRange& s = p.SlopeRanges[m];
    if (restricted(group.RestSlope, m) && ((s.UseSlopeMin == 1 && s.SlopeMinFadeInset > 0) ||
                                           (s.UseSlopeMax == 1 && s.SlopeMaxFadeInset > 0))) {
      return true;
    }
  }
  return false;
}

}  // namespace

QString MaskCaption(const Profile& profile, std::int32_t group, std::uint32_t stages) {
  QStringList names;
  for (std::size_t s = 0; s < kStageNames.size(); ++s) {
    if ((stages & (1U << s)) != 0) names << kStageNames[s];
  }
  const Group& g = profile.Groups[static_cast<std::size_t>(group)];
  QString text =
      QString("Chance that a tile survives the masks of group %1 '%2': %3")
          .arg(group)
          .arg(QString::fromStdString(g.Name))
          .arg(names.size() == static_cast<int>(kStageNames.size()) ? QString("all stages")
                                                                    : names.join(", "));
  text += ". Earlier groups: their features as placed now.";
  if ((stages & 6U) != 0 && FadedRanges(profile, g)) {
    text +=
        " Fading range bounds make range membership random: the height and slope stages "
        "are shown as the chance over that membership, from the range weights.";
  }
  return text;
}

QString StageReadout(const Profile& profile, const GroupMasks& masks, std::int32_t i,
                     std::int32_t j) {
  const std::size_t t = static_cast<std::size_t>(i) * static_cast<std::size_t>(profile.Area.Width) +
                        static_cast<std::size_t>(j);
  if (masks.Group < 0 || masks.Group >= profile.GroupCount()) {
    return {};
  }
  QStringList parts;
  if (t < masks.Shown.size()) {
    parts << QString("chance %1").arg(static_cast<double>(masks.Shown[t]), 0, 'f', 3);
  }
  if (!masks.StagesDone) {
    parts << "stages: computing";
    return parts.join(" | ");
  }
  const Group& group = profile.Groups[static_cast<std::size_t>(masks.Group)];
  for (std::size_t s = 0; s < masks.Stages.size(); ++s) {
    if (t >= masks.Stages[s].size()) {
      continue;
    }
    QString reason;
    switch (s) {
      case 0:
        reason = EdgeReason(profile, group, i, j);
        break;
      case 1:
        reason = RangeReason(profile, group, false, i, j);
        break;
      case 2:
        reason = RangeReason(profile, group, true, i, j);
        break;
      case 3:
        reason = GroupReason(profile, masks.Group, i, j);
        break;
      default:
        reason = LocationReason(profile, group, i, j);
        break;
    }
    QString part = QString("%1 %2")
                       .arg(kStageNames[s])
                       .arg(static_cast<double>(masks.Stages[s][t]), 0, 'f', 3);
    if (!reason.isEmpty()) part += " (" + reason + ")";
    parts << part;
  }
  return parts.join(" | ");
}

ChanceFunction MaskChanceFunction() {
  return [](const Profile& profile, std::int32_t group, std::uint32_t stages,
            const std::atomic<bool>* cancel) -> std::optional<std::vector<float>> {
    GroupChanceRequest request;
    request.Group = group;
    request.Stages = stages;
    request.Cancel = cancel;
    try {
      return ComputeGroupChance(profile, request);
    } catch (const std::invalid_argument&) {
      // An area off the heightmap: the run itself would ask first.
      return std::nullopt;
    }
  };
}

}  // namespace stmk
