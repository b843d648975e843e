/*
 * Two queries on a profile: whether some group turns on its minimum or maximum distance towards
 * the map's own features, and whether two profiles agree in everything the file stores.
 */
#include "model/Profile.h"

#include <algorithm>

namespace stmk {

bool Profile::UsesMapFeatures() const {
  return std::any_of(Groups.begin(), Groups.end(), [](const Group& g) {
    return g.RestMapFeatures.UseDistMin == 1 || g.RestMapFeatures.UseDistMax == 1;
  });
}

bool Profile::SameContent(const Profile& other) const {
  // Map features are compared only when either profile uses them, so two profiles that differ only
  // in unused map features compare equal.
  const bool mapFeatures = UsesMapFeatures() || other.UsesMapFeatures();
  return Groups == other.Groups && HeightRanges == other.HeightRanges &&
         SlopeRanges == other.SlopeRanges && Locations == other.Locations && Area == other.Area &&
         Heightmap == other.Heightmap && PlacedFeatures == other.PlacedFeatures &&
         (!mapFeatures || MapFeatures == other.MapFeatures);
}

}  // namespace stmk
