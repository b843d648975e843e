/*
 * Tests reading and writing raw TNT maps. Blocks may sit anywhere in a source file, while
 * WriteTntMap emits header, map data, attributes, tile graphics, feature names and minimap back to
 * back from byte 64. Headers whose sizes, counts or offsets don't fit the file are refused with an
 * error text. Feature names are fixed 128-byte fields, and heights can be read from the header and
 * attributes alone.
 */
#include <gtest/gtest.h>

#include "mapfiles/TntMap.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

using test::Block;
using test::LayOut;
using test::MakeMap;

// Offsets of a written map follow from its sizes alone.
void ExpectFixedLayout(const std::vector<std::uint8_t>& bytes) {
  const TntHeader h = ParseTntHeader(bytes);
  // Computed in 64 bits so that large header sizes cannot overflow.
  const std::int64_t cells = static_cast<std::int64_t>(h.Width) * h.Height;
  EXPECT_EQ(h.MapDataOffset, 64);
  // One 16-bit MapData entry per 2 × 2 cells is half a byte per cell; after that come four
  // attribute bytes per cell.
  EXPECT_EQ(h.AttributeOffset, 64 + cells / 2);
  EXPECT_EQ(h.TileGraphicsOffset, h.AttributeOffset + 4 * cells);
  // Each tile graphic is 32 × 32 one-byte pixels, and each name record takes 132 bytes.
  EXPECT_EQ(h.FeatureNameOffset, h.TileGraphicsOffset + 1024 * h.TileCount);
  EXPECT_EQ(h.MinimapOffset, h.FeatureNameOffset + 132 * h.FeatureNameCount);
  // The minimap block is 8 bytes plus 63,504 pixel bytes.
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), h.MinimapOffset + 63512);
}

// The source puts the minimap first and spaces the blocks apart, so reading must follow the
// header's offsets, and writing must restore the default order.
TEST(TntMap, BlocksInAnyOrderWithGapsReadAndWriteBackInFixedOrder) {
  TntMap map = MakeMap(6, 4);
  map.MapData = {1, 0, 0x8001, 1, 0, 1};
  map.TileGraphics = {test::Graphic(1), test::Graphic(2)};
  test::AddName(map, "tree", 5);
  test::AddName(map, "rock", 9);
  test::SetValue(map, 2, 3, 1);
  const auto file = LayOut(
      map,
      {Block::Minimap, Block::TileGraphics, Block::FeatureNames, Block::MapData, Block::Attributes},
      13);

  TntMap read;
  std::string error;
  ASSERT_TRUE(ReadTntMap(file, read, error)) << error;
  EXPECT_EQ(read.MapData, map.MapData);
  EXPECT_EQ(read.Attributes, map.Attributes);
  EXPECT_EQ(read.TileGraphics, map.TileGraphics);
  EXPECT_EQ(read.FeatureNames, map.FeatureNames);
  EXPECT_EQ(read.MinimapWidth, 252);
  EXPECT_EQ(read.MinimapHeight, 187);
  EXPECT_EQ(read.MinimapPixels, map.MinimapPixels);

  const auto written = WriteTntMap(read);
  ExpectFixedLayout(written);
  // The fixed-order layout of the builder, without gaps, is the same file.
  EXPECT_EQ(written, LayOut(map));
  TntMap again;
  ASSERT_TRUE(ReadTntMap(written, again, error)) << error;
  EXPECT_EQ(again.Header.Unknown0, map.Header.Unknown0);
  EXPECT_EQ(again.Header.Unknown36, map.Header.Unknown36);
  EXPECT_EQ(again.Header.Unknown44, map.Header.Unknown44);
  EXPECT_EQ(again.Header.TileCount, 2);
  EXPECT_EQ(again.Header.FeatureNameCount, 2);
}

// 3,072 cells: the 768 map data entries (1,536 bytes) end at 1,600, and 12,288 attribute bytes end
// at 13,888.
TEST(TntMap, OffsetsOfA64By48Map) {
  TntMap map = MakeMap(64, 48);
  std::string error;
  TntMap read;
  ASSERT_TRUE(ReadTntMap(LayOut(map), read, error)) << error;
  EXPECT_EQ(read.MapData.size(), 768u);
  const TntHeader h = ParseTntHeader(WriteTntMap(read));
  EXPECT_EQ(h.AttributeOffset, 1600);
  EXPECT_EQ(h.TileGraphicsOffset, 13888);
}

TEST(TntMap, NoFeatureNamesMeansNoNameBytes) {
  TntMap map = MakeMap(2, 2);
  // The offset of an empty name block is never used, even when it lies.
  auto file = LayOut(map);
  auto header = ParseTntHeader(file);
  header.FeatureNameOffset = -5;
  const auto bytes = SerializeTntHeader(header);
  std::copy(bytes.begin(), bytes.end(), file.begin());
  TntMap read;
  std::string error;
  ASSERT_TRUE(ReadTntMap(file, read, error)) << error;
  EXPECT_TRUE(read.FeatureNames.empty());
  const auto written = WriteTntMap(read);
  const TntHeader h = ParseTntHeader(written);
  // With no names the name block is empty, so the minimap starts where names would have.
  EXPECT_EQ(h.MinimapOffset, h.FeatureNameOffset);
  ExpectFixedLayout(written);
}

// A name longer than 128 bytes keeps its first 128 and fills the field with no terminating zero. A
// shorter name is zero-padded, and reading stops at the first zero.
TEST(TntMap, NamesAreCutTo128BytesAndMayFillTheField) {
  const std::string full(128, 'x');
  FeatureNameRecord record = MakeFeatureNameRecord(full + "yz");
  EXPECT_EQ(record.Number, 0);
  EXPECT_EQ(FeatureNameText(record), full);  // no zero byte anywhere
  record = MakeFeatureNameRecord("oak");
  EXPECT_EQ(FeatureNameText(record), "oak");
  EXPECT_EQ(record.Name[3], 0);
  EXPECT_EQ(record.Name[127], 0);
  record.Name[5] = 'q';  // bytes after the first zero are not part of the name
  EXPECT_EQ(FeatureNameText(record), "oak");
}

// Each case breaks one header field of an otherwise good file, and every one must fail with a
// non-empty error.
TEST(TntMap, HeaderThatDoesNotDescribeTheFileIsRefused) {
  TntMap map = MakeMap(4, 4);
  test::AddName(map, "tree");
  const auto good = LayOut(map);
  const TntHeader base = ParseTntHeader(good);
  struct Case {
    const char* what;
    void (*change)(TntHeader&);
  };
  const Case cases[] = {
      {"zero width", [](TntHeader& h) { h.Width = 0; }},
      {"negative height", [](TntHeader& h) { h.Height = -4; }},
      {"odd width", [](TntHeader& h) { h.Width = 3; }},
      {"huge size", [](TntHeader& h) { h.Width = h.Height = 0x7FFFFFFE; }},
      {"negative tile count", [](TntHeader& h) { h.TileCount = -1; }},
      {"too many tiles", [](TntHeader& h) { h.TileCount = 32769; }},
      {"tiles past the end", [](TntHeader& h) { h.TileCount = 100; }},
      {"negative name count", [](TntHeader& h) { h.FeatureNameCount = -1; }},
      {"names past the end", [](TntHeader& h) { h.FeatureNameCount = 1000; }},
      {"map data offset past the end", [](TntHeader& h) { h.MapDataOffset = 0x7FFFFFF0; }},
      {"negative attribute offset", [](TntHeader& h) { h.AttributeOffset = -64; }},
      {"graphics offset past the end", [](TntHeader& h) { h.TileGraphicsOffset += 70000; }},
      {"name offset past the end", [](TntHeader& h) { h.FeatureNameOffset += 70000; }},
      {"minimap cut short", [](TntHeader& h) { h.MinimapOffset += 1; }},
  };
  for (const Case& c : cases) {
    TntHeader h = base;
    c.change(h);
    auto file = good;
    const auto bytes = SerializeTntHeader(h);
    std::copy(bytes.begin(), bytes.end(), file.begin());
    TntMap read;
    std::string error;
    EXPECT_FALSE(ReadTntMap(file, read, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Empty, one byte short of a header, and one byte short of the whole file.
  for (const std::size_t size : {std::size_t{0}, std::size_t{63}, good.size() - 1}) {
    const std::vector<std::uint8_t> truncated(good.begin(),
                                              good.begin() + static_cast<std::ptrdiff_t>(size));
    TntMap read;
    std::string error;
    EXPECT_FALSE(ReadTntMap(truncated, read, error)) << size;
  }
}

TEST(TntMap, HeightsAreTheFirstByteOfEveryAttribute) {
  TntMap map = MakeMap(4, 2);
  const auto file = LayOut(
      map,
      {Block::Attributes, Block::MapData, Block::TileGraphics, Block::FeatureNames, Block::Minimap},
      7);
  TntHeights heights;
  std::string error;
  ASSERT_TRUE(ReadTntHeights(file, heights, error)) << error;
  EXPECT_EQ(heights.Width, 4);
  EXPECT_EQ(heights.Height, 2);
  EXPECT_EQ(heights.Cells, (std::vector<std::uint8_t>{3, 10, 17, 24, 31, 38, 45, 52}));

  // Only the header and the attributes are needed.
  const TntHeader h = ParseTntHeader(file);
  // Eight cells of four attribute bytes end exactly at AttributeOffset + 32; one byte less fails.
  const std::vector<std::uint8_t> shortFile(file.begin(), file.begin() + h.AttributeOffset + 32);
  EXPECT_TRUE(ReadTntHeights(shortFile, heights, error));
  const std::vector<std::uint8_t> cut(file.begin(), file.begin() + h.AttributeOffset + 31);
  EXPECT_FALSE(ReadTntHeights(cut, heights, error));
}

}  // namespace
}  // namespace stmk
