// Numeric cases of the group masks, run through both engines.

#include <gtest/gtest.h>

#include <string>

#include "PlacementFixtures.h"
#include "placement/GroupMask.h"
#include "placement/RunContext.h"
#include "placement/TileWeights.h"

namespace stmk::test {
namespace {

class GroupMaskTest : public ::testing::TestWithParam<EngineKind> {
 protected:
  /// The mask of group g for `p` as it stands (placed features included).
  std::vector<std::uint8_t> Mask(Profile& p, std::int32_t g) {
    Random random(99);
    RunState state = RunState::Running;
    RunControl control(host_, state);
    RunContext run{p, host_, random, control, EngineFor(GetParam())};
    TileWeights weights;
    if (p.Area.UseHeightmap == 1) {
      ComputeTileWeights(run, weights);
    }
    MaskGrids grids;
    BuildGroupMask(run, weights, g, grids);
    return {grids.Valid.begin(), grids.Valid.end()};
  }
  static bool At(const std::vector<std::uint8_t>& mask, const Profile& p, int i, int j) {
    return mask[static_cast<std::size_t>(i * p.Area.Width + j)] != 0;
  }
  static int Count(const std::vector<std::uint8_t>& mask) {
    return static_cast<int>(std::count(mask.begin(), mask.end(), std::uint8_t{1}));
  }

  ScriptedHost host_;
};

Profile OneGroup(int height, int width) {
  Profile p;
  p.Area.Height = height;
  p.Area.Width = width;
  p.Groups.push_back(PlainGroup("g", {"a"}, 1));
  SizeRestrictions(p);
  return p;
}

TEST_P(GroupMaskTest, EdgeDistanceIsLiftedByHalfTheCellHeight) {
  Profile p = OneGroup(6, 6);
  p.Heightmap = FlatHeightmap(20, 20, 0);
  p.Area.OffsetLeft = 5;
  p.Area.UseHeightmap = 1;
  Group& g = p.Groups[0];
  g.RestEdgeUseDistMin = 1;
  g.RestEdgeDistMin = 9;
  // Map row 1: top distance 24 - lift. Cell 30 lifts 15 (distance 9, kept),
  // cell 31 lifts 16 (distance 8, barred); row 0 lies 8 pixels from the top.
  p.Heightmap.Cells[static_cast<std::size_t>(1 * 20 + 5)] = 30;
  p.Heightmap.Cells[static_cast<std::size_t>(1 * 20 + 6)] = 31;
  const auto mask = Mask(p, 0);
  EXPECT_TRUE(At(mask, p, 1, 0));
  EXPECT_FALSE(At(mask, p, 1, 1));
  EXPECT_TRUE(At(mask, p, 1, 2));
  for (int j = 0; j < 6; ++j) EXPECT_FALSE(At(mask, p, 0, j));
  // The region ends 8 rows above the map's bottom: map row 11 is 8 px from it.
  Profile low = p;
  low.Area.OffsetTop = 8;
  const auto lowMask = Mask(low, 0);
  EXPECT_TRUE(At(lowMask, low, 2, 3));   // map row 10: 24 px
  EXPECT_FALSE(At(lowMask, low, 3, 3));  // map row 11: 8 px
  EXPECT_EQ(host_.Entries.back(),
            "  => Cycling tiles [36]\r\n    => Setting edge restricted tiles to invalid");
}

TEST_P(GroupMaskTest, LocationLiftMovesTheSourcePointUp) {
  for (auto [cell, keeps] : {std::pair<std::uint8_t, bool>{100, true}, {101, false}}) {
    Profile p = OneGroup(10, 10);
    p.Heightmap = FlatHeightmap(10, 10, 0);
    p.Heightmap.Cells[5 * 10 + 5] = cell;
    p.Locations.push_back({5, 5, 1});
    SizeRestrictions(p);
    p.Groups[0].RestLocation[0] = MaxDistance(34);
    const auto mask = Mask(p, 0);
    // Source at pixel row 80 - lift; tile (4, 5) is 64 - 80 + lift = lift - 16 away.
    EXPECT_EQ(At(mask, p, 4, 5), keeps) << int(cell);
    EXPECT_FALSE(At(mask, p, 5, 5));  // its own tile is 50 or 51 px below
    EXPECT_TRUE(At(mask, p, 2, 5));
  }
}

TEST_P(GroupMaskTest, PlacedFeaturesAreMappedBackByTheAreaOffsets) {
  Profile p = OneGroup(12, 12);
  p.Groups.push_back(PlainGroup("h", {"b"}, 1));
  SizeRestrictions(p);
  p.Area.OffsetTop = 5;
  p.Area.OffsetLeft = 7;
  p.PlacedFeatures.push_back({1, 0, 10, 10});
  p.Groups[0].RestGroup[1] = MinDistance(1);
  const auto mask = Mask(p, 0);
  EXPECT_FALSE(At(mask, p, 5, 3));
  EXPECT_EQ(Count(mask), 12 * 12 - 1);
  EXPECT_EQ(host_.Entries.back(),
            "  => Cycling placed features [1]\r\n"
            "    => Setting group restricted tiles to invalid.");
}

TEST_P(GroupMaskTest, MaximumZeroKeepsMembersOnlyMinimumOneKeepsOthersOnly) {
  Profile p = OneGroup(8, 8);
  p.Heightmap = FlatHeightmap(8, 8, 10);
  for (int r = 0; r < 8; ++r) {
    p.Heightmap.Cells[static_cast<std::size_t>(r * 8 + 3)] = 200;
    p.Heightmap.Cells[static_cast<std::size_t>(r * 8 + 4)] = 200;
  }
  p.Area.UseHeightmap = 1;
  p.HeightRanges.push_back(
      {1, 150, 0, 0, 0, 0, 0, 0});  // from 150: only column 3 (2 and 4 average 105)
  SizeRestrictions(p);
  p.Groups[0].RestHeight[0] = MaxDistance(0);
  auto mask = Mask(p, 0);
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) EXPECT_EQ(At(mask, p, i, j), j == 3) << i << "," << j;
  }
  p.Groups[0].RestHeight[0] = MinDistance(1);
  mask = Mask(p, 0);
  for (int j = 0; j < 8; ++j) EXPECT_EQ(At(mask, p, 0, j), j != 3) << j;
}

TEST_P(GroupMaskTest, NegativeInsetScansOnlyItsShorterRadius) {
  // Minimum 48 px with inset -32: the scan radius is 16 px, so a tile 32 px
  // from the source stays usable although 32 < 48.
  Profile p = OneGroup(9, 9);
  p.Groups.push_back(PlainGroup("h", {"b"}, 1));
  SizeRestrictions(p);
  p.PlacedFeatures.push_back({1, 0, 4, 4});
  p.Groups[0].RestGroup[1] = MinDistance(48, -32);
  const auto mask = Mask(p, 0);
  EXPECT_FALSE(At(mask, p, 4, 4));
  EXPECT_FALSE(At(mask, p, 3, 4));
  EXPECT_TRUE(At(mask, p, 2, 4));
  EXPECT_EQ(Count(mask), 81 - 5);
}

TEST_P(GroupMaskTest, MaximumOfAGroupWithoutFeaturesImposesNothing) {
  Profile p = OneGroup(9, 9);
  p.Groups.push_back(PlainGroup("h", {"b"}, 1));
  p.Groups.push_back(PlainGroup("k", {"c"}, 1));
  SizeRestrictions(p);
  p.PlacedFeatures.push_back({1, 0, 4, 4});
  p.Groups[0].RestGroup[2] = MaxDistance(16);  // group 2 has placed nothing
  EXPECT_EQ(Count(Mask(p, 0)), 81);
  // Two groups with maxima: near a feature of either suffices.
  p.PlacedFeatures.push_back({2, 0, 0, 0});
  p.Groups[0].RestGroup[1] = MaxDistance(16);
  const auto mask = Mask(p, 0);
  EXPECT_EQ(Count(mask), 5 + 3);
  EXPECT_TRUE(At(mask, p, 0, 1));
  EXPECT_TRUE(At(mask, p, 4, 5));
}

TEST_P(GroupMaskTest, WithoutHeightmapOnlyGroupAndLocationStagesRun) {
  Profile p = OneGroup(5, 5);
  p.HeightRanges.push_back({});
  p.Locations.push_back({2, 2, 0});
  p.Groups.push_back(PlainGroup("h", {"b"}, 1));
  SizeRestrictions(p);
  p.Groups[0].RestEdgeUseDistMin = 1;
  p.Groups[0].RestEdgeDistMin = 1000;
  p.PlacedFeatures.push_back({1, 0, 0, 0});
  Mask(p, 0);
  ASSERT_EQ(host_.Entries.size(), 2U);
  EXPECT_EQ(host_.Entries[1],
            "  => Cycling locations [1]\r\n    => Setting location restricted tiles to invalid.");
}

INSTANTIATE_TEST_SUITE_P(BothEngines, GroupMaskTest,
                         ::testing::Values(EngineKind::Fast, EngineKind::Reference),
                         [](const auto& info) {
                           return info.param == EngineKind::Fast ? "Fast" : "Reference";
                         });

}  // namespace
}  // namespace stmk::test
