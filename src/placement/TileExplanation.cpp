/*
 * Explains one tile's weight in one stage of a group's mask by measuring the tile's distance to
 * each source that stage uses and passing each restriction's minimum and maximum rules through
 * OfferRestriction into a Decider, which keeps the lowest-weight reason. ExplainStage picks the
 * stage function from the ChanceStage value, and each stage function builds its own Decider, so
 * calls share no state. Squared distances are turned into a rounded-down distance, which the
 * minimum rule reads, and a rounded-up distance, which the maximum rule reads.
 */
#include "placement/TileExplanation.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "placement/DistanceRules.h"
#include "placement/MapGeometry.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"

namespace stmk {

namespace {

/// The distance to a source that does not exist: beyond every bound.
constexpr std::int64_t kFar = std::numeric_limits<std::int32_t>::max();

/// Keeps the reason that leaves the lowest weight, the first on a tie.
class Decider {
 public:
  // Strict less-than keeps the earlier reason on a tie. The first offer is always kept because
  // reason_ starts empty.
  void Offer(const WeightReason& reason) {
    if (!reason_ || reason.Weight < reason_->Weight) {
      reason_ = reason;
    }
  }
  // When nothing was offered, the stage leaves the tile at weight 1.0 with no reason.
  [[nodiscard]] StageExplanation Result() const {
    return {reason_ ? reason_->Weight : 1.0, reason_};
  }

 private:
  std::optional<WeightReason> reason_;
};

/// The minimum and maximum rules of one restriction at distances dMin
/// (rounded down) and dMax (rounded up) from the nearest source.
void OfferRestriction(Decider& decider, const DistanceRestriction& r, std::int64_t dMin,
                      std::int64_t dMax, ReasonSource source, std::int32_t index) {
  // A minimum reaches the tiles within its fade band's outer end (by the
  // distance rounded up), which a negative inset puts below the minimum.
  if (r.UseDistMin == 1 && dMax <= MinRule::Of(r).Radius()) {
    const MinRule rule = MinRule::Of(r);
    const double w = rule.Weight(dMin);
    // Below M the tile is barred with weight 0. Otherwise a reason is offered only when the fade
    // weight is below 1, and that weight is clamped at 0.
    if (dMin < rule.M) {
      decider.Offer({source, index, ReasonBound::Minimum, ReasonRule::Barred, dMin, rule.M, rule.M,
                     rule.Radius(), 0.0});
    } else if (w < 1.0) {
      decider.Offer({source, index, ReasonBound::Minimum, ReasonRule::FadeBand, dMin, rule.M,
                     rule.M, rule.Radius(), std::max(w, 0.0)});
    }
  }
  if (r.UseDistMax == 1) {
    const MaxRule rule = MaxRule::Of(r);
    // Past R, judged by the rounded-up distance, the tile is barred, and the band is reported as R
    // - F to R. For example, with R = 10 and F = 3, dMax 11 is barred, while dMax 9 is offered
    // only if rule.Weight(9) is below 1.
    if (dMax > rule.R) {
      decider.Offer({source, index, ReasonBound::Maximum, ReasonRule::Barred, dMax, rule.R,
                     rule.R - rule.F, rule.R, 0.0});
    } else {
      const double w = rule.Weight(dMax);
      if (w < 1.0) {
        decider.Offer({source, index, ReasonBound::Maximum, ReasonRule::FadeBand, dMax, rule.R,
                       rule.R - rule.F, rule.R, w});
      }
    }
  }
}

StageExplanation ExplainEdge(const Profile& p, const Group& group, std::int32_t i, std::int32_t j) {
  // Without a heightmap in use or an edge minimum, the edge stage returns the default weight 1
  // with no reason.
  if (p.Area.UseHeightmap != 1 || group.RestEdgeUseDistMin != 1) {
    return {};
  }
  const std::int64_t e = EdgeDistance(p, i, j);
  const std::int64_t min = group.RestEdgeDistMin;
  const std::int64_t inset = group.RestEdgeDistMinFadeInset;
  // With min 5 and inset 3: e = 4 is Barred, e = 6 is FadeBand, and e = 8 is Clear. The reported
  // weight comes from EdgeWeight, and the edge reason is returned even when Clear.
  const ReasonRule rule = e < min           ? ReasonRule::Barred
                          : e < min + inset ? ReasonRule::FadeBand
                                            : ReasonRule::Clear;
  const double w = EdgeWeight(p, group, i, j).Weight;
  return {w, WeightReason{ReasonSource::MapEdge, -1, ReasonBound::Minimum, rule, e, min, min,
                          min + inset, w}};
}

/// Squared tile distance from (i, j) to the nearest tile with a membership
/// weight above 0 in range m; -1 when the range has no such tile.
std::int64_t NearestMember(const Profile& p, bool slope, std::size_t m, std::int32_t i,
                           std::int32_t j) {
  std::int64_t best = -1;
  for (std::int32_t a = 0; a < p.Area.Height; ++a) {
    const std::int64_t di = std::int64_t{a} - i;
    // A row whose vertical distance alone exceeds the best cannot improve it. Past row i, every
    // later row is farther still, so the scan stops; above row i, later rows may be nearer, so
    // only this row is skipped.
    if (best >= 0 && di * di > best) {
      if (a > i) break;
      continue;
    }
    for (std::int32_t b = 0; b < p.Area.Width; ++b) {
      const std::int32_t r = a + p.Area.OffsetTop;
      const std::int32_t c = b + p.Area.OffsetLeft;
      // Tiles with no heightmap cell under them cannot be members of any range.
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

StageExplanation ExplainRanges(const Profile& p, const Group& group, bool slope, std::int32_t i,
                               std::int32_t j) {
  if (p.Area.UseHeightmap != 1) {
    return {};
  }
  Decider decider;
  const std::size_t count = slope ? p.SlopeRanges.size() : p.HeightRanges.size();
  const auto& list = slope ? group.RestSlope : group.RestHeight;
  const ReasonSource source = slope ? ReasonSource::SlopeRange : ReasonSource::HeightRange;
  for (std::size_t m = 0; m < count; ++m) {
    const DistanceRestriction& r = RestrictionAt(list, static_cast<std::int64_t>(m));
    // An unused restriction skips NearestMember, which scans the whole area.
    if (r.UseDistMin != 1 && r.UseDistMax != 1) {
      continue;
    }
    const std::int64_t q = NearestMember(p, slope, m, i, j);
    const auto index = static_cast<std::int32_t>(m);
    // A range with no member tile is measured as kFar away. The minimum's reach check then leaves
    // it out, and a maximum in use bars the tile.
    if (q < 0) {
      OfferRestriction(decider, r, kFar, kFar, source, index);
    } else {
      OfferRestriction(decider, r, FloorTileDistance(q), CeilTileDistance(q), source, index);
    }
  }
  return decider.Result();
}

/// As the engines' group stage: a feature off the area (left from an earlier
/// area) is no source, but a maximum toward its group still has to be met.
StageExplanation ExplainGroups(const Profile& p, std::int32_t g, std::int32_t i, std::int32_t j) {
  const Group& group = p.Groups[static_cast<std::size_t>(g)];
  Decider decider;
  // Holds the squared distance to the nearest on-area feature of each earlier group, or -1 when
  // there is none.
  std::vector<std::int64_t> nearest(static_cast<std::size_t>(g), -1);
  bool anyMax = false;
  for (const PlacedFeature& f : p.PlacedFeatures) {
    if (f.GroupIndex >= g) {
      continue;
    }
    // anyMax is set before the off-area filter. So a maximum toward a group whose features all lie
    // off the area is still demanded: bestReach can stay 0 and bar the tile.
    anyMax = anyMax || RestrictionAt(group.RestGroup, f.GroupIndex).UseDistMax == 1;
    const std::int64_t a = std::int64_t{f.TileY} - p.Area.OffsetTop;
    const std::int64_t b = std::int64_t{f.TileX} - p.Area.OffsetLeft;
    if (f.GroupIndex < 0 || a < 0 || a >= p.Area.Height || b < 0 || b >= p.Area.Width) {
      continue;
    }
    std::int64_t& best = nearest[static_cast<std::size_t>(f.GroupIndex)];
    const std::int64_t q = (a - i) * (a - i) + (b - j) * (b - j);
    if (best < 0 || q < best) best = q;
  }
  float bestReach = 0.0F;
  for (std::int32_t k = 0; k < g; ++k) {
    const DistanceRestriction& r = RestrictionAt(group.RestGroup, k);
    const std::int64_t q = nearest[static_cast<std::size_t>(k)];
    if (q < 0) {
      continue;
    }
    // The minimum is judged group by group. The maximum is taken out here and combined across all
    // groups below.
    DistanceRestriction onlyMin = r;
    onlyMin.UseDistMax = 0;
    OfferRestriction(decider, onlyMin, FloorTileDistance(q), CeilTileDistance(q),
                     ReasonSource::Group, k);
    if (r.UseDistMax == 1 && WithinScan(q, r.DistMax)) {
      // bestReach keeps the best maximum weight any single group's nearest feature reaches.
      bestReach = MaxWeight(bestReach, MaxRule::Of(r).Weight(CeilTileDistance(q)));
    }
  }
  // The maximum distances are met together: the nearest feature of any of
  // their groups suffices.
  if (anyMax && bestReach < 1.0F) {
    // There is no single source, so the distance fields are 0. A reach of 0 is Barred and a
    // partial reach is FadeBand.
    decider.Offer({ReasonSource::EveryGroupMaximum, -1, ReasonBound::Maximum,
                   bestReach == 0.0F ? ReasonRule::Barred : ReasonRule::FadeBand, 0, 0, 0, 0,
                   bestReach});
  }
  return decider.Result();
}

StageExplanation ExplainLocations(const Profile& p, const Group& group, std::int32_t i,
                                  std::int32_t j) {
  Decider decider;
  for (std::size_t k = 0; k < p.Locations.size(); ++k) {
    const DistanceRestriction& r = RestrictionAt(group.RestLocation, static_cast<std::int64_t>(k));
    if (r.UseDistMin != 1 && r.UseDistMax != 1) {
      continue;
    }
    // Every location in use counts, measured in pixels from its point rather than in tiles.
    const std::int64_t p2 = SquaredPixels(LocationPoint(p, p.Locations[k]), i, j);
    OfferRestriction(decider, r, FloorPixelDistance(p2), CeilPixelDistance(p2),
                     ReasonSource::Location, static_cast<std::int32_t>(k));
  }
  return decider.Result();
}

/// As the engines' map-feature stage: a tile holding one of the map's
/// features is barred; otherwise the nearest feature that is not a void
/// (also one off the area) decides.
StageExplanation ExplainMapFeatures(const Profile& p, const Group& group, std::int32_t i,
                                    std::int32_t j) {
  // Returns the default when the group's mask would not run this stage.
  if (!RunsMapFeatureStage(p, group)) {
    return {};
  }
  Decider decider;
  std::int64_t best = -1;
  std::int32_t nearest = -1;
  for (std::size_t k = 0; k < p.MapFeatures.size(); ++k) {
    const ExistingFeature& f = p.MapFeatures[k];
    const std::int64_t a = std::int64_t{f.TileY} - p.Area.OffsetTop - i;
    const std::int64_t b = std::int64_t{f.TileX} - p.Area.OffsetLeft - j;
    // A feature or void on this very tile bars it at once, so later entries are not examined.
    if (a == 0 && b == 0) {
      decider.Offer({ReasonSource::MapFeatureCell, static_cast<std::int32_t>(k),
                     ReasonBound::Minimum, ReasonRule::Barred, 0, 0, 0, 0, 0.0});
      return decider.Result();
    }
    // Voids never count as the nearest. Strict less-than keeps the lower index on equal distances.
    if (!f.IsVoid() && (best < 0 || a * a + b * b < best)) {
      best = a * a + b * b;
      nearest = static_cast<std::int32_t>(k);
    }
  }
  if (best >= 0) {
    OfferRestriction(decider, group.RestMapFeatures, FloorTileDistance(best),
                     CeilTileDistance(best), ReasonSource::MapFeature, nearest);
  }
  return decider.Result();
}

}  // namespace

StageExplanation ExplainStage(const Profile& profile, std::int32_t g, ChanceStage stage,
                              std::int32_t i, std::int32_t j) {
  // A group index outside the list is explained as weight 1 with no reason.
  if (g < 0 || g >= profile.GroupCount()) {
    return {};
  }
  const Group& group = profile.Groups[static_cast<std::size_t>(g)];
  switch (stage) {
    case ChanceEdge:
      return ExplainEdge(profile, group, i, j);
    case ChanceHeight:
      return ExplainRanges(profile, group, false, i, j);
    case ChanceSlope:
      return ExplainRanges(profile, group, true, i, j);
    case ChanceGroups:
      return ExplainGroups(profile, g, i, j);
    case ChanceLocations:
      return ExplainLocations(profile, group, i, j);
    case ChanceMapFeatures:
      return ExplainMapFeatures(profile, group, i, j);
    default:
      return {};
  }
}

}  // namespace stmk
