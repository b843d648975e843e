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

/// The palette index of map pixel (y, x): the ground by height with a
/// little grain, and a road winding across.
inline std::uint8_t GeneratedPixel(std::int64_t y, std::int64_t x) {
  const auto fy = static_cast<double>(y);
  const auto fx = static_cast<double>(x);
  const double road = 400 + 260 * std::sin(fx / 310.0) - fy;
  if (std::abs(road) < 9) {
    return static_cast<std::uint8_t>(240 + std::min(15.0, std::abs(road) * 1.6));
  }
  const double h = GeneratedHeight(fy, fx);
  const auto grain = static_cast<int>(((x * 7919 + y * 104729) >> 3) % 5) - 2;
  const auto band = [&](int first, int count, double low, double high) {
    const int i = static_cast<int>((h - low) / (high - low) * (count - 1)) + grain;
    return static_cast<std::uint8_t>(first + std::clamp(i, 0, count - 1));
  };
  if (h < 80) return band(0, 64, 0, 80);
  if (h < 150) return band(64, 64, 80, 150);
  if (h < 200) return band(128, 64, 150, 200);
  return band(192, 48, 200, 255);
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
