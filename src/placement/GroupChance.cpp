/*
 * Checks a group-chance request against its profile and gathers the placed features of the groups
 * before the requested one.
 */
#include "placement/GroupChance.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "placement/TileMeasures.h"

namespace stmk {

void CheckChanceRequest(const Profile& p, const GroupChanceRequest& request) {
  if (request.Group < 0 || request.Group >= p.GroupCount()) {
    throw std::invalid_argument("no such group");
  }
  const PlacementArea& area = p.Area;
  // The sums are taken in 64 bits so they cannot overflow; the far edge must stay below 32768.
  if (area.Height <= 0 || area.Width <= 0 || std::int64_t{area.OffsetTop} + area.Height >= 32768 ||
      std::int64_t{area.OffsetLeft} + area.Width >= 32768) {
    throw std::invalid_argument("the placement area holds no tiles or is too large");
  }
  if (area.UseHeightmap == 1 && !AreaInsideHeightmap(p)) {
    throw std::invalid_argument("the placement area overlaps the heightmap");
  }
}

std::vector<PlacedFeature> EarlierFeatures(const Profile& profile,
                                           const GroupChanceRequest& request) {
  // A list given with the request takes the place of the profile's own placed features.
  const std::vector<PlacedFeature>& list =
      request.Placed != nullptr ? *request.Placed : profile.PlacedFeatures;
  std::vector<PlacedFeature> earlier;
  // Keeps only features of lower-indexed groups, in list order.
  std::copy_if(list.begin(), list.end(), std::back_inserter(earlier),
               [g = request.Group](const PlacedFeature& f) { return f.GroupIndex < g; });
  return earlier;
}

}  // namespace stmk
