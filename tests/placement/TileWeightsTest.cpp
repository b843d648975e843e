#include <gtest/gtest.h>

#include <random>

#include "placement/RunContext.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"
#include "placement/fast/FastStages.h"
#include "support/ScriptedHost.h"

namespace stmk {
namespace {

Heightmap Map(int h, int w, std::vector<std::uint8_t> cells) {
  Heightmap map;
  map.Loaded = 1;
  map.Height = h;
  map.Width = w;
  map.Cells = std::move(cells);
  return map;
}

TEST(TileMeasures, HeightAndSlopeOfTwoByTwoBlocks) {
  struct Case {
    std::vector<std::uint8_t> cells;  // a b / e f
    int height, slope;
  };
  for (const Case& c : std::vector<Case>{
           {{10, 11, 10, 11}, 10, 1},       // 10.5 rounds to even 10
           {{10, 20, 10, 10}, 12, 10},      // 12.5 to 12; |b - e| = 10 only gives 7
           {{10, 12, 11, 12}, 11, 2},       // 11.25
           {{0, 100, 100, 201}, 100, 142},  // 100.25; diagonal 201·0.7071 + 0.5 = 142.6
           {{13, 14, 14, 13}, 14, 1},       // 13.5 rounds to even 14
           {{100, 100, 100, 0}, 75, 100},
       }) {
    const Heightmap map = Map(2, 2, c.cells);
    EXPECT_EQ(TileHeight(map, 0, 0), c.height) << int(c.cells[1]);
    EXPECT_EQ(TileSlope(map, 0, 0), c.slope) << int(c.cells[1]);
  }
}

TEST(TileMeasures, LastColumnAndLastRowUseTheCellsThatExist) {
  // 2 rows × 3 columns:  10 20 31
  //                      40 50 60
  const Heightmap map = Map(2, 3, {10, 20, 31, 40, 50, 60});
  EXPECT_EQ(TileHeight(map, 0, 2), 46);  // (31 + 60) / 2 = 45.5 -> 46
  EXPECT_EQ(TileSlope(map, 0, 2), 29);   // |a - e| only
  EXPECT_EQ(TileHeight(map, 1, 0), 45);  // (40 + 50) / 2
  EXPECT_EQ(TileSlope(map, 1, 0), 10);   // |a - b| only
  EXPECT_EQ(TileHeight(map, 1, 2), 60);  // the corner: its own cell
  EXPECT_EQ(TileSlope(map, 1, 2), 0);
}

TEST(TileWeights, RangeBoundsWithAndWithoutFades) {
  HeightRange none;
  EXPECT_EQ(HeightRangeWeight(none, 0), 1.0);
  EXPECT_EQ(HeightRangeWeight(none, 255), 1.0);

  HeightRange upTo40{0, 0, 0, 0, 1, 40, 0, 0};
  EXPECT_EQ(HeightRangeWeight(upTo40, 40), 1.0);
  EXPECT_EQ(HeightRangeWeight(upTo40, 41), 0.0);
  upTo40.HeightMaxFadeInset = 10;
  EXPECT_EQ(HeightRangeWeight(upTo40, 40), 0.0);
  EXPECT_EQ(HeightRangeWeight(upTo40, 30), 1.0);
  EXPECT_DOUBLE_EQ(HeightRangeWeight(upTo40, 35), 0.5);

  // Both bounds: the smaller weight; an inset wider than the bound stays defined.
  const SlopeRange band{1, 10, 4, 0, 1, 20, 30, 0};
  EXPECT_EQ(SlopeRangeWeight(band, 9), 0.0);
  EXPECT_DOUBLE_EQ(SlopeRangeWeight(band, 12), std::min(0.5, 1 - 22.0 / 30));
  EXPECT_EQ(SlopeRangeWeight(band, 21), 0.0);
}

}  // namespace
}  // namespace stmk

namespace stmk {
namespace {

// The fast engine measures whole blocks through the shortcut; both must agree
// on every rounding of the mean and of the diagonal steps.
TEST(TileMeasures, WholeBlockShortcutAgreesWithTheGeneralMeasure) {
  std::mt19937 gen(5);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto check = [](std::uint8_t a, std::uint8_t b, std::uint8_t e, std::uint8_t f) {
    const std::uint8_t top[2] = {a, b};
    const std::uint8_t bottom[2] = {e, f};
    const BlockMeasure general = MeasureBlock(top, bottom, true);
    const BlockMeasure shortcut = MeasureFullBlock(top, bottom, MakeDiagonalSteps());
    ASSERT_EQ(general.Height, shortcut.Height) << +a << " " << +b << " " << +e << " " << +f;
    ASSERT_EQ(general.Slope, shortcut.Slope) << +a << " " << +b << " " << +e << " " << +f;
  };
  for (int s = 0; s < 256; ++s) {
    check(static_cast<std::uint8_t>(s), 0, 0, 0);  // every diagonal step
    check(0, static_cast<std::uint8_t>(s), 0, 0);
    check(static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s / 2), 1, 2);  // means
  }
  for (int k = 0; k < 100000; ++k) {
    check(static_cast<std::uint8_t>(byte(gen)), static_cast<std::uint8_t>(byte(gen)),
          static_cast<std::uint8_t>(byte(gen)), static_cast<std::uint8_t>(byte(gen)));
  }
}

TEST(TileMeasures, RowsMeasuredTogetherAgreeWithEachTile) {
  // Blocks whose diagonal step decides the slope, one for every step, then
  // random cells; areas that end at the map's last column and row, and one
  // inside it, on one thread and on two.
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> byte(0, 255);
  Profile p;
  p.Heightmap = Map(9, 2 * 256 + 40, {});
  p.Heightmap.Cells.resize(static_cast<std::size_t>(p.Heightmap.Height) * p.Heightmap.Width);
  for (auto& cell : p.Heightmap.Cells) {
    cell = static_cast<std::uint8_t>(byte(gen));
  }
  const int w = p.Heightmap.Width;
  for (int x = 0; x < 256; ++x) {  // a = 0, b = x / 2, e = (x + 1) / 2, f = x
    p.Heightmap.Cells[static_cast<std::size_t>(2 * x)] = 0;
    p.Heightmap.Cells[static_cast<std::size_t>(2 * x + 1)] = static_cast<std::uint8_t>(x / 2);
    p.Heightmap.Cells[static_cast<std::size_t>(w + 2 * x)] = static_cast<std::uint8_t>((x + 1) / 2);
    p.Heightmap.Cells[static_cast<std::size_t>(w + 2 * x + 1)] = static_cast<std::uint8_t>(x);
  }
  struct Area {
    std::int32_t height, width;
    std::int16_t top, left;
  };
  for (const Area a : {Area{9, w, 0, 0}, Area{6, w - 7, 3, 7}, Area{5, 100, 1, 3}}) {
    for (const int threads : {1, 2}) {
      p.Area = {a.height, a.width, a.top, a.left, 1};
      const auto tiles = static_cast<std::size_t>(a.height) * static_cast<std::size_t>(a.width);
      std::vector<std::uint8_t> heights(tiles);
      std::vector<std::uint8_t> slopes(tiles);
      test::ScriptedHost host;
      Random random(1);
      RunState state = RunState::Running;
      RunControl control(host, state);
      RunContext run{p, host, random, control, FastEngine(), threads};
      fast::MeasureTiles(run, heights.data(), slopes.data());
      for (int i = 0; i < a.height; ++i) {
        for (int j = 0; j < a.width; ++j) {
          const std::size_t t = static_cast<std::size_t>(i) * a.width + j;
          ASSERT_EQ(heights[t], TileHeight(p.Heightmap, i + a.top, j + a.left)) << i << ", " << j;
          ASSERT_EQ(slopes[t], TileSlope(p.Heightmap, i + a.top, j + a.left)) << i << ", " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace stmk
