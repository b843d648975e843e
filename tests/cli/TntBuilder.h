/*
 * Builds small TNT map files byte by byte for tests and reads back the few fields the tests
 * inspect. Bytes writes a 64-byte header, then map data, attributes, tile graphics, feature names
 * and a minimap. The header stores each section's offset, and those offsets are computed from the
 * sizes before anything is written. ReadTnt takes the offsets and counts from the same header
 * positions Bytes fills, so a map it builds can be read back by it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stmk::test {

// Appends the low `bytes` bytes of value, least significant first. For example, 0x2000 with 4
// bytes gives 00 20 00 00.
inline void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The three lower bytes are promoted to int before shifting. The top byte is cast to uint32 so
// that a shift by 24 cannot overflow a signed int.
inline std::uint32_t GetLe32(const std::vector<std::uint8_t>& in, std::size_t at) {
  return in[at] | (in[at + 1] << 8U) | (in[at + 2] << 16U) |
         (static_cast<std::uint32_t>(in[at + 3]) << 24U);
}

/// A small TNT map: heights and feature values per cell, tile graphics
/// (each filled with one byte), feature names; written header first and
/// blocks in the usual order.
struct TntLayout {
  int Width = 8;
  int Height = 8;
  // Heights must be either empty or hold at least Width × Height entries, because Bytes indexes it
  // by cell.
  std::vector<std::uint8_t> Heights;         ///< per cell; 0 when empty
  // The same rule applies to Features: it must be empty or hold one entry for every cell.
  std::vector<std::uint16_t> Features;       ///< per cell; 0xFFFF when empty
  std::vector<std::uint8_t> TileFill = {0};  ///< one graphic per entry
  std::vector<std::string> Names;

  [[nodiscard]] std::vector<std::uint8_t> Bytes() const {
    const int cells = Width * Height;
    const int mapData = 64;
    // Map data holds one 16-bit tile index per four cells, so it takes cells / 2 bytes. For an 8 ×
    // 8 map that is 32 bytes, which puts attributes at offset 96 and tiles at 96 + 256 = 352.
    const int attributes = mapData + cells / 2;
    const int tiles = attributes + 4 * cells;
    // Each tile graphic takes 1024 bytes, and each name record takes 132 bytes: a 4-byte value and
    // a 128-byte field.
    const int names = tiles + 1024 * static_cast<int>(TileFill.size());
    const int minimap = names + 132 * static_cast<int>(Names.size());
    std::vector<std::uint8_t> out;
    PutLe(out, 0x2000, 4);
    // The header is written as the 4-byte value 0x2000 followed by these ten fields. They land at
    // offsets 4 through 40: width, height, map data, attributes, tiles, tile count, name count,
    // names, zero and minimap.
    for (const int v :
         {Width, Height, mapData, attributes, tiles, static_cast<int>(TileFill.size()),
          static_cast<int>(Names.size()), names, 0, minimap}) {
      PutLe(out, static_cast<std::uint32_t>(v), 4);
    }
    // The header fields fill 44 bytes; zero padding brings it to 64, where mapData says the map
    // data starts.
    out.resize(64, 0);
    // Tile indices cycle through the graphics, so with two fills the blocks alternate 0, 1, 0, 1,
    // and so on.
    for (int i = 0; i < cells / 4; ++i) PutLe(out, i % TileFill.size(), 2);
    // Each cell's 4-byte attribute holds its height, its 16-bit feature value (little-endian) and
    // a zero byte.
    for (int i = 0; i < cells; ++i) {
      out.push_back(Heights.empty() ? 0 : Heights[i]);
      PutLe(out, Features.empty() ? 0xFFFF : Features[i], 2);
      out.push_back(0);
    }
    for (const std::uint8_t fill : TileFill) out.insert(out.end(), 1024, fill);
    for (const std::string& name : Names) {
      PutLe(out, 0, 4);
      // A name is cut to 128 bytes and padded with NULs; a name of exactly 128 bytes keeps no
      // terminator.
      std::string field = name.substr(0, 128);
      field.resize(128, '\0');
      out.insert(out.end(), field.begin(), field.end());
    }
    // The minimap is written as its width and height, then 252 × 252 bytes all set to 7.
    PutLe(out, 252, 4);
    PutLe(out, 252, 4);
    out.insert(out.end(), 252 * 252, 7);
    return out;
  }
};

/// What the tests look at in a written map.
struct TntSummary {
  int Width = 0;
  int Height = 0;
  int TileCount = 0;
  std::vector<std::string> Names;
  std::vector<std::uint16_t> Features;  ///< per cell
};

inline TntSummary ReadTnt(const std::vector<std::uint8_t>& bytes) {
  TntSummary map;
  map.Width = static_cast<int>(GetLe32(bytes, 4));
  map.Height = static_cast<int>(GetLe32(bytes, 8));
  const std::uint32_t attributes = GetLe32(bytes, 16);
  map.TileCount = static_cast<int>(GetLe32(bytes, 24));
  const std::uint32_t nameCount = GetLe32(bytes, 28);
  const std::uint32_t names = GetLe32(bytes, 32);
  for (int i = 0; i < map.Width * map.Height; ++i) {
    // A cell's feature value is in bytes 1 and 2 of its 4-byte attribute, the layout Bytes writes.
    map.Features.push_back(static_cast<std::uint16_t>(bytes[attributes + 4 * i + 1] |
                                                      (bytes[attributes + 4 * i + 2] << 8U)));
  }
  for (std::uint32_t n = 0; n < nameCount; ++n) {
    const char* field = reinterpret_cast<const char*>(&bytes[names + 132 * n + 4]);
    std::string name(field, 128);
    // If the field has no NUL, find returns npos and substr keeps all 128 bytes.
    map.Names.push_back(name.substr(0, name.find('\0')));
  }
  return map;
}

}  // namespace stmk::test
