#include "model/Profile.h"

namespace stmk {

bool Profile::SameContent(const Profile& other) const {
  return Groups == other.Groups && HeightRanges == other.HeightRanges &&
         SlopeRanges == other.SlopeRanges && Locations == other.Locations &&
         Area == other.Area && Heightmap == other.Heightmap &&
         PlacedFeatures == other.PlacedFeatures;
}

}  // namespace stmk
