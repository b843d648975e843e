#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapfiles/FeatureCheck.h"
#include "mapfiles/FeatureLibrary.h"
#include "model/ProfileOperations.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

FeatureLibrary Library(const std::string& text) {
  FeatureLibrary library;
  library.Take(ReadFeatureDefinitions(text, "lib.tdf").Features);
  return library;
}

// Two groups: 'Forest' with a known tree (2 × 2), a misspelt one, an implant
// order and a name only the map holds; 'Rocks' with a known rock (1 cell)
// and the misspelt name twice.
Profile NamesProfile() {
  Profile p;
  AddGroup(p, "Forest", 0);
  AddGroup(p, "Rocks", 1);
  for (const char* n : {"Tree1", "tre1", "VOID", "mapbush"}) AddFeature(p, 0, n);
  for (const char* n : {"rock", "tre1", "TRE1"}) AddFeature(p, 1, n);
  return p;
}

TEST(FeatureCheck, UnknownNamesAreThoseNeitherTheLibraryNorTheMapHolds) {
  const FeatureLibrary library =
      Library("[tree1]{footprintx=2;footprintz=2;}\n[rock]{}\n[B\xE4ume]{}\n");
  const KnownMapNames mapNames({"MapBush", "b\xC4ume"});
  EXPECT_TRUE(mapNames.Contains("mapbush"));
  EXPECT_TRUE(mapNames.Contains("B\xC3\xA4UME"));

  const Profile p = NamesProfile();
  EXPECT_EQ(FindUnknownFeatureNames(p, library, mapNames),
            (std::vector<UnknownFeatureName>{{0, 1, "tre1"}, {1, 1, "tre1"}}));
  // Without the map's names the bush is unknown too.
  EXPECT_EQ(FindUnknownFeatureNames(p, library, KnownMapNames()).size(), 3u);

  Profile placed = p;
  placed.PlacedFeatures = {{0, 0, 1, 1}, {0, 1, 2, 2}, {1, 2, 3, 3}, {0, 2, 4, 4}, {1, 9, 0, 0}};
  EXPECT_EQ(CountPlacedWithUnknownNames(placed, library, mapNames), 2);
}

TEST(FeatureCheck, ReadsTheNamesOfAMapsTable) {
  TntMap map = test::MakeMap(2, 2);
  test::AddName(map, "tree1");
  test::AddName(map, "B\xE4ume");
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ReadMapFeatureNames(test::LayOut(map), names, error)) << error;
  EXPECT_EQ(names, (std::vector<std::string>{"tree1", "B\xE4ume"}));
  EXPECT_FALSE(ReadMapFeatureNames(std::vector<std::uint8_t>(10, 0), names, error));
  EXPECT_FALSE(error.empty());
}

TEST(FeatureCheck, FootprintsOverlapOtherPlacedFeaturesAndMapFeatures) {
  const FeatureLibrary library = Library("[tree1]{footprintx=2;footprintz=3;}\n[rock]{}\n");
  Profile p = NamesProfile();
  // Tree1 covers rows 10-12, columns 20-21.
  EXPECT_EQ(FootprintAt(&library, "TREE1", 10, 20), (FootprintRect{10, 20, 3, 2}));
  EXPECT_EQ(FootprintAt(&library, "tre1", 10, 20), (FootprintRect{10, 20, 1, 1}));
  EXPECT_EQ(FootprintAt(nullptr, "tree1", 10, 20), (FootprintRect{10, 20, 1, 1}));
  p.PlacedFeatures = {
      {0, 0, 10, 20},  // 0: tree, overlapped by 1 and by the map's rock
      {1, 0, 12, 21},  // 1: rock on the tree's last cell
      {1, 0, 13, 21},  // 2: rock just below the tree: free
      {0, 2, 10, 20},  // 3: VOID takes no cells
      {0, 0, 0, 0},    // 4: tree far away, touching nothing
      {0, 0, 5, 5},    // 5: tree on the map's second rock's cell (its own corner)
  };
  const std::vector<MapFeature> map = {{11, 20, "ROCK"}, {5, 5, "rock"}, {30, 30, "tree1"}};
  EXPECT_EQ(FindFootprintOverlaps(p, &library, map),
            (std::vector<FootprintOverlap>{{0, true, true}, {1, true, false}, {5, false, true}}));
  // Without the library every feature covers its one cell: only 0 and 3's
  // cell is shared, and 3 is an order, so nothing overlaps but the map cell.
  EXPECT_EQ(FindFootprintOverlaps(p, nullptr, map),
            (std::vector<FootprintOverlap>{{5, false, true}}));
  // Negative tiles keep their neighbours.
  p.PlacedFeatures = {{0, 0, -1, -1}, {1, 0, 0, 0}, {1, 0, 2, -1}};
  EXPECT_EQ(FindFootprintOverlaps(p, &library, {}),
            (std::vector<FootprintOverlap>{{0, true, false}, {1, true, false}}));
}

}  // namespace
}  // namespace stmk
