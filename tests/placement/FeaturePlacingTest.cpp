/*
 * Tests how many features a group gets, and PlaceGroupFeatures on a 30 x 40 area. First a random
 * phase draws tiles and gives up after a run of misses. Then a list phase picks from a list of the
 * valid tiles. The group's own restriction pads each placed feature by clearing nearby valid
 * tiles. The Placing fixture holds one group with three names and 5 features, and a valid grid of
 * all zeros that each test fills.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "PlacementFixtures.h"
#include "placement/FeaturePlacing.h"
#include "placement/RunContext.h"

namespace stmk::test {
namespace {

TEST(FeatureCount, RatioRoundsHalfUpAmountIsTakenAsIs) {
  struct Case {
    std::uint8_t type;
    std::int32_t ratio, amount;
    std::int64_t valid, expected;
  };
  // With type 0 the ratio is a share of valid tiles where 100000 means all: 999 · 0.5 = 499.5
  // rounds to 500, and 3 · 50000 / 100000 = 1.5 rounds to 2. Type 1 takes the amount as it is, and
  // an unknown type 7 gives 0.
  for (const Case& c : std::vector<Case>{{0, 50000, 0, 999, 500},
                                         {0, 50000, 0, 1001, 501},
                                         {0, 1, 0, 1000, 0},
                                         {0, 100000, 0, 4096, 4096},
                                         {0, 3, 0, 50000, 2},  // 1.5 rounds up
                                         {1, 0, 9999999, 10, 9999999},
                                         {7, 50000, 5, 100, 0}}) {
    EXPECT_EQ(FeatureCountFor(c.type, c.ratio, c.amount, c.valid), c.expected)
        << int(c.type) << " " << c.ratio << " " << c.valid;
  }
}

class Placing : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_.Area.Height = 30;
    profile_.Area.Width = 40;
    profile_.Groups.push_back(PlainGroup("g", {"a", "b", "c"}, 5));
    SizeRestrictions(profile_);
    valid_.assign(30 * 40, 0);
  }
  // Every call reseeds, starts a new running control and fresh grids. valid_ is passed in and
  // changed by the placement.
  void Place(std::uint64_t seed) {
    random_.Reseed(seed);
    RunState state = RunState::Running;
    RunControl control(host_, state);
    RunContext run{profile_, host_, random_, control, FastEngine()};
    PlacingGrids grids;
    PlaceGroupFeatures(run, 0, valid_, grids);
  }
  // Row-major index into the 40-wide area.
  void SetValid(int i, int j) { valid_[static_cast<std::size_t>(i * 40 + j)] = 1; }

  Profile profile_;
  ScriptedHost host_;
  Random random_{0};
  Grid<std::uint8_t> valid_;
};

TEST_F(Placing, RandomPhaseGivesUpAtThe1600thMissInARow) {
  Place(11);  // no valid tile at all
  EXPECT_TRUE(profile_.PlacedFeatures.empty());
  Random expected(11);
  // Each missed attempt takes two draws, so after 1600 misses exactly 3200 draws must be used up.
  for (int k = 0; k < 2 * 1600; ++k) expected.Next();
  EXPECT_EQ(random_.Next(), expected.Next());
  ASSERT_EQ(host_.Entries.size(), 2U);
  EXPECT_EQ(host_.Entries[0],
            "  => Cycling features to place [5]\r\n    => Selecting random tile\r\n"
            "      => If tile is valid\r\n"
            "        => Placing feature and invalidating group restricted tiles");
  // The second entry is the list phase, cycling all 30 · 40 = 1200 tiles.
  EXPECT_EQ(host_.Entries[1],
            "  => Cycling tiles [1200]\r\n    => If valid then adding to list of valid tiles.");
}

TEST_F(Placing, PaddingUsesEveryFarTileOnceThenTheListRunsDry) {
  // 16 px padding; the three valid tiles are far apart, so each takes one feature and is then
  // cleared.
  profile_.Groups[0].RestGroup[0] = MinDistance(16);
  SetValid(0, 0);
  SetValid(15, 20);
  SetValid(29, 39);
  Place(3);
  std::set<std::pair<int, int>> used;
  for (const PlacedFeature& f : profile_.PlacedFeatures) used.emplace(f.TileY, f.TileX);
  EXPECT_EQ(profile_.PlacedFeatureCount(), 3);
  EXPECT_EQ(used, (std::set<std::pair<int, int>>{{0, 0}, {15, 20}, {29, 39}}));
  EXPECT_EQ(std::count(valid_.begin(), valid_.end(), 1), 0);
}

TEST_F(Placing, ListPhaseKeepsPaddingAndEndsWithNoUsableTileLeft) {
  // Every tile valid, far more features than fit: padding must remove each
  // padded tile from the list exactly, leaving features at least 40 px apart
  // and no valid tile beyond their padding.
  profile_.Groups[0].DensityAmount = 100000;
  // Padding is a floored pixel radius: floor(16 · √d) ≥ 40 needs d ≥ 6.25 squared tiles. So tiles
  // two apart on a row (d = 4) are too close, while a step of (2, 2) (d = 8) is allowed.
  profile_.Groups[0].RestGroup[0] = MinDistance(40);
  int listPhases = 0;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    // Grid, placements and log are reset for each seed.
    std::fill(valid_.begin(), valid_.end(), 1);
    profile_.PlacedFeatures.clear();
    host_.Log.clear();
    Place(seed);
    listPhases += host_.Log.find("Selecting random tile from list") != std::string::npos;
    const auto& placed = profile_.PlacedFeatures;
    ASSERT_GT(placed.size(), 50U);
    for (std::size_t a = 0; a < placed.size(); ++a) {
      for (std::size_t b = a + 1; b < placed.size(); ++b) {
        const int dy = placed[a].TileY - placed[b].TileY;
        const int dx = placed[a].TileX - placed[b].TileX;
        ASSERT_GE(std::floor(16 * std::sqrt(dy * dy + dx * dx)), 40) << a << " " << b;
      }
    }
    for (int i = 0; i < 30; ++i) {
      for (int j = 0; j < 40; ++j) {
        bool covered = false;
        for (const PlacedFeature& f : placed) {
          const int dy = f.TileY - i;
          const int dx = f.TileX - j;
          // A tile counts as covered when it lies inside some feature's 40 px padding; each tile
          // must be covered.
          covered = covered || std::floor(16 * std::sqrt(dy * dy + dx * dx)) < 40;
        }
        ASSERT_TRUE(covered) << i << "," << j;
      }
    }
    EXPECT_EQ(std::count(valid_.begin(), valid_.end(), 1), 0);
  }
  EXPECT_GT(listPhases, 0);
}

TEST(ListPhase, SwapRemovalKeepsTheListExactlyTheValidTiles) {
  // A small valid block in a large area: the random phase soon misses 1600
  // times in a row and the list phase places most features.
  int listFeatures = 0;
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    Profile p;
    p.Area.Height = 300;
    p.Area.Width = 300;
    p.Groups.push_back(PlainGroup("g", {"a"}, 1000));
    SizeRestrictions(p);
    p.Groups[0].RestGroup[0] = MinDistance(24, 16, 1);
    // Only a 16 x 16 block, rows 100 to 115 and columns 50 to 65, is valid.
    Grid<std::uint8_t> valid(300 * 300, 0);
    for (int i = 100; i < 116; ++i) {
      for (int j = 50; j < 66; ++j) valid[static_cast<std::size_t>(i * 300 + j)] = 1;
    }
    const Grid<std::uint8_t> before = valid;
    ScriptedHost host;
    Random random(seed);
    RunState state = RunState::Running;
    RunControl control(host, state);
    RunContext run{p, host, random, control, FastEngine()};
    PlacingGrids grids;
    PlaceGroupFeatures(run, 0, valid, grids);
    const auto& placed = p.PlacedFeatures;
    for (std::size_t a = 0; a < placed.size(); ++a) {
      ASSERT_EQ(before[static_cast<std::size_t>(placed[a].TileY * 300 + placed[a].TileX)], 1);
      for (std::size_t b = a + 1; b < placed.size(); ++b) {
        const int dy = placed[a].TileY - placed[b].TileY;
        const int dx = placed[a].TileX - placed[b].TileX;
        ASSERT_GE(std::floor(16 * std::sqrt(dy * dy + dx * dx)), 24) << seed;
      }
    }
    EXPECT_EQ(std::count(valid.begin(), valid.end(), 1), 0) << seed;
    // Searching from offset 10 skips the random phase's header at the start of the log, so the
    // match belongs to the list phase. Skipping the prefix's 32 characters then reads how many
    // features that phase had to place.
    const auto at = host.Log.find("  => Cycling features to place [", 10);
    if (at != std::string::npos) {
      listFeatures += std::stoi(host.Log.substr(at + 32));
    }
  }
  EXPECT_GT(listFeatures, 100);
}

TEST_F(Placing, WithoutPaddingTilesAreReusedAndNamelessGroupsGetIndexMinusOne) {
  // With no names, FeatureIndex is -1; 10 features on two valid tiles means tiles are reused.
  profile_.Groups[0].Features.clear();
  profile_.Groups[0].DensityAmount = 10;
  profile_.Area.OffsetTop = 100;
  profile_.Area.OffsetLeft = 200;
  SetValid(3, 4);
  SetValid(20, 30);
  Place(5);
  ASSERT_EQ(profile_.PlacedFeatureCount(), 10);
  for (const PlacedFeature& f : profile_.PlacedFeatures) {
    EXPECT_EQ(f.FeatureIndex, -1);
    EXPECT_EQ(f.GroupIndex, 0);
    // Placed tiles are in map coordinates: area tile (3, 4) plus offsets (100, 200) gives (103,
    // 204).
    EXPECT_TRUE((f.TileY == 103 && f.TileX == 204) || (f.TileY == 120 && f.TileX == 230));
  }
}

TEST_F(Placing, FeatureNamesAreDrawnFromTheGroupsList) {
  std::fill(valid_.begin(), valid_.end(), 1);
  // 300 features on an all-valid area should draw each of the three names at least once.
  profile_.Groups[0].DensityAmount = 300;
  Place(8);
  std::set<int> names;
  for (const PlacedFeature& f : profile_.PlacedFeatures) names.insert(f.FeatureIndex);
  EXPECT_EQ(names, (std::set<int>{0, 1, 2}));
}

}  // namespace
}  // namespace stmk::test
