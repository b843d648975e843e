/*
 * Tests reading the features of a TNT map, which are the cells whose value indexes the map's name
 * table, listed row by row. Block order in the file does not matter. Indices past the names are
 * counted but not listed, while special values are neither. What the implant writes must read back
 * at the same cells. A file that is too short, of odd size, missing or a folder gives a status and
 * a reason, and is left unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "MapFileFixtures.h"
#include "mapfiles/MapFeatures.h"
#include "mapfiles/MapFileOperations.h"
#include "support/ScriptedImplantAnswers.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

using test::Block;
using test::MakeMap;
using test::SetValue;

// A 6 × 4 map (wider than high, so a swapped row and column shows) with two
// names and every kind of cell value.
TntMap MixedMap() {
  // SetValue takes the column before the row: (5, 0) shows up as row 0, column 5 in the expected
  // list.
  TntMap map = MakeMap(6, 4);
  test::AddName(map, "tree");
  test::AddName(map, "rock");
  SetValue(map, 5, 0, 0);       // tree, last column of the first row
  SetValue(map, 0, 1, 0xFFFC);  // void
  SetValue(map, 1, 1, 2);       // past the two names
  SetValue(map, 2, 1, 0x7FFF);  // far past them
  SetValue(map, 3, 2, 0x8001);  // another special value
  SetValue(map, 2, 3, 1);       // rock, last row
  SetValue(map, 4, 3, 0);       // tree
  return map;
}

TEST(MapFeatures, ListsTheNamedCellsRowByRowAndCountsIndicesPastTheNames) {
  // The expected list is in row order, then column order. The count of 2 covers the cells holding
  // 2 and 0x7FFF, not the void or the other special value.
  const std::vector<MapFeature> expected = {{0, 5, "tree"}, {3, 2, "rock"}, {3, 4, "tree"}};
  // The blocks are found where the header says, in whatever order.
  for (const auto& bytes : {test::LayOut(MixedMap()),
                            test::LayOut(MixedMap(),
                                         {Block::FeatureNames, Block::Minimap, Block::Attributes,
                                          Block::TileGraphics, Block::MapData},
                                         9)}) {
    const MapFeaturesResult result = ReadMapFeatures(bytes);
    ASSERT_EQ(result.Status, MapFeaturesStatus::Read) << result.Details;
    EXPECT_EQ(result.Details, "");
    EXPECT_EQ(result.Width, 6);
    EXPECT_EQ(result.Height, 4);
    EXPECT_EQ(result.Features, expected);
    EXPECT_EQ(result.IndicesPastNames, 2);
  }

  // A map without names: every index lies past them.
  TntMap unnamed = MakeMap(2, 2);
  SetValue(unnamed, 1, 0, 0);
  const MapFeaturesResult none = ReadMapFeatures(test::LayOut(unnamed));
  ASSERT_EQ(none.Status, MapFeaturesStatus::Read);
  EXPECT_TRUE(none.Features.empty());
  EXPECT_EQ(none.IndicesPastNames, 1);
}

TEST(MapFeatures, ReadsBackWhereTheImplantWroteEachPlacedFeature) {
  test::TempFolder folder;
  const std::string path = folder.File("map.tnt");
  test::WriteBytes(path, test::LayOut(MakeMap(6, 4)));
  Profile profile;
  Group trees;
  trees.Name = "Trees";
  trees.Features = {"oak", "pine"};
  profile.Groups.push_back(trees);
  // TileY, TileX at the four corners and inside.
  profile.PlacedFeatures = {{0, 0, 0, 0}, {0, 1, 0, 5}, {0, 0, 3, 0}, {0, 1, 3, 5}, {0, 1, 2, 1}};
  test::FileHost host;
  test::ScriptedImplantAnswers answers({false, false, false});
  // The same path is both input and output, and the three scripted answers are all no.
  const ImplantReport report = ImplantIntoTntFileReporting(profile, host, answers, path, path);
  ASSERT_EQ(report.Outcome, ImplantOutcome::Written) << report.Details;

  const MapFeaturesResult result = ReadMapFeaturesFile(FileSystem::Disk(), path);
  ASSERT_EQ(result.Status, MapFeaturesStatus::Read) << result.Details;
  std::vector<MapFeature> expected;
  // Each placed feature should read back with its TileY as the row, its TileX as the column and
  // its name from the group.
  for (const PlacedFeature& p : profile.PlacedFeatures) {
    expected.push_back(
        {p.TileY, p.TileX, trees.Features[static_cast<std::size_t>(p.FeatureIndex)]});
  }
  // The reader lists cells row by row, so the expectation is sorted the same way, whatever order
  // the features were placed in.
  std::sort(expected.begin(), expected.end(), [](const MapFeature& a, const MapFeature& b) {
    return std::pair(a.Row, a.Column) < std::pair(b.Row, b.Column);
  });
  EXPECT_EQ(result.Features, expected);
}

// NotTnt marks files that are not valid maps, and FileUnreadable marks paths that cannot be read
// as files. Details must match exactly. A width of 5 fails because each side must be positive and
// even.
TEST(MapFeatures, AFileThatIsNoReadableMapSaysWhyAndStaysAsItWas) {
  test::TempFolder folder;
  const std::vector<std::uint8_t> shortFile(40, 7);
  test::WriteBytes(folder.File("short.tnt"), shortFile);
  TntMap odd = MakeMap(6, 4);
  odd.Header.Width = 5;
  const std::vector<std::uint8_t> oddFile = test::LayOut(odd);
  test::WriteBytes(folder.File("odd.tnt"), oddFile);
  std::filesystem::create_directory(folder.Path() / "folder.tnt");

  struct Case {
    std::string Name;
    MapFeaturesStatus Status;
    std::string Details;
  };
  const std::vector<Case> cases = {
      {"short.tnt", MapFeaturesStatus::NotTnt,
       "the file is 40 bytes, shorter than a TNT header (64 bytes)"},
      {"odd.tnt", MapFeaturesStatus::NotTnt, "the map size 5 x 4 is not positive and even"},
      {"missing.tnt", MapFeaturesStatus::FileUnreadable, "no file " + folder.File("missing.tnt")},
      {"folder.tnt", MapFeaturesStatus::FileUnreadable, folder.File("folder.tnt") + " is a folder"},
  };
  for (const Case& c : cases) {
    const MapFeaturesResult result = ReadMapFeaturesFile(FileSystem::Disk(), folder.File(c.Name));
    EXPECT_EQ(result.Status, c.Status) << c.Name;
    EXPECT_EQ(result.Details, c.Details) << c.Name;
    EXPECT_TRUE(result.Features.empty()) << c.Name;
  }
  // Afterwards both files are unchanged byte for byte, and the folder holds just its three
  // entries, so reading created no missing.tnt.
  EXPECT_EQ(test::ReadBytes(folder.File("short.tnt")), shortFile);
  EXPECT_EQ(test::ReadBytes(folder.File("odd.tnt")), oddFile);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"folder.tnt", "odd.tnt", "short.tnt"}));
}

}  // namespace
}  // namespace stmk
