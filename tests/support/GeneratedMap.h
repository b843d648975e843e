#pragma once

// A TNT map and a palette the project makes itself, for the tests, the
// screenshots of the user guide and the benchmarks: hills of water, grass,
// earth and rock painted into tile graphics, a road, a void corner and a few
// features. No game file is used.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mapfiles/Palette.h"
#include "mapfiles/TntMap.h"

namespace stmk::test {

/// 256 colours: 64 of water (deep to shallow), 64 of grass, 64 of earth, 48
/// of rock (dark to light) and 16 of road.
inline PaletteColours GeneratedPalette() {
  PaletteColours colours{};
  const auto ramp = [&](std::size_t first, std::size_t count, int r0, int g0, int b0, int r1,
                        int g1, int b1) {
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(count - 1);
      const auto mix = [t](int a, int b) {
        return static_cast<std::uint32_t>(std::lround(a + (b - a) * t));
      };
      colours[first + i] = 0xFF000000U | (mix(r0, r1) << 16U) | (mix(g0, g1) << 8U) | mix(b0, b1);
    }
  };
  ramp(0, 64, 12, 36, 92, 64, 132, 178);
  ramp(64, 64, 44, 92, 32, 132, 170, 74);
  ramp(128, 64, 96, 70, 42, 178, 146, 98);
  ramp(192, 48, 84, 82, 80, 214, 212, 206);
  ramp(240, 16, 150, 124, 80, 222, 196, 142);
  return colours;
}

/// The ground's height (0 to 255) at map pixel (y, x) of the generated map.
inline double GeneratedHeight(double y, double x) {
  const double h = 120 + 70 * std::sin(x / 190.0) * std::cos(y / 230.0) +
                   45 * std::sin((x + 2 * y) / 97.0) + 20 * std::cos((3 * x - y) / 53.0);
  return std::clamp(h, 0.0, 255.0);
}

/// Heights where the water, the grass and the earth end and the highest.
struct GroundBands {
  double Water = 80;
  double Grass = 150;
  double Earth = 200;
  double Top = 255;
};

/// The palette index of map pixel (y, x) on ground of height `h`: the band
/// of its height with a little grain, and a road winding across.
inline std::uint8_t GroundIndex(double h, std::int64_t y, std::int64_t x,
                                const GroundBands& bands = {}) {
  const auto fy = static_cast<double>(y);
  const auto fx = static_cast<double>(x);
  const double road = 400 + 260 * std::sin(fx / 310.0) - fy;
  if (std::abs(road) < 9 && h >= bands.Water) {
    return static_cast<std::uint8_t>(240 + std::min(15.0, std::abs(road) * 1.6));
  }
  const auto grain = static_cast<int>(((x * 7919 + y * 104729) >> 3) % 5) - 2;
  const auto band = [&](int first, int count, double low, double high) {
    const int i = static_cast<int>((h - low) / (high - low) * (count - 1)) + grain;
    return static_cast<std::uint8_t>(first + std::clamp(i, 0, count - 1));
  };
  if (h < bands.Water) return band(0, 64, 0, bands.Water);
  if (h < bands.Grass) return band(64, 64, bands.Water, bands.Grass);
  if (h < bands.Earth) return band(128, 64, bands.Grass, bands.Earth);
  return band(192, 48, bands.Earth, bands.Top);
}

/// The palette index of map pixel (y, x) of the generated map.
inline std::uint8_t GeneratedPixel(std::int64_t y, std::int64_t x) {
  return GroundIndex(GeneratedHeight(static_cast<double>(y), static_cast<double>(x)), y, x);
}

/// Paints a graphic for each 2 × 2 cells of `map` from the heights of its
/// cells (row after row, Width × Height of them), each map pixel the height
/// between the cells' centres: MapData names graphic i for block i.
inline void PaintFromHeights(TntMap& map, const std::vector<std::uint8_t>& heights,
                             const GroundBands& bands) {
  const std::int32_t width = map.Header.Width;
  const std::int32_t height = map.Header.Height;
  const auto at = [&](std::int64_t r, std::int64_t c) {
    r = std::clamp<std::int64_t>(r, 0, height - 1);
    c = std::clamp<std::int64_t>(c, 0, width - 1);
    return static_cast<double>(heights[static_cast<std::size_t>(r * width + c)]);
  };
  const std::int64_t blocks = std::int64_t{width / 2} * (height / 2);
  map.TileGraphics.assign(static_cast<std::size_t>(blocks), TileGraphic{});
  map.MapData.resize(static_cast<std::size_t>(blocks));
  for (std::int64_t b = 0; b < blocks; ++b) {
    map.MapData[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b);
    const std::int64_t top = (b / (width / 2)) * 32;
    const std::int64_t left = (b % (width / 2)) * 32;
    for (std::int64_t y = 0; y < 32; ++y) {
      for (std::int64_t x = 0; x < 32; ++x) {
        const double fy = (static_cast<double>(top + y) - 7.5) / 16.0;
        const double fx = (static_cast<double>(left + x) - 7.5) / 16.0;
        const auto r = static_cast<std::int64_t>(std::floor(fy));
        const auto c = static_cast<std::int64_t>(std::floor(fx));
        const double ty = fy - static_cast<double>(r);
        const double tx = fx - static_cast<double>(c);
        const double h = (at(r, c) * (1 - tx) + at(r, c + 1) * tx) * (1 - ty) +
                         (at(r + 1, c) * (1 - tx) + at(r + 1, c + 1) * tx) * ty;
        map.TileGraphics[static_cast<std::size_t>(b)][static_cast<std::size_t>(y * 32 + x)] =
            GroundIndex(h, top + y, left + x, bands);
      }
    }
  }
}

/// A map of `width` × `height` cells (even) painted from GeneratedPixel. Each
/// 2 × 2 cells get a graphic of their own while there are at most
/// `maxGraphics`; beyond that the graphics are the first `maxGraphics`
/// blocks' in turn. The top-left 6 × 4 cells are void; every 37th cell of
/// the middle row holds feature "tree".
inline TntMap GeneratedMap(std::int32_t width, std::int32_t height,
                           std::int32_t maxGraphics = 32768) {
  TntMap map;
  map.Header.Width = width;
  map.Header.Height = height;
  const std::int32_t across = width / 2;
  const std::int64_t blocks = std::int64_t{across} * (height / 2);
  const std::int64_t graphics = std::min<std::int64_t>(blocks, maxGraphics);
  map.TileGraphics.resize(static_cast<std::size_t>(graphics));
  for (std::int64_t g = 0; g < graphics; ++g) {
    const std::int64_t top = (g / across) * 32;
    const std::int64_t left = (g % across) * 32;
    for (std::int64_t y = 0; y < 32; ++y) {
      for (std::int64_t x = 0; x < 32; ++x) {
        map.TileGraphics[static_cast<std::size_t>(g)][static_cast<std::size_t>(y * 32 + x)] =
            GeneratedPixel(top + y, left + x);
      }
    }
  }
  map.MapData.resize(static_cast<std::size_t>(blocks));
  for (std::int64_t b = 0; b < blocks; ++b) {
    map.MapData[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(b % graphics);
  }
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    const auto row = static_cast<std::int64_t>(i / static_cast<std::size_t>(width));
    const auto col = static_cast<std::int64_t>(i % static_cast<std::size_t>(width));
    map.Attributes[4 * i] =
        static_cast<std::uint8_t>(GeneratedHeight(row * 16.0 + 8, col * 16.0 + 8));
    std::uint16_t value = TileAttribute::FeatureNone;
    if (row < 4 && col < 6) value = TileAttribute::FeatureVoid;
    if (row == height / 2 && col % 37 == 5) value = 0;
    map.Attributes[4 * i + 1] = static_cast<std::uint8_t>(value & 0xFFU);
    map.Attributes[4 * i + 2] = static_cast<std::uint8_t>(value >> 8U);
  }
  map.FeatureNames.push_back(MakeFeatureNameRecord("tree"));
  map.MinimapWidth = 252;
  map.MinimapHeight = 252;
  map.MinimapPixels.assign(MinimapPixelCount, 0);
  return map;
}

}  // namespace stmk::test
