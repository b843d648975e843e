#pragma once

// Small TNT maps for the tests: built in memory, laid out by hand in any
// block order with gaps (without the program's writer), and read back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mapfiles/TntMap.h"

namespace stmk::test {

/// A map of `width` × `height` cells: heights follow a pattern, every cell
/// is free (FeatureNone), byte 3 of every attribute is 0xAB, MapData names
/// graphic 0, the not-interpreted header bytes and the minimap hold patterns.
inline TntMap MakeMap(std::int32_t width, std::int32_t height) {
  TntMap map;
  map.Header.Width = width;
  map.Header.Height = height;
  for (std::size_t i = 0; i < map.Header.Unknown0.size(); ++i) map.Header.Unknown0[i] = 0x10 + i;
  for (std::size_t i = 0; i < map.Header.Unknown36.size(); ++i) map.Header.Unknown36[i] = 0x20 + i;
  for (std::size_t i = 0; i < map.Header.Unknown44.size(); ++i) map.Header.Unknown44[i] = 0x30 + i;
  const auto cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  map.MapData.assign(cells / 4, 0);
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    map.Attributes[4 * i] = static_cast<std::uint8_t>(i * 7 + 3);
    map.Attributes[4 * i + 1] = 0xFF;
    map.Attributes[4 * i + 2] = 0xFF;
    map.Attributes[4 * i + 3] = 0xAB;
  }
  map.TileGraphics.resize(1);
  map.MinimapWidth = 252;
  map.MinimapHeight = 187;
  map.MinimapPixels.resize(MinimapPixelCount);
  for (std::size_t i = 0; i < map.MinimapPixels.size(); ++i) {
    map.MinimapPixels[i] = static_cast<std::uint8_t>(i % 251);
  }
  return map;
}

inline TileGraphic Graphic(std::uint8_t fill) {
  TileGraphic g;
  g.fill(fill);
  return g;
}

/// One tile graphic per fill byte; MapData cycles through them, so that
/// every graphic is in use.
inline void SetTileFills(TntMap& map, const std::vector<std::uint8_t>& fills) {
  map.TileGraphics.clear();
  for (const std::uint8_t fill : fills) map.TileGraphics.push_back(Graphic(fill));
  for (std::size_t i = 0; i < map.MapData.size(); ++i) {
    map.MapData[i] = static_cast<std::uint16_t>(i % fills.size());
  }
}

inline void AddName(TntMap& map, std::string_view name, std::int32_t number = 77) {
  FeatureNameRecord r = MakeFeatureNameRecord(name);
  r.Number = number;
  map.FeatureNames.push_back(r);
}

inline std::size_t CellIndex(const TntMap& map, std::int32_t x, std::int32_t y) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(map.Header.Width) +
         static_cast<std::size_t>(x);
}

/// The feature value of a cell.
inline std::uint16_t Value(const TntMap& map, std::int32_t x, std::int32_t y) {
  const std::size_t i = CellIndex(map, x, y);
  return static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8));
}

inline void SetValue(TntMap& map, std::int32_t x, std::int32_t y, std::uint16_t v) {
  const std::size_t i = CellIndex(map, x, y);
  map.Attributes[4 * i + 1] = static_cast<std::uint8_t>(v & 0xFF);
  map.Attributes[4 * i + 2] = static_cast<std::uint8_t>(v >> 8);
}

inline void SetHeight(TntMap& map, std::int32_t x, std::int32_t y, std::uint8_t height) {
  map.Attributes[4 * CellIndex(map, x, y)] = height;
}

inline std::vector<std::string> Names(const TntMap& map) {
  std::vector<std::string> names;
  for (const auto& r : map.FeatureNames) names.push_back(FeatureNameText(r));
  return names;
}

enum class Block { MapData, Attributes, TileGraphics, FeatureNames, Minimap };

/// The file bytes of `map` with its blocks in `order`, each after `gap` filler
/// bytes; the header's offsets and counts describe that layout.
inline std::vector<std::uint8_t> LayOut(const TntMap& map, const std::vector<Block>& order,
                                        std::size_t gap) {
  std::vector<std::uint8_t> body(64, 0);
  TntHeader h = map.Header;
  h.TileCount = static_cast<std::int32_t>(map.TileGraphics.size());
  h.FeatureNameCount = static_cast<std::int32_t>(map.FeatureNames.size());
  auto put32 = [&body](std::int32_t v) {
    for (int k = 0; k < 4; ++k)
      body.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
  };
  for (const Block b : order) {
    body.insert(body.end(), gap, 0xEE);
    const auto at = static_cast<std::int32_t>(body.size());
    switch (b) {
      case Block::MapData:
        h.MapDataOffset = at;
        for (const std::uint16_t v : map.MapData) {
          body.push_back(static_cast<std::uint8_t>(v & 0xFF));
          body.push_back(static_cast<std::uint8_t>(v >> 8));
        }
        break;
      case Block::Attributes:
        h.AttributeOffset = at;
        body.insert(body.end(), map.Attributes.begin(), map.Attributes.end());
        break;
      case Block::TileGraphics:
        h.TileGraphicsOffset = at;
        for (const auto& g : map.TileGraphics) body.insert(body.end(), g.begin(), g.end());
        break;
      case Block::FeatureNames:
        h.FeatureNameOffset = at;
        for (const auto& r : map.FeatureNames) {
          put32(r.Number);
          body.insert(body.end(), r.Name.begin(), r.Name.end());
        }
        break;
      case Block::Minimap:
        h.MinimapOffset = at;
        put32(map.MinimapWidth);
        put32(map.MinimapHeight);
        body.insert(body.end(), map.MinimapPixels.begin(), map.MinimapPixels.end());
        break;
    }
  }
  const auto header = SerializeTntHeader(h);
  std::copy(header.begin(), header.end(), body.begin());
  return body;
}

/// The usual layout: fixed order, no gaps.
inline std::vector<std::uint8_t> LayOut(const TntMap& map) {
  return LayOut(
      map,
      {Block::MapData, Block::Attributes, Block::TileGraphics, Block::FeatureNames, Block::Minimap},
      0);
}

/// A map as the program reads it; throws (a test failure) when it does not read.
inline TntMap ReadMap(const std::vector<std::uint8_t>& bytes) {
  TntMap map;
  std::string error;
  if (!ReadTntMap(bytes, map, error)) throw std::runtime_error("the map does not read: " + error);
  return map;
}

}  // namespace stmk::test
