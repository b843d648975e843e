/*
 * Reads and writes TNT map files, which are a 64-byte little-endian header of offsets and counts
 * followed by the blocks it locates. ReadTntMap parses the header and checks its sizes and counts.
 * It then uses FirstBlockOutside and BlockFits to confirm that every block lies in the file, and
 * only after that copies each block into a TntMap. WriteTntMap packs the blocks contiguously after
 * a header whose counts and offsets it recomputes. ReadTntHeights takes only the header and the
 * height byte of each attribute, in pieces through a FileReader, and the last two functions
 * convert between name records and text.
 */
#include "mapfiles/TntMap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "model/FileSystem.h"
#include "model/NumberText.h"

namespace stmk {
namespace {

// Little-endian: the bytes 01 02 00 00 give 513. The caller must keep `at + 3` inside `bytes`, as
// no bound is checked here.
std::int32_t ReadInt32(std::span<const std::uint8_t> bytes, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(bytes[at]) |
                          (static_cast<std::uint32_t>(bytes[at + 1]) << 8U) |
                          (static_cast<std::uint32_t>(bytes[at + 2]) << 16U) |
                          (static_cast<std::uint32_t>(bytes[at + 3]) << 24U);
  return static_cast<std::int32_t>(v);
}

// Inverse of ReadInt32: writes the four bytes of `value` into out[0..3], low byte first.
void WriteInt32(std::uint8_t* out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8U);
  out[2] = static_cast<std::uint8_t>(v >> 16U);
  out[3] = static_cast<std::uint8_t>(v >> 24U);
}

// True when `size` bytes from `offset` lie in a file of `fileSize` bytes.
bool BlockFits(std::int64_t offset, std::int64_t size, std::int64_t fileSize) {
  // Comparing size against fileSize − offset, rather than offset + size against fileSize, keeps
  // the sum from overflowing. A zero-size block at offset == fileSize fits.
  return offset >= 0 && size >= 0 && offset <= fileSize && size <= fileSize - offset;
}

// Sets `error` and returns false, so each check can end with `return Fail(...)`.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

std::string ShortFileText(std::int64_t fileSize) {
  return "the file is " + GroupedNumber(fileSize) + " bytes, shorter than a TNT header (" +
         std::to_string(TntHeaderSize) + " bytes)";
}

// Why a block does not lie in the file: where it would lie, and where the file ends.
std::string BlockOutsideText(std::string_view block, std::int64_t offset, std::int64_t size,
                             std::int64_t fileSize) {
  if (offset < 0) {
    return std::string(block) + " would start at byte " + GroupedNumber(offset) +
           ", before the start of the file";
  }
  return std::string(block) + " would run from byte " + GroupedNumber(offset) + " to byte " +
         GroupedNumber(offset + size) + ", past the end of the file at byte " +
         GroupedNumber(fileSize);
}

// The first block of a map that does not lie in the file, as a reason; empty
// when all do.
std::string FirstBlockOutside(const TntHeader& h, std::int64_t cells, std::int64_t fileSize) {
  struct Block {
    std::string_view Name;
    std::int64_t Offset;
    std::int64_t Size;
    bool Needed;
  };
  // These products stay well inside int64 because ReadTntMap limits both counts to 32768 before
  // calling this.
  const std::int64_t graphicsSize = TileGraphicSize * h.TileCount;
  const std::int64_t namesSize = FeatureNameRecordSize * h.FeatureNameCount;
  // The order sets which reason is reported when several blocks fall outside. Map data is one
  // 2-byte index per 2 × 2 cells, so cells / 2 bytes; attributes take 4 bytes per cell; the
  // minimap has 8 bytes of width and height before its pixels. Empty graphics or name blocks are
  // not checked, so their offsets may hold any value.
  const std::array<Block, 5> blocks{{
      {"the map data", h.MapDataOffset, cells / 2, true},
      {"the tile attributes", h.AttributeOffset, cells * 4, true},
      {"the tile graphics", h.TileGraphicsOffset, graphicsSize, graphicsSize > 0},
      {"the feature names", h.FeatureNameOffset, namesSize, namesSize > 0},
      {"the minimap", h.MinimapOffset, 8 + MinimapPixelCount, true},
  }};
  for (const Block& b : blocks) {
    if (b.Needed && !BlockFits(b.Offset, b.Size, fileSize)) {
      return BlockOutsideText(b.Name, b.Offset, b.Size, fileSize);
    }
  }
  return {};
}

}  // namespace

// Each field sits at a fixed byte offset. The three Unknown runs are copied raw, so
// SerializeTntHeader gives back the same 64 bytes. `bytes` must hold at least 64, as nothing is
// bounds-checked.
TntHeader ParseTntHeader(std::span<const std::uint8_t> bytes) {
  TntHeader h;
  std::copy_n(bytes.begin(), 4, h.Unknown0.begin());
  h.Width = ReadInt32(bytes, 4);
  h.Height = ReadInt32(bytes, 8);
  h.MapDataOffset = ReadInt32(bytes, 12);
  h.AttributeOffset = ReadInt32(bytes, 16);
  h.TileGraphicsOffset = ReadInt32(bytes, 20);
  h.TileCount = ReadInt32(bytes, 24);
  h.FeatureNameCount = ReadInt32(bytes, 28);
  h.FeatureNameOffset = ReadInt32(bytes, 32);
  std::copy_n(bytes.begin() + 36, 4, h.Unknown36.begin());
  h.MinimapOffset = ReadInt32(bytes, 40);
  std::copy_n(bytes.begin() + 44, 20, h.Unknown44.begin());
  return h;
}

std::array<std::uint8_t, TntHeaderSize> SerializeTntHeader(const TntHeader& h) {
  // Zero-filled, though all 64 bytes are overwritten below: 4 + 8 × 4 + 4 + 4 + 20.
  std::array<std::uint8_t, TntHeaderSize> out{};
  std::copy(h.Unknown0.begin(), h.Unknown0.end(), out.begin());
  WriteInt32(&out[4], h.Width);
  WriteInt32(&out[8], h.Height);
  WriteInt32(&out[12], h.MapDataOffset);
  WriteInt32(&out[16], h.AttributeOffset);
  WriteInt32(&out[20], h.TileGraphicsOffset);
  WriteInt32(&out[24], h.TileCount);
  WriteInt32(&out[28], h.FeatureNameCount);
  WriteInt32(&out[32], h.FeatureNameOffset);
  std::copy(h.Unknown36.begin(), h.Unknown36.end(), out.begin() + 36);
  WriteInt32(&out[40], h.MinimapOffset);
  std::copy(h.Unknown44.begin(), h.Unknown44.end(), out.begin() + 44);
  return out;
}

bool ReadTntMap(std::span<const std::uint8_t> file, TntMap& map, std::string& error) {
  const auto fileSize = static_cast<std::int64_t>(file.size());
  // Each check relies on the ones before it; the header must be present before any of its fields
  // are trusted.
  if (fileSize < TntHeaderSize) {
    return Fail(error, ShortFileText(fileSize));
  }
  const TntHeader h = ParseTntHeader(file);
  // Even sizes are required because MapData holds one entry per 2 × 2 cells.
  if (h.Width <= 0 || h.Height <= 0 || h.Width % 2 != 0 || h.Height % 2 != 0) {
    return Fail(error, "the map size " + std::to_string(h.Width) + " x " +
                           std::to_string(h.Height) + " is not positive and even");
  }
  if (h.TileCount < 0 || h.TileCount > MaxTileCount) {
    return Fail(error, "the tile graphic count " + std::to_string(h.TileCount) +
                           " is out of range (0 to " + std::to_string(MaxTileCount) + ")");
  }
  if (h.FeatureNameCount < 0 || h.FeatureNameCount > MaxFeatureNameCount) {
    return Fail(error, "the feature name count " + std::to_string(h.FeatureNameCount) +
                           " is out of range (0 to " + std::to_string(MaxFeatureNameCount) + ")");
  }
  const std::int64_t cells = static_cast<std::int64_t>(h.Width) * h.Height;
  if (cells > fileSize) {  // also keeps the block sizes below from overflowing
    return Fail(error, "the map of " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                           " cells is larger than the file of " + GroupedNumber(fileSize) +
                           " bytes");
  }
  // The raw pointer reads below check no bounds themselves, so they happen only after every block
  // is known to lie in the file.
  if (std::string outside = FirstBlockOutside(h, cells, fileSize); !outside.empty()) {
    return Fail(error, std::move(outside));
  }
  const std::int64_t attributeSize = cells * 4;

  // The map is built in a local and moved into `map` at the end, so `map` is untouched when any
  // check fails.
  TntMap m;
  m.Header = h;
  const std::uint8_t* base = file.data();

  // One entry per 2 × 2 cells. A 4 × 2 map has 8 cells and 2 entries, read from 4 bytes, which are
  // the cells / 2 checked above.
  m.MapData.resize(static_cast<std::size_t>(cells / 4));
  const std::uint8_t* p = base + h.MapDataOffset;
  for (std::size_t i = 0; i < m.MapData.size(); ++i) {
    m.MapData[i] = static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8U));
  }

  m.Attributes.assign(base + h.AttributeOffset, base + h.AttributeOffset + attributeSize);

  m.TileGraphics.resize(static_cast<std::size_t>(h.TileCount));
  for (std::int64_t t = 0; t < h.TileCount; ++t) {
    // Graphic t lies TileGraphicSize × t bytes past the block start; with t at most 32768, the
    // offset stays well inside int64.
    std::memcpy(m.TileGraphics[static_cast<std::size_t>(t)].data(),
                base + h.TileGraphicsOffset + t * TileGraphicSize, TileGraphicSize);
  }

  m.FeatureNames.resize(static_cast<std::size_t>(h.FeatureNameCount));
  for (std::int64_t n = 0; n < h.FeatureNameCount; ++n) {
    // Each record is a 4-byte number followed by FeatureNameLength name bytes, 132 bytes in all.
    const std::int64_t at = h.FeatureNameOffset + n * FeatureNameRecordSize;
    FeatureNameRecord& r = m.FeatureNames[static_cast<std::size_t>(n)];
    r.Number = ReadInt32(file, static_cast<std::size_t>(at));
    std::memcpy(r.Name.data(), base + at + 4, FeatureNameLength);
  }

  // The width and height come before a fixed MinimapPixelCount of pixels, whatever those two
  // values say.
  m.MinimapWidth = ReadInt32(file, static_cast<std::size_t>(h.MinimapOffset));
  m.MinimapHeight = ReadInt32(file, static_cast<std::size_t>(h.MinimapOffset) + 4);
  const std::uint8_t* pixels = base + h.MinimapOffset + 8;
  m.MinimapPixels.assign(pixels, pixels + MinimapPixelCount);

  map = std::move(m);
  return true;
}

std::vector<std::uint8_t> WriteTntMap(const TntMap& map) {
  // Width, Height and the Unknown fields come from map.Header unchanged; the counts and offsets
  // are replaced below.
  TntHeader h = map.Header;
  const auto mapDataSize = static_cast<std::int64_t>(map.MapData.size()) * 2;
  const auto attributeSize = static_cast<std::int64_t>(map.Attributes.size());
  const auto graphicsSize = static_cast<std::int64_t>(map.TileGraphics.size()) * TileGraphicSize;
  const auto namesSize = static_cast<std::int64_t>(map.FeatureNames.size()) * FeatureNameRecordSize;
  h.TileCount = static_cast<std::int32_t>(map.TileGraphics.size());
  h.FeatureNameCount = static_cast<std::int32_t>(map.FeatureNames.size());
  // The blocks are packed with no gaps. For 2 MapData entries, 32 attribute bytes and no graphics
  // or names: AttributeOffset is 68, TileGraphicsOffset and FeatureNameOffset are 100, the minimap
  // is at 100, and the file is 100 + 8 + 63504 = 63612 bytes.
  h.MapDataOffset = static_cast<std::int32_t>(TntHeaderSize);
  h.AttributeOffset = static_cast<std::int32_t>(TntHeaderSize + mapDataSize);
  h.TileGraphicsOffset = static_cast<std::int32_t>(h.AttributeOffset + attributeSize);
  h.FeatureNameOffset = static_cast<std::int32_t>(h.TileGraphicsOffset + graphicsSize);
  // Summed in int64. The minimap end exceeds every earlier offset, so the one check below covers
  // them all.
  const std::int64_t minimapOffset =
      TntHeaderSize + mapDataSize + attributeSize + graphicsSize + namesSize;
  if (minimapOffset + 8 + MinimapPixelCount > INT32_MAX) {
    return {};  // offsets would not fit the header's int32 fields
  }
  h.MinimapOffset = static_cast<std::int32_t>(minimapOffset);

  std::vector<std::uint8_t> out;
  // Reserved at the exact final length, which the resize at the end fixes.
  out.reserve(
      static_cast<std::size_t>(static_cast<std::int64_t>(h.MinimapOffset) + 8 + MinimapPixelCount));
  const auto header = SerializeTntHeader(h);
  out.insert(out.end(), header.begin(), header.end());
  // Each entry is written low byte first, as ReadTntMap reads it.
  for (const std::uint16_t v : map.MapData) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8U));
  }
  out.insert(out.end(), map.Attributes.begin(), map.Attributes.end());
  for (const TileGraphic& g : map.TileGraphics) {
    out.insert(out.end(), g.begin(), g.end());
  }
  // A scratch buffer reused for every int32 written below.
  std::array<std::uint8_t, 4> four{};
  for (const FeatureNameRecord& r : map.FeatureNames) {
    WriteInt32(four.data(), r.Number);
    out.insert(out.end(), four.begin(), four.end());
    out.insert(out.end(), r.Name.begin(), r.Name.end());
  }
  WriteInt32(four.data(), map.MinimapWidth);
  out.insert(out.end(), four.begin(), four.end());
  WriteInt32(four.data(), map.MinimapHeight);
  out.insert(out.end(), four.begin(), four.end());
  // A MinimapPixels longer than MinimapPixelCount is cut by the resize below.
  out.insert(out.end(), map.MinimapPixels.begin(), map.MinimapPixels.end());
  // A minimap shorter than its fixed size is padded, so the file always ends
  // where its header says.
  out.resize(
      static_cast<std::size_t>(static_cast<std::int64_t>(h.MinimapOffset) + 8 + MinimapPixelCount),
      0);
  return out;
}

bool ReadTntHeights(FileReader& file, TntHeights& heights, std::string& error) {
  const auto fileSize = static_cast<std::int64_t>(file.Size());
  // The same first check as ReadTntMap, but the header is fetched through the reader instead of
  // indexed in memory.
  if (fileSize < TntHeaderSize) {
    return Fail(error, ShortFileText(fileSize));
  }
  std::array<std::uint8_t, TntHeaderSize> head{};
  // On a failed read, `error` is left as the reader set it.
  if (!file.ReadAt(0, head, error)) {
    return false;
  }
  const TntHeader h = ParseTntHeader(head);
  // Only positivity is checked. Odd sizes, the counts and the other blocks are not looked at,
  // since only the attribute block is read.
  if (h.Width <= 0 || h.Height <= 0) {
    return Fail(error, "the map size " + std::to_string(h.Width) + " x " +
                           std::to_string(h.Height) + " is not positive");
  }
  const std::int64_t cells = static_cast<std::int64_t>(h.Width) * h.Height;
  // Bounding cells by the file size keeps cells × 4 from overflowing.
  if (cells > fileSize) {
    return Fail(error, "the map of " + std::to_string(h.Width) + " x " + std::to_string(h.Height) +
                           " cells is larger than the file of " + GroupedNumber(fileSize) +
                           " bytes");
  }
  if (!BlockFits(h.AttributeOffset, cells * 4, fileSize)) {
    return Fail(error,
                BlockOutsideText("the tile attributes", h.AttributeOffset, cells * 4, fileSize));
  }
  TntHeights out;
  out.Width = h.Width;
  out.Height = h.Height;
  // The attributes are read a piece at a time into a buffer that stays in
  // the cache, and the height byte of each cell taken from it: the file is
  // never held whole, nothing but the attribute block is read, and every
  // page of the heights is touched once, by its heights.
  const auto total = static_cast<std::size_t>(cells);
  ReserveLargeBytes(out.Cells, total);
  // 2^18 = 262144 cells a piece, giving a 1 MiB read buffer and a 256 KiB height buffer; both
  // shrink to the map's size for smaller maps.
  constexpr std::size_t kPieceCells = std::size_t{1} << 18;
  std::vector<std::uint8_t> piece(4 * std::min(kPieceCells, total));
  std::vector<std::uint8_t> taken(std::min(kPieceCells, total));
  while (out.Cells.size() < total) {
    const std::size_t done = out.Cells.size();
    const std::size_t n = std::min(kPieceCells, total - done);
    // A piece starts at AttributeOffset + 4 × the cells done; BlockFits has already shown the
    // offset is non-negative, so the unsigned conversion keeps its value.
    if (!file.ReadAt(static_cast<std::uint64_t>(h.AttributeOffset) + 4 * done,
                     std::span<std::uint8_t>(piece.data(), 4 * n), error)) {
      return false;
    }
    const std::uint8_t* __restrict from = piece.data();
    std::uint8_t* __restrict to = taken.data();
    for (std::size_t i = 0; i < n; ++i) {
      // Byte 0 of each 4-byte attribute is the height.
      to[i] = from[4 * i];
    }
    // Only the first n bytes of `taken` are appended, because the last piece can be shorter.
    out.Cells.insert(out.Cells.end(), taken.begin(),
                     taken.begin() + static_cast<std::ptrdiff_t>(n));
  }
  // `heights` changes only on success.
  heights = std::move(out);
  return true;
}

bool ReadTntHeights(std::span<const std::uint8_t> file, TntHeights& heights, std::string& error) {
  // Gives the same checks and result as the FileReader overload, over bytes already in memory.
  MemoryReader reader(file);
  return ReadTntHeights(reader, heights, error);
}

std::string FeatureNameText(const FeatureNameRecord& record) {
  const auto* const end = std::find(record.Name.begin(), record.Name.end(), std::uint8_t{0});
  return {record.Name.begin(), end};
}

FeatureNameRecord MakeFeatureNameRecord(std::string_view name) {
  FeatureNameRecord r;
  // Longer names are cut to 128 bytes. A name of exactly 128 bytes has no zero byte, which
  // FeatureNameText accepts. The rest of Name stays zero from its initializer, and Number stays 0.
  const std::size_t n = std::min<std::size_t>(name.size(), FeatureNameLength);
  std::memcpy(r.Name.data(), name.data(), n);
  return r;
}

}  // namespace stmk
