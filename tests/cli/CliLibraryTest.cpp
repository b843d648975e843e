/*
 * Checks the features and check commands against a small .tdf library written in SetUp, and the
 * --features option of `place --dry-run`. features lists the entries sorted by name, and reports
 * skipped files, duplicate names and totals on stderr. check reports unknown names and footprint
 * overlaps and exits with 1 when it finds any. A dry run's overlap count must match what check
 * finds in the file written with the same seed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

/// A small generated library: tree1 (2 × 2) and a Windows-1252 name in
/// trees.tdf, rock (no footprint) in a sub-folder, a damaged file, and tree1
/// again in a second file. The profile's group "Trees" names tree1 and tree2.
class CliLibraryTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::create_directories(Folder() / "lib" / "rocks");
    // "\xE4" is a single Windows-1252 byte, and the listing prints it as UTF-8.
    WriteText(Folder() / "lib" / "trees.tdf",
              "// trees\n[tree1]\n{\n  world=green;\n  category=trees;\n  footprintx=2;\n"
              "  footprintz=2;\n}\n[B\xE4ume]\n{\n  world=green;\n}\n");
    WriteText(Folder() / "lib" / "rocks" / "rocks.tdf", "[rock]\n{\n  world=grey;\n}\n");
    // The section is never closed with }, so the whole file is skipped.
    WriteText(Folder() / "lib" / "rocks" / "broken.tdf", "[a]\n{\n  world=x;\n\n");
    // TREE1 matches tree1 regardless of case, and the copy in trees.tdf wins.
    WriteText(Folder() / "lib" / "zz.tdf", "[TREE1]{}\n");
  }

  void WriteProfile(const Profile& p) { WriteBytes(Path("p.stmk"), WriteProfileBytes(p)); }
};

TEST_F(CliLibraryTest, FeaturesListsTheLibraryAndNamesSkippedFilesAndDuplicates) {
  const CliResult text = Run({"features", "lib"});
  EXPECT_EQ(text.Status, 0) << text.Err;
  // Fields are separated by tabs. A missing category is left empty, a missing footprint prints
  // "-", and files are named relative to lib with "/".
  EXPECT_EQ(text.Out,
            "B\xC3\xA4ume\tgreen\t\t-\ttrees.tdf\n"
            "rock\tgrey\t\t-\trocks/rocks.tdf\n"
            "tree1\tgreen\ttrees\t2x2\ttrees.tdf\n");
  EXPECT_EQ(text.Err,
            "skipped rocks/broken.tdf, line 1 in [a]: the section is not closed with }\n"
            "the name 'tree1' is defined in trees.tdf and zz.tdf; the first is used\n"
            "3 features from 4 files, 1 file skipped\n");

  const CliResult json = Run({"features", "lib", "--json"});
  EXPECT_EQ(json.Status, 0);
  EXPECT_EQ(json.Err, text.Err);
  const auto list = nlohmann::json::parse(json.Out);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2], nlohmann::json::parse(R"({"Name": "tree1", "World": "green",
      "Category": "trees", "FootprintX": 2, "FootprintZ": 2, "File": "trees.tdf"})"));
  // The rock has no footprint, so its FootprintX is null rather than 0.
  EXPECT_TRUE(list[1]["FootprintX"].is_null());

  const CliResult missing = Run({"features", "nothing"});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Err,
            "strewmark-cli: cannot read the feature folder nothing: no folder nothing\n");
  // Leaving out the folder is a usage error, status 2, unlike a missing folder, which gives 1.
  EXPECT_EQ(Run({"features"}).Status, 2);
}

TEST_F(CliLibraryTest, CheckListsUnknownNamesAndOverlapsAndGatesOnThem) {
  Profile p = TreeProfile();
  AddFeature(p, 0, "mapbush");
  AddGroup(p, "Rocks", 1);
  AddFeature(p, 1, "ROCK");
  // tree1 at (4, 4) covers (4..5, 4..5): the rock at (5, 5) is on it; the
  // map's bush at (0, 0) sits under tree2.
  p.PlacedFeatures = {{0, 0, 4, 4}, {1, 0, 5, 5}, {0, 1, 0, 0}, {1, 0, 7, 7}};
  WriteProfile(p);
  TntMap map = MakeMap(8, 8);
  AddName(map, "MapBush");
  SetValue(map, 0, 0, 0);
  WriteBytes(Path("map.tnt"), LayOut(map));

  // Names are matched regardless of case: mapbush matches the map's MapBush and ROCK matches rock,
  // so only tree2 is unknown.
  const CliResult text = Run({"check", "p.stmk", "--features", "lib", "--map", "map.tnt"});
  EXPECT_EQ(text.Status, 1);
  EXPECT_EQ(text.Out,
            "unknown name in group 0 'Trees': 'tree2'\n"
            "footprint overlap: group 0 'Trees', 'tree1' at tile (4, 4) overlaps a placed "
            "feature\n"
            "footprint overlap: group 1 'Rocks', 'ROCK' at tile (5, 5) overlaps a placed "
            "feature\n"
            "footprint overlap: group 0 'Trees', 'tree2' at tile (0, 0) overlaps a map feature\n");
  EXPECT_NE(text.Err.find("1 unknown name, 3 placed features whose footprint overlaps another's\n"),
            std::string::npos)
      << text.Err;

  const CliResult json =
      Run({"check", "p.stmk", "--features", "lib", "--map", "map.tnt", "--json"});
  EXPECT_EQ(json.Status, 1);
  const auto document = nlohmann::json::parse(json.Out);
  EXPECT_EQ(document["UnknownNames"],
            nlohmann::json::parse(R"([{"Group": 0, "GroupName": "Trees", "Name": "tree2"}])"));
  ASSERT_EQ(document["FootprintOverlaps"].size(), 3u);
  // The third overlap comes only from the map's feature, so WithPlaced is false.
  EXPECT_EQ(document["FootprintOverlaps"][2],
            nlohmann::json::parse(R"({"Group": 0, "GroupName": "Trees", "Name": "tree2",
                "TileY": 0, "TileX": 0, "WithPlaced": false, "WithMapFeature": true})"));

  // Without the map the bush is unknown and nothing stands under tree2;
  // without the library the names go unchecked and every feature is one tile.
  const CliResult noMap = Run({"check", "p.stmk", "--features", "lib", "--json"});
  // Without the map, mapbush is not known either, which gives two unknown names.
  EXPECT_EQ(nlohmann::json::parse(noMap.Out)["UnknownNames"].size(), 2u);
  const CliResult noLibrary = Run({"check", "p.stmk", "--json"});
  // Without a library there is nothing to check against: status 0 and a note on stderr.
  EXPECT_EQ(noLibrary.Status, 0) << noLibrary.Err;
  EXPECT_EQ(nlohmann::json::parse(noLibrary.Out),
            nlohmann::json::parse(R"({"UnknownNames": [], "FootprintOverlaps": []})"));
  EXPECT_NE(noLibrary.Err.find("the names are not checked"), std::string::npos);

  // A clean profile passes.
  p.PlacedFeatures = {{0, 0, 0, 0}, {1, 0, 7, 7}};
  // "b\xC3\x84UME" matches the library's Bäume regardless of case, and "void" is not reported
  // although the library lacks it.
  p.Groups[0].Features = {"tree1", "b\xC3\x84UME", "void"};
  WriteProfile(p);
  const CliResult clean = Run({"check", "p.stmk", "--features", "lib"});
  EXPECT_EQ(clean.Status, 0) << clean.Out << clean.Err;
  EXPECT_EQ(clean.Out, "");

  EXPECT_EQ(Run({"check", "p.stmk", "--map", "none.tnt"}).Status, 1);
  EXPECT_EQ(Run({"check", "none.stmk"}).Status, 1);
}

TEST_F(CliLibraryTest, DryRunCountsTheFootprintOverlapsCheckFinds) {
  // tree1 covers 2 x 2 tiles: forty trees in a 20 x 16 area stand on each other somewhere.
  WriteProfile(FlatTreeProfile(40));
  // With --features the dry run also counts footprint overlaps and reports the number in its JSON.
  const CliResult dry =
      Run({"place", "p.stmk", "--seed", "7", "--dry-run", "--features", "lib", "--json"});
  ASSERT_EQ(dry.Status, 0) << dry.Err;
  const auto counted = nlohmann::json::parse(dry.Out)["FootprintOverlaps"];
  ASSERT_TRUE(counted.is_number());
  EXPECT_NE(dry.Err.find("footprints: " + std::to_string(counted.get<int>()) +
                         " placed features overlap another's or a map feature's\n"
                         "dry run: nothing was written\n"),
            std::string::npos)
      << dry.Err;

  // The same seed 7 must give the same placement, so check on the written file finds exactly the
  // count the dry run gave.
  ASSERT_EQ(Run({"place", "p.stmk", "--seed", "7", "-o", "placed.stmk"}).Status, 0);
  const CliResult check = Run({"check", "placed.stmk", "--features", "lib", "--json"});
  const auto found = nlohmann::json::parse(check.Out)["FootprintOverlaps"];
  EXPECT_EQ(found.size(), counted.get<std::size_t>());
  EXPECT_GT(found.size(), 0u);
  EXPECT_EQ(check.Status, 1);

  // Without --features the dry run prints what it always did.
  const CliResult plain = Run({"place", "p.stmk", "--seed", "7", "--dry-run"});
  // Without --features the dry run prints no footprint line.
  EXPECT_EQ(plain.Err.find("footprints"), std::string::npos);
  // A library folder that cannot be read makes even a dry run fail with 1.
  EXPECT_EQ(Run({"place", "p.stmk", "--dry-run", "--features", "none"}).Status, 1);
}

}  // namespace
}  // namespace stmk::test
