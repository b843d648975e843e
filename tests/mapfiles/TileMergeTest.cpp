#include <gtest/gtest.h>

#include <random>

#include "mapfiles/TileMerge.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

using test::Graphic;

TEST(TileMerge, CopyMovedIntoTheMergedSlotSurvivesOneMerge) {
  // A, B, A, A: the first A at slot 2 merges; the last A moves into slot 2
  // and is not compared again.
  const std::vector<TileGraphic> start = {Graphic('A'), Graphic('B'), Graphic('A'), Graphic('A')};
  for (const bool fast : {true, false}) {
    auto graphics = start;
    std::vector<std::uint16_t> mapData = {0, 1, 2, 3, 3, 2, 0x8000, 7};
    const std::int32_t merges = fast ? MergeIdenticalTileGraphics(graphics, mapData)
                                     : MergeIdenticalTileGraphicsLiteral(graphics, mapData);
    EXPECT_EQ(merges, 1);
    EXPECT_EQ(graphics, (std::vector<TileGraphic>{Graphic('A'), Graphic('B'), Graphic('A')}));
    EXPECT_EQ(mapData, (std::vector<std::uint16_t>{0, 1, 0, 2, 2, 0, 0x8000, 7}));
  }
}

TEST(TileMerge, GraphicsThatDifferInOneByteStaySeparate) {
  TileGraphic a = Graphic(5);
  TileGraphic b = a;
  b[1023] = 6;
  std::vector<TileGraphic> graphics = {a, b, a};
  std::vector<std::uint16_t> mapData = {2, 1, 0};
  EXPECT_EQ(MergeIdenticalTileGraphics(graphics, mapData), 1);
  EXPECT_EQ(graphics, (std::vector<TileGraphic>{a, b}));
  EXPECT_EQ(mapData, (std::vector<std::uint16_t>{0, 1, 0}));
}

// Random tile sets with few distinct graphics, so that chains of merges,
// moves of equal graphics into merged slots and merges at the last slot all
// occur; MapData also names slots past the end and special values.
TEST(TileMerge, FastMergeEqualsTheLiteralLoop) {
  struct Case {
    int tiles;
    int distinct;
    int entries;
  };
  const Case cases[] = {{0, 1, 4},      {1, 1, 4},       {2, 1, 8},    {5, 2, 20},
                        {17, 3, 64},    {40, 40, 50},    {64, 5, 300}, {200, 20, 900},
                        {257, 2, 1024}, {600, 150, 4000}};
  std::mt19937 rng(20261212);
  for (const Case& c : cases) {
    for (int round = 0; round < 5; ++round) {
      std::vector<TileGraphic> distinct;
      for (int d = 0; d < c.distinct; ++d) {
        TileGraphic g = Graphic(static_cast<std::uint8_t>(d));
        g[rng() % 1024] ^= static_cast<std::uint8_t>(1 + rng() % 255);
        distinct.push_back(g);
      }
      std::vector<TileGraphic> graphics;
      for (int t = 0; t < c.tiles; ++t) graphics.push_back(distinct[rng() % distinct.size()]);
      std::vector<std::uint16_t> mapData;
      for (int e = 0; e < c.entries; ++e) {
        const unsigned pick = rng() % 10;
        mapData.push_back(pick == 0   ? static_cast<std::uint16_t>(0x8000 + rng() % 0x8000)
                          : pick == 1 ? static_cast<std::uint16_t>(c.tiles + rng() % 5)
                                      : static_cast<std::uint16_t>(c.tiles ? rng() % c.tiles : 0));
      }
      auto literalGraphics = graphics;
      auto literalData = mapData;
      const std::int32_t expected = MergeIdenticalTileGraphicsLiteral(literalGraphics, literalData);
      const std::int32_t merges = MergeIdenticalTileGraphics(graphics, mapData);
      ASSERT_EQ(merges, expected) << c.tiles << "/" << c.distinct << " round " << round;
      ASSERT_EQ(graphics, literalGraphics) << c.tiles << "/" << c.distinct << " round " << round;
      ASSERT_EQ(mapData, literalData) << c.tiles << "/" << c.distinct << " round " << round;
    }
  }
}

}  // namespace
}  // namespace stmk
