#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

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

// The colours the picture tests build their expected pixels from, worked
// out by hand from the shading, ramp and blending rules, so that a change to
// one of these functions cannot pass by changing the expectation with it.
TEST(MapPicture, ColoursWorkedOutByHand) {
  struct ShadeCase {
    const char* What;
    Heightmap Map;
    std::int32_t Row, Col;
    Rgb Expected;
  };
  // gray = (48·256 + 200·h) · light >> 16, light = 256 + clamp(8 · facing,
  // ±115), facing = (left − right) + (up − down), edges repeated.
  const std::vector<ShadeCase> shades = {
      {"flat, height 0", {1, 1, 1, {0}}, 0, 0, 0xFF303030},      // 12288 / 256 = 48
      {"flat, height 100", {1, 1, 1, {100}}, 0, 0, 0xFF7E7E7E},  // 32288 / 256 = 126.1
      {"flat, height 255", {1, 1, 1, {255}}, 0, 0, 0xFFF7F7F7},  // 63288 / 256 = 247.2
      {"gentle slope to the light", {1, 1, 3, {104, 100, 99}}, 0, 1, 0xFF919191},  // 296: 145.8
      {"steep slope to the light, capped",
       {1, 3, 3, {0, 110, 0, 110, 100, 90, 0, 90, 0}},
       1,
       1,
       0xFFB6B6B6},                                                                  // 371: 182.8
      {"away from the light, capped", {1, 1, 3, {90, 100, 110}}, 0, 1, 0xFF454545},  // 141: 69.5
      {"edge tile repeats itself", {1, 1, 3, {90, 100, 110}}, 0, 0, 0xFF515151},     // 176: 81.3
      {"outside the heightmap", {1, 1, 3, {90, 100, 110}}, 0, 3, 0xFF3C3F46},
      {"no heightmap loaded", {0, 1, 1, {100}}, 0, 0, 0xFF3C3F46},
  };
  for (const ShadeCase& c : shades) {
    EXPECT_EQ(ShadeTile(c.Map, c.Row, c.Col), c.Expected) << c.What;
  }

  // The ramp's stops at 0, 0.25, 0.5, 0.75 and 1 are (68, 1, 84), (59, 82,
  // 139), (33, 145, 140), (94, 201, 98) and (253, 231, 37); between them
  // each channel is rounded half away from zero.
  const std::vector<std::pair<float, Rgb>> chances = {
      {0.0F, 0xFF440154},   {1.0F, 0xFFFDE725},
      {0.5F, 0xFF21918C},   {0.125F, 0xFF402A70},  // (63.5, 41.5, 111.5)
      {0.3F, 0xFF365F8B},    // a fifth of the way from 0.25: (53.8, 94.6, 139.2)
      {0.875F, 0xFFAED844},  // (173.5, 216, 67.5)
      {-0.5F, 0xFF440154},  {2.0F, 0xFFFDE725},  // clamped to the ends
  };
  for (const auto& [p, expected] : chances) EXPECT_EQ(ChanceColour(p), expected) << p;

  struct BlendCase {
    Rgb Under, Over;
    double Share;
    Rgb Expected;
  };
  const std::vector<BlendCase> blends = {
      {0xFF000000, 0xFFFFFFFF, 0.5, 0xFF808080},  // 127.5 rounds up
      {0xFF123456, 0xFFABCDEF, 0.0, 0xFF123456},
      {0xFF123456, 0xFFABCDEF, 1.0, 0xFFABCDEF},
      // The mask's lowest chance over the lowest flat land: (61, 17.45, 71.4).
      {0xFF303030, 0xFF440154, kMaskOpacity, 0xFF3D1147},
      // A preview of the first group's colour over height 100: (178, 75.5, 100.5).
      {0xFF7E7E7E, 0xFFE6194B, kPreviewOpacity, 0xFFB24C65},
      {0x00102030, 0x00102030, 0.3, 0xFF102030},  // the result is opaque
  };
  for (const BlendCase& c : blends) {
    EXPECT_EQ(BlendColour(c.Under, c.Over, c.Share), c.Expected)
        << std::hex << c.Under << " " << c.Over << " " << c.Share;
  }
}

TEST(MapPicture, MapFeaturesAreTilesOfTheirOwnColourUnderThePlacedFeatures) {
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
  EXPECT_EQ(drawn->Bytes[1], 255);  // tile (0, 0): green

  // The marker colours are taken by no group, and the map's features stand
  // out from the grey shading: their colour is far from every grey.
  for (std::int32_t g = 0; g < 12; ++g) {
    EXPECT_NE(GroupColour(g), kMapFeatureColour) << g;
    EXPECT_NE(GroupColour(g), kAreaColour) << g;
  }
  const std::array<int, 3> channels = {static_cast<int>((kMapFeatureColour >> 16U) & 0xFFU),
                                       static_cast<int>((kMapFeatureColour >> 8U) & 0xFFU),
                                       static_cast<int>(kMapFeatureColour & 0xFFU)};
  EXPECT_GE(*std::max_element(channels.begin(), channels.end()) -
                *std::min_element(channels.begin(), channels.end()),
            192);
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

Rgb PixelAt(const RgbPicture& picture, std::int64_t y, std::int64_t x) {
  const auto i = static_cast<std::size_t>((y * picture.Width + x) * 3);
  return 0xFF000000U | (Rgb{picture.Bytes[i]} << 16U) | (Rgb{picture.Bytes[i + 1]} << 8U) |
         Rgb{picture.Bytes[i + 2]};
}

/// Distance from a pixel's centre to a point of the picture.
double Distance(std::int64_t y, std::int64_t x, double cy, double cx) {
  return std::hypot(static_cast<double>(y) + 0.5 - cy, static_cast<double>(x) + 0.5 - cx);
}

TEST(MapPicture, LocationsAreRingedDotsAtTheirTilesCentres) {
  Profile p = PictureProfile();
  p.Locations = {{3, 2, 0}, {0, -2, 0}, {1, 1, 0}};
  // Area tile (2, 3) is map tile (3, 5); the second point lies on the map's
  // corner, half of its marker outside the picture; the third location has
  // no point and is not drawn.
  const std::vector<AreaPixel> points = {{32, 48}, {-16, -32}};
  constexpr std::int32_t kScale = 4;
  PictureLayers layers;
  layers.LocationPoints = &points;
  const auto plain = RenderMapPicture(p, kScale, {});
  ASSERT_TRUE(plain);
  // The points alone draw nothing.
  EXPECT_EQ(RenderMapPicture(p, kScale, layers)->Bytes, plain->Bytes);

  layers.Locations = true;
  const auto drawn = RenderMapPicture(p, kScale, layers);
  ASSERT_TRUE(drawn);
  const std::vector<std::pair<double, double>> centres = {{3.5 * kScale, 5.5 * kScale},
                                                          {0.5 * kScale, 0.5 * kScale}};
  for (std::int64_t y = 0; y < drawn->Height; ++y) {
    for (std::int64_t x = 0; x < drawn->Width; ++x) {
      Rgb expected = PixelAt(*plain, y, x);
      for (const auto& [cy, cx] : centres) {
        const double d = Distance(y, x, cy, cx);
        if (d <= 3.5) {
          expected = kLocationColour;
        } else if (d <= 4.5) {
          expected = kLocationRingColour;
        }
      }
      ASSERT_EQ(PixelAt(*drawn, y, x), expected) << y << ", " << x;
    }
  }
}

TEST(MapPicture, DistanceCirclesOfOneGroupLieOnTheirRadii) {
  Profile p = PictureProfile();
  p.Locations = {{2, 3, 0}};
  p.Groups[0].RestLocation = {{1, 32, 16, 0, 1, 96, 0, 0}};  // 2 tiles, fade to 3; 6 tiles
  p.Groups[1].RestLocation = {{0, 32, 0, 0, 1, 48, 16, 0}};  // 3 tiles, fade from 2
  const std::vector<AreaPixel> points = {{48, 32}};          // map tile (4, 4)
  constexpr std::int32_t kScale = 4;
  const double cy = 4.5 * kScale;
  const double cx = 4.5 * kScale;
  const auto plain = RenderMapPicture(p, kScale, {});
  ASSERT_TRUE(plain);

  struct Circle {
    double Radius;  // in pixels
    Rgb Colour;
    bool Dashed;
  };
  struct Case {
    std::int32_t Group;
    std::vector<Circle> Circles;
  };
  const std::vector<Case> cases = {
      {0,
       {{8, kCircleMinColour, false}, {12, kCircleMinColour, true}, {24, kCircleMaxColour, false}}},
      {1, {{12, kCircleMaxColour, false}, {8, kCircleMaxColour, true}}},
      {2, {}},  // no such group
  };
  for (const Case& c : cases) {
    PictureLayers layers;
    layers.LocationPoints = &points;
    layers.CirclesOfGroup = c.Group;
    const auto drawn = RenderMapPicture(p, kScale, layers);
    ASSERT_TRUE(drawn);
    std::vector<std::int64_t> on(c.Circles.size(), 0);
    std::vector<std::int64_t> near(c.Circles.size(), 0);
    for (std::int64_t y = 0; y < drawn->Height; ++y) {
      for (std::int64_t x = 0; x < drawn->Width; ++x) {
        const Rgb colour = PixelAt(*drawn, y, x);
        const double d = Distance(y, x, cy, cx);
        bool onACircle = false;
        for (std::size_t k = 0; k < c.Circles.size(); ++k) {
          if (std::abs(d - c.Circles[k].Radius) > 0.75) continue;
          ++near[k];
          if (colour == c.Circles[k].Colour) {
            ++on[k];
            onACircle = true;
          }
        }
        if (!onACircle) {
          ASSERT_EQ(colour, PixelAt(*plain, y, x)) << c.Group << ": " << y << ", " << x;
        }
      }
    }
    for (std::size_t k = 0; k < c.Circles.size(); ++k) {
      const Circle& circle = c.Circles[k];
      ASSERT_GT(near[k], 0);
      if (circle.Dashed) {
        // Two parts in three drawn, give or take the uneven dashes.
        EXPECT_GT(on[k], near[k] / 2) << c.Group << " radius " << circle.Radius;
        EXPECT_LT(on[k], near[k] * 5 / 6) << c.Group << " radius " << circle.Radius;
      } else {
        EXPECT_EQ(on[k], near[k]) << c.Group << " radius " << circle.Radius;
      }
    }
  }
}

}  // namespace
}  // namespace stmk
