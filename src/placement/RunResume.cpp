#include "placement/RunResume.h"

#include <algorithm>
#include <vector>

#include "placement/DistanceRules.h"

namespace stmk {

namespace {

bool InUse(const std::vector<DistanceRestriction>& list, std::size_t index) {
  const DistanceRestriction& e = RestrictionAt(list, static_cast<std::int32_t>(index));
  return e.UseDistMin == 1 || e.UseDistMax == 1;
}

/// Whether group g uses one of the entries of `before` and `after` that differ.
template <typename Entry>
bool UsesChanged(const std::vector<Entry>& before, const std::vector<Entry>& after,
                 const std::vector<DistanceRestriction>& restrictions) {
  for (std::size_t k = 0; k < after.size(); ++k) {
    if (!(before[k] == after[k]) && InUse(restrictions, k)) {
      return true;
    }
  }
  return false;
}

/// Group g as its run sees it: of its group restrictions only those of the
/// groups before it (whose features are placed by then) and its own padding
/// count, and a missing entry is an unused one.
Group AsRunSees(const Group& group, std::size_t g) {
  Group seen = group;
  seen.RestGroup.resize(g + 1);
  return seen;
}

}  // namespace

std::int32_t FirstChangedGroup(const Profile& before, const Profile& after) {
  if (!(before.Area == after.Area) || !(before.Heightmap == after.Heightmap) ||
      before.HeightRanges.size() != after.HeightRanges.size() ||
      before.SlopeRanges.size() != after.SlopeRanges.size() ||
      before.Locations.size() != after.Locations.size()) {
    return 0;
  }
  const std::int32_t common = std::min(before.GroupCount(), after.GroupCount());
  for (std::int32_t g = 0; g < common; ++g) {
    const auto index = static_cast<std::size_t>(g);
    const Group& group = after.Groups[index];
    if (!(AsRunSees(before.Groups[index], index) == AsRunSees(group, index)) ||
        UsesChanged(before.HeightRanges, after.HeightRanges, group.RestHeight) ||
        UsesChanged(before.SlopeRanges, after.SlopeRanges, group.RestSlope) ||
        UsesChanged(before.Locations, after.Locations, group.RestLocation) ||
        (!(before.MapFeatures == after.MapFeatures) &&
         (group.RestMapFeatures.UseDistMin == 1 || group.RestMapFeatures.UseDistMax == 1))) {
      return g;
    }
  }
  return common;
}

}  // namespace stmk
