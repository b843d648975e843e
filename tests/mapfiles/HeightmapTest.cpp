/*
 * Tests the gray preview of a heightmap, the frame box around it, the pixel rectangle for the
 * placement area, and loading heights from a TNT file into a profile. The preview shrinks a map so
 * that its longer side is at most 156 pixels, never enlarges it, and centres it with margins.
 * Loading replaces the heightmap and the area but keeps placed features. A file that fails to load
 * leaves the profile as it was.
 */
#include <gtest/gtest.h>

#include "TntBuilder.h"
#include "mapfiles/HeightmapPreview.h"
#include "mapfiles/MapFileOperations.h"

namespace stmk {
namespace {

using test::FileHost;
using test::TempFolder;

// Builds a loaded heightmap with every cell at one level. It has Height × Width cells, stored row
// by row.
Heightmap Flat(std::int32_t height, std::int32_t width, std::uint8_t level = 0) {
  Heightmap h;
  h.Loaded = 1;
  h.Height = height;
  h.Width = width;
  h.Cells.assign(static_cast<std::size_t>(height) * width, level);
  return h;
}

// The 300 rows fit into 156 pixels, and the width scales the same way: 200 × 156 / 300 = 104
// columns. The spare 52 columns give margins of 26 on each side. The box follows the margins: 8 +
// 26 = 34 and 160 − 2 × 26 = 108.
TEST(HeightmapPreview, SizeMarginsAndBoxOfATallMap) {
  const PreviewImage image = BuildHeightmapPreview(Flat(300, 200));
  EXPECT_EQ(image.Columns, 104);
  EXPECT_EQ(image.Rows, 156);
  EXPECT_EQ(image.MarginTop, 0);
  EXPECT_EQ(image.MarginLeft, 26);
  EXPECT_EQ(image.Gray.size(), 104u * 156u);
  EXPECT_EQ(PreviewBoxGeometry(image), (PixelRect{34, 56, 108, 160}));
}

// A 64 × 64 map is not enlarged, so the gray pixels equal the cells and each margin is (156 − 64)
// / 2 = 46. An area covering the whole map gives a rectangle one pixel larger on every side, from
// −1 to 66 in size.
TEST(HeightmapPreview, SmallMapIsDrawnOneToOne) {
  Profile p;
  p.Heightmap = Flat(64, 64);
  for (std::size_t i = 0; i < p.Heightmap.Cells.size(); ++i) {
    p.Heightmap.Cells[i] = static_cast<std::uint8_t>(i * 13);
  }
  const PreviewImage image = BuildHeightmapPreview(p.Heightmap);
  EXPECT_EQ(image.Columns, 64);
  EXPECT_EQ(image.Rows, 64);
  EXPECT_EQ(image.MarginTop, 46);
  EXPECT_EQ(image.MarginLeft, 46);
  EXPECT_EQ(image.Gray, p.Heightmap.Cells);
  p.Area = PlacementArea{64, 64, 0, 0, 1};
  EXPECT_EQ(AreaRectangleGeometry(p), (PixelRect{-1, -1, 66, 66}));
}

// At 312 cells the preview is halved. The area rectangle is halved and then grown by one pixel on
// each side: 10 / 2 − 1 = 4 and 100 / 2 + 2 = 52.
TEST(HeightmapPreview, AreaRectangleOfAHalvedMap) {
  Profile p;
  p.Heightmap = Flat(312, 312);
  p.Area = PlacementArea{100, 100, 10, 10, 1};
  EXPECT_EQ(AreaRectangleGeometry(p), (PixelRect{4, 4, 52, 52}));
  const PreviewImage image = BuildHeightmapPreview(p.Heightmap);
  EXPECT_EQ(image.Columns, 156);
  EXPECT_EQ(image.Rows, 156);
}

// Each preview pixel averages the cells that fall into it, and an exact half rounds to even. So
// 10, 11 give 10; 11, 12 give 12; and 0, 0, 255 give 85.
TEST(HeightmapPreview, GrayIsARunningMeanRoundedHalfToEven) {
  struct Case {
    std::vector<std::uint8_t> cells;  // the cells that fall into pixel 0, in order
    std::uint8_t gray;
  };
  const Case cases[] = {{{10, 11}, 10}, {{11, 12}, 12}, {{0, 0, 255}, 85}, {{255, 255, 255}, 255}};
  for (const Case& c : cases) {
    // One row, scaled so that `cells.size()` cells share each preview pixel.
    const auto per = static_cast<std::int32_t>(c.cells.size());
    // The row is 156 × per cells wide, so exactly per cells share each preview pixel. The rest of
    // the row is at the expected gray, but only pixel 0 is checked.
    Heightmap h = Flat(1, 156 * per, c.gray);
    std::copy(c.cells.begin(), c.cells.end(), h.Cells.begin());
    const PreviewImage image = BuildHeightmapPreview(h);
    ASSERT_EQ(image.Columns, 156);
    ASSERT_EQ(image.Rows, 1);
    EXPECT_EQ(image.Gray[0], c.gray) << static_cast<int>(c.cells[0]) << "..";
  }
}

// With Loaded at 0, the image is empty whatever the cells hold. The box then takes the whole 160 ×
// 160 frame, and there is no area rectangle.
TEST(HeightmapPreview, NothingLoaded) {
  Profile p;
  p.Heightmap = Flat(64, 64);
  p.Heightmap.Loaded = 0;
  const PreviewImage image = BuildHeightmapPreview(p.Heightmap);
  EXPECT_EQ(image.Columns, 0);
  EXPECT_TRUE(image.Gray.empty());
  EXPECT_EQ(PreviewBoxGeometry(image), (PixelRect{8, 56, 160, 160}));
  EXPECT_FALSE(AreaRectangleGeometry(p).has_value());
}

// The single column would scale below one pixel but is kept, so the image is 1 × 156 and every
// pixel keeps the level 9.
TEST(HeightmapPreview, ThinMapKeepsAtLeastOnePixel) {
  const PreviewImage image = BuildHeightmapPreview(Flat(400, 1, 9));
  EXPECT_EQ(image.Columns, 1);
  EXPECT_EQ(image.Rows, 156);
  EXPECT_EQ(image.Gray, std::vector<std::uint8_t>(156, 9));
}

// The map's blocks are laid out in a different order, so loading must find them by the header's
// offsets.
TEST(HeightmapImport, LoadTakesHeightsAndResetsTheAreaToTheWholeMap) {
  TempFolder folder;
  FileHost host;
  const std::string path = folder.File("hills.tnt");
  const TntMap map = test::MakeMap(4, 2);
  test::WriteBytes(
      path, test::LayOut(map,
                         {test::Block::TileGraphics, test::Block::Attributes, test::Block::MapData,
                          test::Block::FeatureNames, test::Block::Minimap},
                         3));
  Profile p;
  p.Area = PlacementArea{10, 20, 3, 4, 0};
  p.PlacedFeatures = {PlacedFeature{0, 0, 1, 1}};
  std::string error;
  ASSERT_TRUE(LoadHeightmapFromFile(p, host.Files(), path, error)) << error;
  EXPECT_EQ(p.Heightmap.Loaded, 1);
  EXPECT_EQ(p.Heightmap.Height, 2);
  EXPECT_EQ(p.Heightmap.Width, 4);
  EXPECT_EQ(p.Heightmap.Cells, (std::vector<std::uint8_t>{3, 10, 17, 24, 31, 38, 45, 52}));
  // The old area is replaced by one covering the whole 4 × 2 map, with UseHeightmap on. The placed
  // feature stays.
  EXPECT_EQ(p.Area, (PlacementArea{2, 4, 0, 0, 1}));
  EXPECT_EQ(p.PlacedFeatures.size(), 1u);

  // Unloading keeps the area and UseHeightmap.
  p.Area.UseHeightmap = 0;
  // Unloading resets the heightmap to its default, while the area, including UseHeightmap at 0,
  // stays as it was.
  UnloadHeightmap(p);
  EXPECT_EQ(p.Heightmap, Heightmap{});
  EXPECT_EQ(p.Area, (PlacementArea{2, 4, 0, 0, 0}));
}

// Each of the three broken variants of a valid map must fail with an error and leave the profile
// equal to before, as SameContent judges it.
TEST(HeightmapImport, BadFileChangesNothing) {
  TempFolder folder;
  const std::string path = folder.File("bad.tnt");
  auto bytes = test::LayOut(test::MakeMap(4, 2));
  Profile before;
  before.Heightmap = Flat(2, 2, 7);
  before.Area = PlacementArea{1, 1, 1, 1, 0};

  const std::vector<std::vector<std::uint8_t>> files = {
      std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40),  // shorter than the header
      [&] {
        auto b = bytes;
        b[4] = 0;  // width 0
        return b;
      }(),
      [&] {
        auto b = bytes;
        b[19] = 0x10;  // attribute offset far past the end
        return b;
      }(),
  };
  for (const auto& file : files) {
    test::WriteBytes(path, file);
    // Each file gets a fresh copy of the profile and a fresh host, so one failed load cannot carry
    // over into the next.
    Profile p = before;
    FileHost host;
    std::string error;
    EXPECT_FALSE(LoadHeightmapFromFile(p, host.Files(), path, error));
    EXPECT_TRUE(p.SameContent(before));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace stmk
