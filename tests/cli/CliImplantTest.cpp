/*
 * Checks implant, which writes a profile's placed features into a TNT map. SetUp builds an 8 × 8
 * map and a profile placing tree2 on a cell that is already taken and tree1 on a free one. The
 * tests check how each flag changes tile count, name list and cell values. They also check the log
 * on stderr and the one summary line after it, and in-place writing when -o is left out. Finally
 * they check the counts in the JSON output, and that every failure leaves every file unchanged.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

// The value a cell holds when no feature stands on it, as the check for cell (2, 2) shows.
constexpr std::uint16_t kNone = 0xFFFF;

/// An 8 × 8 map naming tree1 (on cell 0) and an unused name, with the tile
/// graphics A, B, A, A; a profile that places tree2 on cell 0 and tree1 on
/// the free cell 19.
class CliImplantTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    TntMap map = MakeMap(8, 8);
    SetTileFills(map, {1, 2, 1, 1});
    AddName(map, "tree1");
    AddName(map, "unused");
    // Cell (0, 0) gets name index 0, which is tree1, so it counts as taken.
    SetValue(map, 0, 0, 0);
    map_ = LayOut(map);
    WriteBytes(Path("map.tnt"), map_);
    Profile p = TreeProfile();
    // The fields are group, feature, TileY, TileX: {0, 0, 2, 3} puts tree1 at row 2, column 3,
    // which is cell 2 × 8 + 3 = 19.
    p.PlacedFeatures = {{0, 1, 0, 0}, {0, 0, 2, 3}};
    profile_ = WriteProfileBytes(p);
    WriteBytes(Path("p.stmk"), profile_);
  }

  std::vector<std::uint8_t> map_;
  std::vector<std::uint8_t> profile_;
};

TEST_F(CliImplantTest, EachFlagAnswersItsQuestion) {
  // Cell 0 holds tree1, so tree2 is written there only with --overwrite.
  const std::string oneTaken =
      "features written: 1, skipped outside the map: 0, skipped on cells that held a feature: 1\n";
  const std::string noneTaken =
      "features written: 2, skipped outside the map: 0, skipped on cells that held a feature: 0\n";
  const struct {
    std::vector<std::string> flags;
    int tiles;
    std::vector<std::string> names;
    std::uint16_t cell0;
    std::string logged;
    std::string summary;
  } cases[] = {
      {{}, 4, {"tree1", "unused", "tree2"}, 0, "=> Modifying tile attributes\r\n", oneTaken},
      {{"--merge-tiles"},
       3,
       {"tree1", "unused", "tree2"},
       0,
       "=> Merging identical tile graphics\r\n  (1 tiles merged / KB saved)\r\n",
       oneTaken},
      {{"--overwrite"},
       4,
       {"tree1", "unused", "tree2"},
       2,
       "=> Modifying tile attributes\r\n",
       noneTaken},
      {{"--remove-unused"},
       4,
       {"tree1"},
       0,
       "=> Removing unused feature names\r\n  => features removed:\r\nunused\r\ntree2\r\n",
       oneTaken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.empty() ? "no flags" : c.flags[0]);
    std::vector<std::string> args{"implant", Path("p.stmk"), Path("map.tnt"), "-o",
                                  Path("out.tnt")};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    // rfind from position 0 only matches at the start, so this checks that stderr begins with the
    // loading line.
    EXPECT_EQ(r.Err.rfind(
                  "[Performing TNT functions]\r\n=> Loading TNT [" + Path("map.tnt") + "]\r\n", 0),
              0U)
        << r.Err;
    EXPECT_NE(r.Err.find(c.logged), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find('?'), std::string::npos) << "no question is echoed: " << r.Err;
    // The log, then the one summary line.
    const std::string end = "=> Writing TNT\r\n[Finished]\r\n" + c.summary;
    ASSERT_GE(r.Err.size(), end.size());
    EXPECT_EQ(r.Err.substr(r.Err.size() - end.size()), end);

    // With -o the source map must come out byte for byte unchanged.
    EXPECT_EQ(ReadBytes(Path("map.tnt")), map_);
    const TntMap out = ReadMap(ReadBytes(Path("out.tnt")));
    EXPECT_EQ(out.Header.TileCount, c.tiles);
    EXPECT_EQ(Names(out), c.names);
    // With --overwrite, cell 0 holds 2, the index of tree2 appended after tree1 and "unused".
    EXPECT_EQ(Value(out, 0, 0), c.cell0);
    EXPECT_EQ(Value(out, 3, 2), 0);  // tree1 on the free cell 19
    EXPECT_EQ(Value(out, 2, 2), kNone);
  }
}

TEST_F(CliImplantTest, TheLogNamesTheMapByItsFullPath) {
  // The arguments are relative names, yet the log must show the map's full path.
  const CliResult r = RunInFolder({"implant", "p.stmk", "map.tnt", "-o", "out.tnt"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(
      r.Err.rfind("[Performing TNT functions]\r\n=> Loading TNT [" + Path("map.tnt") + "]\r\n", 0),
      0U)
      << r.Err;
  EXPECT_EQ(ReadBytes(Path("map.tnt")), map_);
  EXPECT_EQ(Value(ReadMap(ReadBytes(Path("out.tnt"))), 3, 2), 0);  // tree1 on cell 19
}

TEST_F(CliImplantTest, WithoutOutputTheMapIsChangedInPlace) {
  const CliResult r = Run({"implant", Path("p.stmk"), Path("map.tnt"), "--overwrite"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const TntMap out = ReadMap(ReadBytes(Path("map.tnt")));
  EXPECT_EQ(Value(out, 0, 0), 2);
  EXPECT_EQ(Value(out, 3, 2), 0);
  // Only the map is rewritten. The profile stays the same and no other file appears.
  EXPECT_EQ(ReadBytes(Path("p.stmk")), profile_);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"map.tnt", "p.stmk"}));
}

TEST_F(CliImplantTest, CountsWrittenAndSkippedFeaturesOnOneLineAndInJson) {
  // tree2 on the taken cell 0, tree1 on the free cell 19, tree1 beyond the
  // 8 × 8 map twice.
  Profile p = TreeProfile();
  // (8, 0) has TileY 8 and (0, 30) has TileX 30, both beyond the 0..7 range. That gives 1 written,
  // 2 outside the map and 1 on a taken cell.
  p.PlacedFeatures = {{0, 1, 0, 0}, {0, 0, 2, 3}, {0, 0, 8, 0}, {0, 0, 0, 30}};
  WriteBytes(Path("p.stmk"), WriteProfileBytes(p));
  const CliResult r =
      Run({"implant", Path("p.stmk"), Path("map.tnt"), "-o", Path("out.tnt"), "--json"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("[Finished]\r\nfeatures written: 1, skipped outside the map: 2, skipped "
                       "on cells that held a feature: 1\n"),
            std::string::npos)
      << r.Err;
  nlohmann::ordered_json expected;
  expected["Written"] = 1;
  expected["SkippedOutsideMap"] = 2;
  expected["SkippedCellTaken"] = 1;
  expected["Map"] = Path("out.tnt");
  EXPECT_EQ(nlohmann::ordered_json::parse(r.Out), expected) << r.Out;
}

TEST_F(CliImplantTest, FailuresLeaveTheMapAsItWas) {
  auto truncated = map_;
  // 200 bytes cuts the map inside its tile attributes, which the message places from byte 96 to
  // 352.
  truncated.resize(200);
  WriteBytes(Path("short.tnt"), truncated);
  auto damagedProfile = profile_;
  // Ten bytes keep the group count at byte 4 but end before the group data, which the expected
  // message reports.
  damagedProfile.resize(10);
  WriteBytes(Path("bad.stmk"), damagedProfile);
  std::filesystem::create_directory(Path("folder.tnt"));
  const std::string implantError = "There was an error modifying the selected file! Oh, no!\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"missing map",
       {"implant", Path("p.stmk"), Path("none.tnt")},
       "strewmark-cli: cannot open the map " + Path("none.tnt") + ": no such file\n"},
      {"missing profile",
       {"implant", Path("none.stmk"), Path("map.tnt")},
       "strewmark-cli: cannot open the profile " + Path("none.stmk") + ": no such file\n"},
      // The message, then the reason on the next line.
      {"damaged profile",
       {"implant", Path("bad.stmk"), Path("map.tnt")},
       "There was an error loading the file! Oh, no!\nthe file ends at byte 10, too soon for the 1 "
       "groups counted at byte 4\n"},
      {"damaged map",
       {"implant", Path("p.stmk"), Path("short.tnt")},
       implantError +
           "the tile attributes would run from byte 96 to byte 352, past the end of the file at "
           "byte 200\n"},
      {"output in a missing folder",
       {"implant", Path("p.stmk"), Path("map.tnt"), "-o", Path("no/out.tnt")},
       implantError + "no folder " + Path("no") + "\n"},
      {"output is a folder",
       {"implant", Path("p.stmk"), Path("map.tnt"), "-o", Path("folder.tnt")},
       implantError + Path("folder.tnt") + " is a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    // No failing run may reach the "[Finished]" line, so nothing is reported as done.
    EXPECT_EQ(r.Err.find("[Finished]"), std::string::npos) << r.Err;
    EXPECT_EQ(ReadBytes(Path("map.tnt")), map_);
    EXPECT_EQ(ReadBytes(Path("short.tnt")), truncated);
    EXPECT_EQ(ReadBytes(Path("p.stmk")), profile_);
    // None of the cases creates an output file or a temporary file beside the inputs.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"bad.stmk", "folder.tnt", "map.tnt", "p.stmk",
                                                   "short.tnt"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder.tnt")));
  }
}

}  // namespace
}  // namespace stmk::test
