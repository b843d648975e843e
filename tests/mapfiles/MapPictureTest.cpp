#include <gtest/gtest.h>

#include "mapfiles/MapPicture.h"

namespace stmk {
namespace {

/// An 8 × 6 heightmap (wider than high) with one group's features.
Profile PictureProfile() {
  Profile p;
  p.Groups.resize(2);
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 6;
  p.Heightmap.Width = 8;
  for (int i = 0; i < 48; ++i) p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(i * 5));
  p.Area = {4, 5, 1, 2, 1};  // rows 1 to 4, columns 2 to 6
  p.PlacedFeatures = {{1, 0, 2, 3}};
  return p;
}

void SetPixel(RgbPicture& picture, std::int64_t y, std::int64_t x, Rgb colour) {
  if (y < 0 || x < 0 || y >= picture.Height || x >= picture.Width) return;
  const auto i = static_cast<std::size_t>((y * picture.Width + x) * 3);
  picture.Bytes[i] = static_cast<std::uint8_t>(colour >> 16U);
  picture.Bytes[i + 1] = static_cast<std::uint8_t>(colour >> 8U);
  picture.Bytes[i + 2] = static_cast<std::uint8_t>(colour);
}

TEST(MapPicture, MapFeaturesAreGreyTilesUnderThePlacedFeatures) {
  const Profile p = PictureProfile();
  constexpr std::int32_t kScale = 2;
  const auto plain = RenderMapPicture(p, kScale, {});
  ASSERT_TRUE(plain);
  // (2, 3) also holds a placed feature; (9, 1) and (1, 8) lie outside the picture.
  const std::vector<MapFeature> features = {
      {0, 0, "a"}, {2, 3, "b"}, {5, 7, "c"}, {9, 1, "d"}, {1, 8, "e"}};
  PictureLayers layers;
  layers.MapFeatures = &features;
  const auto drawn = RenderMapPicture(p, kScale, layers);
  ASSERT_TRUE(drawn);

  RgbPicture expected = *plain;
  for (const auto& [row, col] : {std::pair{0, 0}, std::pair{5, 7}}) {
    for (int dy = 0; dy < kScale; ++dy) {
      for (int dx = 0; dx < kScale; ++dx) {
        SetPixel(expected, row * kScale + dy, col * kScale + dx, kMapFeatureColour);
      }
    }
  }
  EXPECT_EQ(drawn->Bytes, expected.Bytes);
  EXPECT_EQ(drawn->Bytes[0], 128);

  // The marker colours are taken by no group.
  for (std::int32_t g = 0; g < 12; ++g) {
    EXPECT_NE(GroupColour(g), kMapFeatureColour) << g;
    EXPECT_NE(GroupColour(g), kAreaColour) << g;
  }
}

TEST(MapPicture, AreaOutlineRunsAlongTheOutermostPixelsOfTheArea) {
  struct Case {
    PlacementArea Area;
    // Pixel rectangle of the area (top, left, bottom, right, all included).
    std::int64_t Top, Left, Bottom, Right;
  };
  constexpr std::int32_t kScale = 3;
  const std::vector<Case> cases = {
      {{4, 5, 1, 2, 1}, 3, 6, 14, 20},
      // The whole map: the outline stays inside the picture.
      {{6, 8, 0, 0, 1}, 0, 0, 17, 23},
      // Partly above and left of the map: only the bottom and right sides show.
      {{3, 4, -1, -2, 0}, -3, -6, 5, 5},
      // A single tile.
      {{1, 1, 5, 7, 1}, 15, 21, 17, 23},
  };
  for (const Case& c : cases) {
    Profile p = PictureProfile();
    p.Area = c.Area;
    const auto plain = RenderMapPicture(p, kScale, {});
    ASSERT_TRUE(plain);
    PictureLayers layers;
    layers.Area = true;
    const auto drawn = RenderMapPicture(p, kScale, layers);
    ASSERT_TRUE(drawn);
    RgbPicture expected = *plain;
    for (std::int64_t x = c.Left; x <= c.Right; ++x) {
      SetPixel(expected, c.Top, x, kAreaColour);
      SetPixel(expected, c.Bottom, x, kAreaColour);
    }
    for (std::int64_t y = c.Top; y <= c.Bottom; ++y) {
      SetPixel(expected, y, c.Left, kAreaColour);
      SetPixel(expected, y, c.Right, kAreaColour);
    }
    EXPECT_EQ(drawn->Bytes, expected.Bytes) << c.Area.OffsetTop << ", " << c.Area.OffsetLeft;
    EXPECT_NE(drawn->Bytes, plain->Bytes);
  }
}

}  // namespace
}  // namespace stmk
