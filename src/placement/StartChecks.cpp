#include "placement/StartChecks.h"

#include <string>

#include "model/Host.h"
#include "placement/TileMeasures.h"

namespace stmk {

namespace {
constexpr std::string_view kTitle = "STMK";
}

bool PassStartChecks(Profile& p, Host& host) {
  const PlacementArea& area = p.Area;
  if (std::int64_t{area.OffsetTop} + area.Height >= 32768 ||
      std::int64_t{area.OffsetLeft} + area.Width >= 32768) {
    host.ShowMessage(
        "The combined area and offset are too large. If you SERIOUSLY have a use for such large "
        "values, contact me and I will include support for them.",
        kTitle, MessageIcon::Warning, MessageButtons::Ok);
    return false;
  }
  // A negative size (only from a damaged file) holds no tiles either.
  if (area.Height <= 0 || area.Width <= 0) {
    host.ShowMessage("The placement area contains zero tiles!", kTitle, MessageIcon::Warning,
                     MessageButtons::Ok);
    return false;
  }
  std::int64_t features = 0;
  for (const Group& g : p.Groups) {
    features += g.FeatureCount();
  }
  if (features == 0) {
    host.ShowMessage("You have not set up STMK to place any features!", kTitle,
                     MessageIcon::Warning, MessageButtons::Ok);
    return false;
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
      host.RefreshMainWindow();
      host.ShowMessage("There is no height data for location #" + std::to_string(k) +
                           ". Adjust height has been turned off.",
                       kTitle, MessageIcon::None, MessageButtons::Ok);
    }
  }
  // Besides a heightmap too small, negative offsets and a cell array shorter
  // than its size (a damaged file) would read outside the heightmap.
  if (area.UseHeightmap == 1 && !AreaInsideHeightmap(p)) {
    const MessageAnswer answer = host.ShowMessage(
        "The placement area overlaps the size of the Heightmap. If you continue the Heightmap "
        "will be ignored. Continue with feature placement?",
        kTitle, MessageIcon::Question, MessageButtons::YesNo);
    if (answer != MessageAnswer::Yes) {
      return false;
    }
    p.Area.UseHeightmap = 0;
    host.RefreshMainWindow();
  }
  return true;
}

}  // namespace stmk
