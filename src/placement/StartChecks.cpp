#include "placement/StartChecks.h"

#include "placement/TileMeasures.h"

namespace stmk {

StartCheck PassStartChecks(Profile& p, StartCheckAnswers& answers) {
  const PlacementArea& area = p.Area;
  if (std::int64_t{area.OffsetTop} + area.Height >= 32768 ||
      std::int64_t{area.OffsetLeft} + area.Width >= 32768) {
    return StartCheck::AreaTooLarge;
  }
  // A negative size (only from a damaged file) holds no tiles either.
  if (area.Height <= 0 || area.Width <= 0) {
    return StartCheck::NoTiles;
  }
  std::int64_t features = 0;
  for (const Group& g : p.Groups) {
    features += g.FeatureCount();
  }
  if (features == 0) {
    return StartCheck::NoFeatures;
  }
  for (std::int32_t k = 0; k < p.LocationCount(); ++k) {
    Location& location = p.Locations[static_cast<std::size_t>(k)];
    if (location.AdjustHeight != 1) {
      continue;
    }
    const std::int64_t r = std::int64_t{location.Y} + area.OffsetTop;
    const std::int64_t c = std::int64_t{location.X} + area.OffsetLeft;
    if (p.Heightmap.Loaded == 0 || !HasCell(p.Heightmap, r, c)) {
      location.AdjustHeight = 0;
      answers.HeightDataMissing(k);
    }
  }
  // Besides a heightmap too small, negative offsets and a cell array shorter
  // than its size (a damaged file) would read outside the heightmap.
  if (area.UseHeightmap == 1 && !AreaInsideHeightmap(p)) {
    if (!answers.IgnoreHeightmapOverlap()) {
      return StartCheck::HeightmapOverlap;
    }
    p.Area.UseHeightmap = 0;
  }
  return StartCheck::Passed;
}

}  // namespace stmk
