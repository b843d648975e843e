#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stmk {

class FileReader;

/// The 64-byte header at the start of a TNT map file (little-endian).
struct TntHeader {
  std::array<std::uint8_t, 4> Unknown0{};  ///< not interpreted, kept as read
  std::int32_t Width = 0;                  ///< map width in cells
  std::int32_t Height = 0;                 ///< map height in cells
  std::int32_t MapDataOffset = 0;
  std::int32_t AttributeOffset = 0;
  std::int32_t TileGraphicsOffset = 0;
  std::int32_t TileCount = 0;
  std::int32_t FeatureNameCount = 0;
  std::int32_t FeatureNameOffset = 0;
  std::array<std::uint8_t, 4> Unknown36{};  ///< not interpreted, kept as read
  std::int32_t MinimapOffset = 0;
  std::array<std::uint8_t, 20> Unknown44{};  ///< not interpreted, kept as read

  bool operator==(const TntHeader&) const = default;
};

inline constexpr std::int64_t TntHeaderSize = 64;
inline constexpr std::int64_t TileGraphicSize = 1024;
inline constexpr std::int64_t FeatureNameRecordSize = 132;
inline constexpr std::int64_t FeatureNameLength = 128;
inline constexpr std::int64_t MinimapPixelCount = 252 * 252;
/// Tile indices are signed 16-bit values, feature indices lie below 0x8000.
inline constexpr std::int64_t MaxTileCount = 32768;
inline constexpr std::int64_t MaxFeatureNameCount = 32768;

/// One 4-byte cell of the Attributes block: byte 0 height, bytes 1-2 the
/// feature value, byte 3 not interpreted.
struct TileAttribute {
  static constexpr std::uint16_t FeatureNone = 0xFFFF;        ///< nothing on the cell
  static constexpr std::uint16_t FeatureVoid = 0xFFFC;        ///< the cell is void
  static constexpr std::uint16_t FirstSpecialValue = 0x8000;  ///< below: a name index
};

/// One 132-byte record of the FeatureNames block. `Name` holds Windows-1252
/// text ending at the first zero byte, or 128 characters with none.
struct FeatureNameRecord {
  std::int32_t Number = 0;
  std::array<std::uint8_t, FeatureNameLength> Name{};

  bool operator==(const FeatureNameRecord&) const = default;
};

using TileGraphic = std::array<std::uint8_t, TileGraphicSize>;

/// A whole TNT map in memory.
struct TntMap {
  TntHeader Header;
  std::vector<std::uint16_t> MapData;    ///< tile-graphic index per 2 × 2 cells
  std::vector<std::uint8_t> Attributes;  ///< 4 bytes per cell, row after row
  std::vector<TileGraphic> TileGraphics;
  std::vector<FeatureNameRecord> FeatureNames;
  std::int32_t MinimapWidth = 0;
  std::int32_t MinimapHeight = 0;
  std::vector<std::uint8_t> MinimapPixels;  ///< 252 × 252 bytes

  bool operator==(const TntMap&) const = default;
};

/// The header as sixteen little-endian int32 values; `bytes` holds at least 64.
TntHeader ParseTntHeader(std::span<const std::uint8_t> bytes);
std::array<std::uint8_t, TntHeaderSize> SerializeTntHeader(const TntHeader& header);

/// Reads a whole map, each block from the offset the header gives for it (the
/// blocks may lie in any order, with gaps). The header is checked first:
/// positive even sizes, at most 32768 tile graphics and feature names, every
/// block inside the file. False with `error` set when it does not hold.
bool ReadTntMap(std::span<const std::uint8_t> file, TntMap& map, std::string& error);

/// The file bytes of a map: header, MapData, Attributes, TileGraphics,
/// FeatureNames and minimap, contiguous in that order. The written header
/// carries the counts of the blocks and offsets that match their positions;
/// everything else of it is written as it stands in `map.Header`. Empty when
/// the offsets would not fit the header's int32 fields.
std::vector<std::uint8_t> WriteTntMap(const TntMap& map);

/// What the heightmap import takes from a map: sizes and the height byte of
/// every cell, row after row.
struct TntHeights {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Cells;
};
/// Reads the header and the height bytes of the Attributes block only.
/// False with `error` set when the sizes are not positive or the block does
/// not lie in the file.
bool ReadTntHeights(std::span<const std::uint8_t> file, TntHeights& heights, std::string& error);
/// The same from a file read in pieces: only the header and the attribute
/// block are read, and the file is never held whole.
bool ReadTntHeights(FileReader& file, TntHeights& heights, std::string& error);

/// The name of a record: its bytes up to the first zero byte (all 128 when
/// there is none), Windows-1252.
std::string FeatureNameText(const FeatureNameRecord& record);
/// A record with Number 0 and `name` (Windows-1252) cut to 128 bytes, the rest
/// of the field zero.
FeatureNameRecord MakeFeatureNameRecord(std::string_view name);

}  // namespace stmk
