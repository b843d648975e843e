/*
 * Checks the TNT map picture against a reference built straight from the map, at 16 pixels a cell
 * and 32 a tile graphic. The picture comes from ReadMapFeatures or TakePicture and is drawn by
 * DrawTntPicture. At scale 16 it must match exactly; below 16 each pixel is the rounded
 * per-channel mean of the map pixels it covers, and above 16 map pixels are enlarged.
 * RenderMapPicture must lay the same picture under the mask and placed-feature layers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "mapfiles/MapFeatures.h"
#include "mapfiles/MapPicture.h"
#include "mapfiles/TntPicture.h"
#include "support/PaletteFiles.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

constexpr std::int32_t kWidth = 6;   // cells: 3 tile graphics across
constexpr std::int32_t kHeight = 4;  // cells: 2 tile graphics down

/// A 6 × 4-cell map of four tile graphics, each pixel a different palette
/// index, with one void cell and one MapData entry past the graphics.
TntMap PictureMap() {
  TntMap map = test::MakeMap(kWidth, kHeight);
  map.TileGraphics.resize(4);
  for (std::size_t g = 0; g < map.TileGraphics.size(); ++g) {
    for (std::size_t i = 0; i < map.TileGraphics[g].size(); ++i) {
      // Pixel i of graphic g is at row i / 32 and column i % 32; the cast keeps the sum modulo
      // 256.
      map.TileGraphics[g][i] = static_cast<std::uint8_t>(g * 64 + (i / 32) * 2 + (i % 32) * 5);
    }
  }
  // 3 × 2 graphics, row by row; the value 9 in entry 4 is past the four graphics.
  map.MapData = {0, 1, 2, 3, 9, 1};  // entry 4 names no graphic
  test::SetValue(map, 3, 0, TileAttribute::FeatureVoid);
  return map;
}

/// Every map pixel as the map defines it: the graphic under it through the
/// palette, the void hatch, the error squares. Row after row, 16 a cell.
std::vector<std::uint32_t> MapPixels(const TntMap& map, const PaletteColours& palette) {
  const std::int32_t w = kWidth * 16;
  const std::int32_t h = kHeight * 16;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      // A graphic spans 32 × 32 pixels, or 2 × 2 cells, with three across.
      const std::uint16_t index = map.MapData[static_cast<std::size_t>((y / 32) * 3 + x / 32)];
      std::uint32_t c = 0;
      if (index < map.TileGraphics.size()) {
        c = palette[map.TileGraphics[index][static_cast<std::size_t>((y % 32) * 32 + x % 32)]];
      } else {
        // Entries past the graphics show a checkerboard of 4 × 4-pixel squares.
        c = ((x / 4 + y / 4) % 2) != 0 ? kBadTileMarkColour : kBadTileColour;
      }
      // Void cells get diagonal stripes wherever (x + y) % 8 is 0 or 1.
      if (test::Value(map, x / 16, y / 16) == TileAttribute::FeatureVoid && (x + y) % 8 < 2) {
        c = kVoidHatchColour;
      }
      pixels[static_cast<std::size_t>(y * w + x)] = c;
    }
  }
  return pixels;
}

std::vector<std::uint32_t> Draw(const TntPicture& picture, const PaletteColours& palette,
                                std::int32_t scale) {
  // The buffer holds the whole map at kWidth·scale by kHeight·scale pixels.
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kWidth * scale * kHeight * scale));
  DrawTntPicture(picture, palette, scale, 0, 0, kHeight, kWidth, 0, out.data(), kWidth * scale);
  return out;
}

TEST(TntPicture, ReadWithTheFeaturesIsExactAtSixteenPixelsATile) {
  const TntMap map = PictureMap();
  const MapFeaturesResult read = ReadMapFeatures(test::LayOut(map));
  ASSERT_EQ(read.Status, MapFeaturesStatus::Read);
  const TntPicture& picture = read.Picture;
  EXPECT_EQ(picture.Width, kWidth);
  EXPECT_EQ(picture.Height, kHeight);
  // Only entry 4 names no graphic.
  EXPECT_EQ(picture.BadTileIndices, 1);
  const PaletteColours palette = test::DistinctColours();
  const std::vector<std::uint32_t> expected = MapPixels(map, palette);
  EXPECT_EQ(Draw(picture, palette, 16), expected);

  // The marks are where they should be: the void cell (3, 0) is hatched on
  // its diagonals, the cells of entry 4 (rows 2-3, columns 2-3) show the
  // error squares.
  const auto at = [&](std::int32_t y, std::int32_t x) {
    return expected[static_cast<std::size_t>(y * kWidth * 16 + x)];
  };
  // Cell (3, 0) covers x 48 to 63. (0 + 48) % 8 = 0 and (3 + 53) % 8 = 0 are hatched, while (0 +
  // 50) % 8 = 2 is not.
  EXPECT_EQ(at(0, 48), kVoidHatchColour);
  EXPECT_EQ(at(3, 53), kVoidHatchColour);
  EXPECT_NE(at(0, 50), kVoidHatchColour);
  // Pixel (32, 32) lies in entry 1·3 + 1 = 4. There 32/4 + 32/4 = 16 is even, giving the plain
  // colour, while x = 36 makes it 17, giving the mark colour.
  EXPECT_EQ(at(32, 32), kBadTileColour);
  EXPECT_EQ(at(32, 36), kBadTileMarkColour);
}

TEST(TntPicture, BelowSixteenEachPixelIsTheRoundedMeanAboveASquare) {
  const TntMap map = PictureMap();
  TntMap copy = map;
  const TntPicture picture = TakePicture(copy);
  const PaletteColours palette = test::DistinctColours();
  const std::vector<std::uint32_t> full = MapPixels(map, palette);
  // Scales below 16 average and 24 and 32 enlarge; 3 also gives squares of unequal size.
  for (const std::int32_t scale : {1, 3, 4, 8, 24, 32}) {
    SCOPED_TRACE(scale);
    const std::int32_t w = kWidth * scale;
    std::vector<std::uint32_t> expected;
    for (std::int32_t py = 0; py < kHeight * scale; ++py) {
      for (std::int32_t px = 0; px < w; ++px) {
        // The map pixels the picture pixel covers, or the one it enlarges.
        const std::int32_t y0 = py * 16 / scale;
        const std::int32_t x0 = px * 16 / scale;
        // At scale 3, picture pixel 0 covers map pixels 0 to 4 and pixel 2 covers 10 to 15, since
        // 16/3 = 5, 32/3 = 10 and 48/3 = 16. At scale 24, pixel 2 copies map pixel 32/24 = 1.
        const std::int32_t y1 = scale < 16 ? (py + 1) * 16 / scale : y0 + 1;
        const std::int32_t x1 = scale < 16 ? (px + 1) * 16 / scale : x0 + 1;
        std::uint32_t colour = 0xFF000000U;
        for (const std::uint32_t shift : {16U, 8U, 0U}) {
          double sum = 0;
          for (std::int32_t y = y0; y < y1; ++y) {
            for (std::int32_t x = x0; x < x1; ++x) {
              sum += (full[static_cast<std::size_t>(y * kWidth * 16 + x)] >> shift) & 0xFFU;
            }
          }
          const double mean = sum / ((y1 - y0) * (x1 - x0));
          // Adding 0.5 before floor rounds halves up, per channel; alpha stays 0xFF.
          colour |= static_cast<std::uint32_t>(std::floor(mean + 0.5)) << shift;
        }
        expected.push_back(colour);
      }
    }
    EXPECT_EQ(Draw(picture, palette, scale), expected);
  }

  // A tie rounds up: half black and half white is 128.
  TntMap halves = test::MakeMap(2, 2);
  // Odd pixels take index 1 and even ones 0, so every 16 × 16 square is half each and averages
  // 127.5.
  for (std::size_t i = 0; i < 1024; ++i) halves.TileGraphics[0][i] = (i % 2) != 0 ? 1 : 0;
  PaletteColours gray{};
  gray[0] = 0xFF000000U;
  gray[1] = 0xFFFFFFFFU;
  const std::vector<std::uint32_t> one = [&] {
    std::vector<std::uint32_t> out(4);
    DrawTntPicture(TakePicture(halves), gray, 1, 0, 0, 2, 2, 0, out.data(), 2);
    return out;
  }();
  EXPECT_EQ(one, std::vector<std::uint32_t>(4, 0xFF808080U));
}

// The 8 × 6 heightmap is larger than the 6 × 4 TNT, so cells beyond it get kNoHeightColour. The 2
// × 2 mask is blended at 0.3 over the top-left cells, and the placed feature at (1, 1) draws its
// group colour over both.
TEST(TntPicture, IsTheBaseOfTheWholeMapPictureUnderTheLayers) {
  TntMap map = PictureMap();
  const TntPicture picture = TakePicture(map);
  const PaletteColours palette = test::DistinctColours();
  Profile p;
  p.Groups.resize(1);
  // Two columns and two rows past the TNT.
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 6;
  p.Heightmap.Width = 8;
  p.Heightmap.Cells.assign(48, 100);
  p.Area = {2, 2, 0, 0, 1};
  p.PlacedFeatures = {{0, 0, 1, 1}};
  const std::vector<float> mask = {0.0F, 1.0F, 0.5F, 0.25F};
  PictureLayers layers;
  layers.MapPicture = &picture;
  layers.Palette = &palette;
  layers.Mask = &mask;
  layers.MaskOpacity = 0.3;
  constexpr std::int32_t kScale = 4;
  const auto drawn = RenderMapPicture(p, kScale, layers);
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->Width, 8 * kScale);
  const std::vector<std::uint32_t> base = Draw(picture, palette, kScale);
  const auto pixel = [&](std::int32_t y, std::int32_t x) {
    // The rendered bytes are three per pixel, red first; alpha is added so they compare with the
    // drawn picture.
    const std::uint8_t* b = drawn->Bytes.data() + (y * drawn->Width + x) * 3;
    return 0xFF000000U | (std::uint32_t{b[0]} << 16U) | (std::uint32_t{b[1]} << 8U) | b[2];
  };
  const auto under = [&](std::int32_t y, std::int32_t x) {
    return base[static_cast<std::size_t>(y * kWidth * kScale + x)];
  };
  for (std::int32_t y = 0; y < 6 * kScale; ++y) {
    for (std::int32_t x = 0; x < 8 * kScale; ++x) {
      const std::int32_t row = y / kScale;
      const std::int32_t col = x / kScale;
      std::uint32_t expected = row < kHeight && col < kWidth ? under(y, x) : kNoHeightColour;
      if (row == 1 && col == 1) {
        expected = GroupColour(0);  // the placed feature covers the mask
      } else if (row < 2 && col < 2) {
        expected =
            BlendColour(expected, ChanceColour(mask[static_cast<std::size_t>(row * 2 + col)]), 0.3);
      }
      ASSERT_EQ(pixel(y, x), expected) << y << ", " << x;
    }
  }
}

}  // namespace
}  // namespace stmk
