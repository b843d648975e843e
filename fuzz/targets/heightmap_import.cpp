// The heightmap import on any file: never crashes; a file it refuses leaves
// the profile as it was, one it takes gives a whole-map area and a preview
// whose pixels and area rectangle stay inside the picture.
// Input: 12 bytes of area (height and width as int32, top and left as int16)
// to set after the import, then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mapfiles/HeightmapPreview.h"
#include "mapfiles/MapFileOperations.h"
#include "model/ProfileOperations.h"
#include "support/MemoryFiles.h"

namespace {

template <typename Int>
Int ValueAt(const std::uint8_t* p) {
  Int v = 0;
  std::memcpy(&v, p, sizeof v);
  return v;
}

stmk::Profile StartingProfile() {
  stmk::Profile profile;
  stmk::AddGroup(profile, "Trees", 0);
  stmk::AddFeature(profile, 0, "tree1");
  profile.Area = {7, 9, 1, 2, 0};
  profile.PlacedFeatures.push_back({0, 0, 3, 4});
  return profile;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  stmk::fuzz::QuietHost host;
  host.Memory.Content["map.tnt"].assign(data + 12, data + size);
  stmk::Profile profile = StartingProfile();
  const stmk::Profile before = profile;
  std::string error;
  if (!stmk::LoadHeightmapFromFile(profile, host.Files(), "map.tnt", error)) {
    if (error.empty() || !profile.SameContent(before)) std::abort();
    return 0;
  }
  const stmk::Heightmap& h = profile.Heightmap;
  if (h.Loaded != 1 || h.Width <= 0 || h.Height <= 0 ||
      h.Cells.size() != static_cast<std::size_t>(h.Width) * static_cast<std::size_t>(h.Height) ||
      profile.Area.Width != h.Width || profile.Area.Height != h.Height ||
      profile.Area.OffsetTop != 0 || profile.Area.OffsetLeft != 0) {
    std::abort();
  }
  const stmk::PreviewImage image = stmk::BuildHeightmapPreview(h);
  if (image.Columns < 1 || image.Rows < 1 || image.Columns > stmk::PreviewSide ||
      image.Rows > stmk::PreviewSide ||
      image.Gray.size() !=
          static_cast<std::size_t>(image.Columns) * static_cast<std::size_t>(image.Rows)) {
    std::abort();
  }
  const stmk::PixelRect box = stmk::PreviewBoxGeometry(image);
  if (box.Width <= 0 || box.Height <= 0) std::abort();
  // Any area the user may type afterwards.
  profile.Area.Height = ValueAt<std::int32_t>(data);
  profile.Area.Width = ValueAt<std::int32_t>(data + 4);
  profile.Area.OffsetTop = ValueAt<std::int16_t>(data + 8);
  profile.Area.OffsetLeft = ValueAt<std::int16_t>(data + 10);
  (void)stmk::AreaRectangleGeometry(profile);
  return 0;
}
