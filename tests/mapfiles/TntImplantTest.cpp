/*
 * Runs the TNT implant end to end. Each test lays a map out as bytes in a temporary folder,
 * implants a profile with ImplantIntoTntFile or its reporting variant, reads the file back, and
 * checks cells, feature names, counts, the host log and the questions asked. Scripted answers are
 * used in the order the questions come: merge identical graphics, overwrite taken cells, remove
 * unused names. The failure tests check that a refused or failed implant leaves the original bytes
 * as they were and no other file in the folder.
 */
#include <gtest/gtest.h>

#include "MapFileFixtures.h"
#include "mapfiles/MapFileOperations.h"
#include "support/ScriptedImplantAnswers.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

using test::Block;
using test::FileHost;
using test::MakeMap;
using test::ScriptedImplantAnswers;
using test::TempFolder;
using test::Value;

constexpr bool Yes = true;
constexpr bool No = false;
// The value an untouched cell reads back as, and what Remove, AntiVoid and the clean-up leave in a
// cleared cell.
constexpr std::uint16_t None = 0xFFFF;
// The value the VOID feature name writes; with overwrite, AntiVoid turns it back into None.
constexpr std::uint16_t Void = 0xFFFC;

// The question texts, compared against the recorded questions to check which were asked and in
// what order.
const char* const kMergeQuestion = ScriptedImplantAnswers::kMerge;
const char* const kOverwriteQuestion = ScriptedImplantAnswers::kOverwrite;
const char* const kCleanupQuestion = ScriptedImplantAnswers::kRemove;

// Builds one group per inner list, named g0, g1 and so on in order; an empty inner list still
// takes a group index, so the groups after it keep their positions.
Profile WithGroups(std::vector<std::vector<std::string>> featuresPerGroup) {
  Profile p;
  for (auto& features : featuresPerGroup) {
    Group g;
    g.Name = "g" + std::to_string(p.Groups.size());
    g.Features = std::move(features);
    p.Groups.push_back(std::move(g));
  }
  return p;
}

PlacedFeature At(std::int32_t group, std::int32_t feature, std::int16_t x, std::int16_t y) {
  // The aggregate takes the row before the column, so the arguments are swapped here and call
  // sites read At(group, feature, x, y).
  return PlacedFeature{group, feature, y, x};
}

// Writes `map` to a file, implants `profile` into it with the given answers
// and reads the result back.
struct Implanted {
  // True only when the report's outcome is Written.
  bool ok = false;
  ImplantCounts counts;
  TntMap map;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> asked;  ///< the questions, in order
};

// Input and output are the same path, so the implant replaces the map in place. Every caller
// expects success, so empty Details and a readable result are checked here rather than in each
// test.
Implanted ImplantInto(const TntMap& map, const Profile& profile, std::initializer_list<bool> yes,
                      FileHost& host, const TempFolder& folder) {
  const std::string path = folder.File("map.tnt");
  test::WriteBytes(path, test::LayOut(map));
  ScriptedImplantAnswers answers(yes);
  Implanted out;
  const ImplantReport report = ImplantIntoTntFileReporting(profile, host, answers, path, path);
  out.ok = report.Outcome == ImplantOutcome::Written;
  EXPECT_EQ(report.Details, "");
  out.counts = report.Counts;
  out.asked = answers.Asked;
  out.bytes = test::ReadBytes(path);
  std::string error;
  EXPECT_TRUE(ReadTntMap(out.bytes, out.map, error)) << error;
  return out;
}

// The source has its blocks in a scrambled order with gaps. The rewrite must come out in the
// builder's default order with the header fields, minimap, map data and graphics untouched, byte 0
// of each attribute kept and byte 3 of each zero.
TEST(TntImplant, WrittenMapKeepsWhatTheImplantDoesNotChange) {
  TempFolder folder;
  FileHost host;
  TntMap map = MakeMap(6, 4);
  // A 6 × 4-cell map has 3 × 2 tile graphics, hence six MapData entries.
  map.MapData = {0, 0, 0, 0, 0, 0};
  test::AddName(map, "rock", 77);
  // Cell (4, 1) already names "rock" at index 0; the implant leaves it at 0.
  test::SetValue(map, 4, 1, 0);
  const std::string path = folder.File("map.tnt");
  test::WriteBytes(path, test::LayOut(map,
                                      {Block::FeatureNames, Block::Minimap, Block::Attributes,
                                       Block::TileGraphics, Block::MapData},
                                      9));
  Profile profile = WithGroups({{"tree"}});
  profile.PlacedFeatures = {At(0, 0, 1, 2)};
  // No merge, overwrite yes, no clean-up.
  ScriptedImplantAnswers answers{No, Yes, No};

  ASSERT_EQ(ImplantIntoTntFile(profile, host, answers, path, path), ImplantOutcome::Written);

  const auto bytes = test::ReadBytes(path);
  TntMap out;
  std::string error;
  ASSERT_TRUE(ReadTntMap(bytes, out, error)) << error;
  // Offsets match the blocks: the file is exactly the gapless fixed layout.
  EXPECT_EQ(bytes, test::LayOut(out));
  EXPECT_EQ(out.Header.MapDataOffset, 64);
  EXPECT_EQ(out.Header.Width, 6);
  EXPECT_EQ(out.Header.Height, 4);
  EXPECT_EQ(out.Header.Unknown0, map.Header.Unknown0);
  EXPECT_EQ(out.Header.Unknown36, map.Header.Unknown36);
  EXPECT_EQ(out.Header.Unknown44, map.Header.Unknown44);
  EXPECT_EQ(out.MinimapWidth, map.MinimapWidth);
  EXPECT_EQ(out.MinimapHeight, map.MinimapHeight);
  EXPECT_EQ(out.MinimapPixels, map.MinimapPixels);
  EXPECT_EQ(out.MapData, map.MapData);
  EXPECT_EQ(out.TileGraphics, map.TileGraphics);
  // 24 cells, four attribute bytes each.
  for (std::size_t i = 0; i < 24; ++i) {
    EXPECT_EQ(out.Attributes[4 * i], map.Attributes[4 * i]) << i;
    EXPECT_EQ(out.Attributes[4 * i + 3], 0) << i;
  }
  EXPECT_EQ(test::Names(out), (std::vector<std::string>{"rock", "tree"}));
  // The existing name's number 77 is not carried over: every record comes back with number 0.
  for (const auto& r : out.FeatureNames) EXPECT_EQ(r.Number, 0);
  // The added name "tree" lands at index 1, after "rock".
  EXPECT_EQ(Value(out, 1, 2), 1);
  EXPECT_EQ(Value(out, 4, 1), 0);
  EXPECT_EQ(Value(out, 0, 0), None);

  EXPECT_EQ(host.Entries,
            (std::vector<std::string>{"[Performing TNT functions]\r\n=> Loading TNT [" + path + "]",
                                      "=> Modifying tile attributes", "=> Reformatting data as TNT",
                                      "=> Writing TNT", "[Finished]\r\n"}));
  EXPECT_EQ(answers.Asked,
            (std::vector<std::string>{kMergeQuestion, kOverwriteQuestion, kCleanupQuestion}));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"map.tnt"});
}

// One graphic is merged: entry 2 now points at graphic 0, and the last graphic is renumbered 2, so
// the MapData follows the compacted graphics list.
TEST(TntImplant, MergesIdenticalGraphicsWhenAsked) {
  TempFolder folder;
  FileHost host;
  TntMap map = MakeMap(4, 4);
  map.TileGraphics = {test::Graphic('A'), test::Graphic('B'), test::Graphic('A'),
                      test::Graphic('A')};
  map.MapData = {0, 1, 2, 3};
  // Two answers are enough here: merge yes, overwrite no.
  const Implanted result = ImplantInto(map, Profile{}, {Yes, No}, host, folder);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.map.Header.TileCount, 3);
  EXPECT_EQ(result.map.MapData, (std::vector<std::uint16_t>{0, 1, 0, 2}));
  EXPECT_EQ(host.Entries[1], "=> Merging identical tile graphics");
  EXPECT_EQ(host.Entries[2], "  (1 tiles merged / KB saved)");
  // No names anywhere: the clean-up question is not asked.
  EXPECT_EQ(result.asked, (std::vector<std::string>{kMergeQuestion, kOverwriteQuestion}));
}

// Matching is case-insensitive against both the map's names and names added earlier in the same
// run, so three spellings of one name add a single entry, spelled as it first appeared.
TEST(TntImplant, NamesMatchIgnoringCaseAndMissingOnesAreAdded) {
  TempFolder folder;
  FileHost host;
  TntMap map = MakeMap(4, 2);
  test::AddName(map, "tree1");
  // Group 1 is empty. Group 2's third feature is never placed but is still added, its UTF-8
  // spelling becoming a single byte in the map.
  Profile profile = WithGroups({{"Tree1", "NewRock"}, {}, {"newrock", "NEWROCK", "\xC3\x84pfel"}});
  // At(0,0,0,0) finds the existing "tree1" at index 0. At(2,1,1,0) is "NEWROCK", which resolves to
  // the added "NewRock" at index 1. At(0,1,2,1) is "NewRock" itself, also index 1.
  profile.PlacedFeatures = {At(0, 0, 0, 0), At(2, 1, 1, 0), At(0, 1, 2, 1)};
  const Implanted result = ImplantInto(map, profile, {No, No, No}, host, folder);
  ASSERT_TRUE(result.ok);
  // Written in the map's 8-bit code page.
  EXPECT_EQ(test::Names(result.map),
            (std::vector<std::string>{"tree1", "NewRock", std::string("\xC4pfel")}));
  EXPECT_EQ(Value(result.map, 0, 0), 0);
  EXPECT_EQ(Value(result.map, 1, 0), 1);
  EXPECT_EQ(Value(result.map, 2, 1), 1);
}

TEST(TntImplant, WithoutPlacedFeaturesNamesAreStillAdded) {
  TempFolder folder;
  FileHost host;
  // The special name VOID is not added to the name list; only the ordinary name is.
  Profile profile = WithGroups({{"oak", "VOID"}});
  const Implanted result = ImplantInto(MakeMap(2, 2), profile, {No, No, No}, host, folder);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(test::Names(result.map), std::vector<std::string>{"oak"});
  // With nothing to place, the tile-attribute step is skipped entirely.
  for (const auto& e : host.Entries) EXPECT_NE(e, "=> Modifying tile attributes");
  // Declining the clean-up keeps the unused name that was just added.
  EXPECT_EQ(result.asked.back(), kCleanupQuestion);
}

// Each case sets one cell of row 1, at the column of its case number, and places one feature on
// it; the whole table runs once with overwrite and once without.
TEST(TntImplant, SpecialNamesAndTheConflictRule) {
  // Feature indices of the one group; map name 0 is "tree".
  enum { VoidName, RemoveName, AntivoidName, Tree, NewName };
  struct Case {
    std::uint16_t before;
    int feature;
    std::uint16_t withOverwrite;
    std::uint16_t without;
  };
  // VOID writes Void. Remove clears to None. AntiVoid clears only a Void cell. A name writes its
  // index. Without overwrite, a cell holding a name index or Void keeps its value, while None and
  // 0x9000 are replaced either way.
  const Case cases[] = {
      {None, VoidName, Void, Void},
      {0, VoidName, Void, 0},
      {None, RemoveName, None, None},
      {0, RemoveName, None, 0},
      {None, AntivoidName, None, None},
      {0, AntivoidName, 0, 0},
      {Void, AntivoidName, None, Void},
      {Void, Tree, 0, Void},
      {0x9000, Tree, 0, 0},
      {0x9000, RemoveName, None, None},
      {None, NewName, 1, 1},
      {0, NewName, 1, 0},
  };
  for (const bool overwrite : {true, false}) {
    TempFolder folder;
    FileHost host;
    TntMap map = MakeMap(16, 2);
    test::AddName(map, "tree");
    // "Tree" matches the map's "tree" ignoring case, so only "new" is added, as index 1.
    Profile profile = WithGroups({{"VOID", "Remove", "AntiVoid", "Tree", "new"}});
    for (std::size_t c = 0; c < std::size(cases); ++c) {
      test::SetValue(map, static_cast<std::int32_t>(c), 1, cases[c].before);
      profile.PlacedFeatures.push_back(At(0, cases[c].feature, static_cast<std::int16_t>(c), 1));
    }
    const Implanted result =
        ImplantInto(map, profile, {No, overwrite ? Yes : No, No}, host, folder);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(test::Names(result.map), (std::vector<std::string>{"tree", "new"}));
    // Without overwrite the six cells that held a name or a void keep it.
    EXPECT_EQ(result.counts.Written, overwrite ? 12 : 6);
    // The taken cells are cases 1, 3, 5, 6, 7 and 11. With overwrite, every entry counts as
    // written, even one that leaves the value as it was.
    EXPECT_EQ(result.counts.CellTaken, overwrite ? 0 : 6);
    EXPECT_EQ(result.counts.OutsideMap, 0);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
      EXPECT_EQ(Value(result.map, static_cast<std::int32_t>(c), 1),
                overwrite ? cases[c].withOverwrite : cases[c].without)
          << "case " << c << (overwrite ? " with" : " without") << " overwrite";
    }
  }
}

// Both entries are in range, and the cell starts free.
TEST(TntImplant, TwoFeaturesOnOneFreeCell) {
  for (const bool overwrite : {true, false}) {
    TempFolder folder;
    FileHost host;
    Profile profile = WithGroups({{"a", "b"}});
    profile.PlacedFeatures = {At(0, 0, 1, 1), At(0, 1, 1, 1)};
    const Implanted result =
        ImplantInto(MakeMap(2, 2), profile, {No, overwrite ? Yes : No, No}, host, folder);
    ASSERT_TRUE(result.ok);
    // With overwrite the later feature b, index 1, replaces a.
    EXPECT_EQ(Value(result.map, 1, 1), overwrite ? 1 : 0);
    // The first feature takes the cell; without overwrite the second finds it taken.
    EXPECT_EQ(result.counts.Written, overwrite ? 2 : 1);
    EXPECT_EQ(result.counts.CellTaken, overwrite ? 0 : 1);
  }
}

// Clean-up drops names that no cell uses. Each gap is filled by moving the current last name into
// it, unused names at the end are simply dropped, and cells are renumbered to match.
TEST(TntImplant, CleanUpFillsGapsWithTheLastName) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::uint16_t> cells;  // values of row 0
    std::vector<std::string> removed;
    std::vector<std::string> kept;
    std::vector<std::uint16_t> after;
  };
  // Second case: a, c and f are used. f moves into b's slot at 1, then e and d, now last and
  // unused, are dropped, leaving a, f, c. Cells 5, 2, 0 become 1, 2, 0, and Void stays.
  const Case cases[] = {
      {{"a", "b", "c", "d"}, {0, 3, None, 3}, {"b", "c"}, {"a", "d"}, {0, 1, None, 1}},
      {{"a", "b", "c", "d", "e", "f"},
       {5, 2, 0, Void},
       {"b", "d", "e"},
       {"a", "f", "c"},
       {1, 2, 0, Void}},
      // Cells naming a position past the list are cleared.
      {{"a", "b"}, {40, 1, 2, 1}, {"a"}, {"b"}, {None, 0, None, 0}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    FileHost host;
    TntMap map = MakeMap(4, 2);
    for (const auto& n : c.names) test::AddName(map, n);
    for (std::size_t x = 0; x < c.cells.size(); ++x) {
      test::SetValue(map, static_cast<std::int32_t>(x), 0, c.cells[x]);
    }
    // Empty profile; answers: no merge, no overwrite, clean-up yes.
    const Implanted result = ImplantInto(map, Profile{}, {No, No, Yes}, host, folder);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(test::Names(result.map), c.kept);
    for (std::size_t x = 0; x < c.after.size(); ++x) {
      EXPECT_EQ(Value(result.map, static_cast<std::int32_t>(x), 0), c.after[x]) << x;
    }
    // The removed names appear in their original order between these headers; entry 0, the loading
    // line, is skipped.
    std::vector<std::string> expectedLog = {"=> Removing unused feature names",
                                            "  => features removed:"};
    expectedLog.insert(expectedLog.end(), c.removed.begin(), c.removed.end());
    expectedLog.push_back("=> Reformatting data as TNT");
    EXPECT_EQ(std::vector<std::string>(
                  host.Entries.begin() + 1,
                  host.Entries.begin() + 1 + static_cast<std::ptrdiff_t>(expectedLog.size())),
              expectedLog);
  }
}

// Cell value 40 lies past the 12 names; without the clean-up it is written back untouched, and no
// name is dropped.
TEST(TntImplant, DecliningTheCleanUpKeepsStrayIndices) {
  TempFolder folder;
  FileHost host;
  TntMap map = MakeMap(2, 2);
  for (int n = 0; n < 12; ++n) test::AddName(map, "n" + std::to_string(n));
  test::SetValue(map, 0, 0, 40);
  const Implanted result = ImplantInto(map, Profile{}, {No, No, No}, host, folder);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(Value(result.map, 0, 0), 40);
  EXPECT_EQ(result.map.FeatureNames.size(), 12u);
}

TEST(TntImplant, EntriesOutsideTheMapOrTheProfileAreSkipped) {
  TempFolder folder;
  FileHost host;
  Profile profile = WithGroups({{"tree"}});
  // On a 4 × 2 map the first four lie outside it, the next four name a missing group or feature,
  // and only (3, 1) is valid.
  profile.PlacedFeatures = {At(0, 0, 4, 0),  At(0, 0, 0, 2),  At(0, 0, -1, 0),
                            At(0, 0, 0, -1), At(1, 0, 0, 0),  At(-1, 0, 0, 0),
                            At(0, 1, 0, 0),  At(0, -1, 0, 0), At(0, 0, 3, 1)};
  const Implanted result = ImplantInto(MakeMap(4, 2), profile, {No, Yes, No}, host, folder);
  ASSERT_TRUE(result.ok);
  // Four lie outside the map; the four naming no group or feature are counted nowhere.
  EXPECT_EQ(result.counts.Written, 1);
  EXPECT_EQ(result.counts.OutsideMap, 4);
  EXPECT_EQ(result.counts.CellTaken, 0);
  for (std::int32_t y = 0; y < 2; ++y) {
    for (std::int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(Value(result.map, x, y), (x == 3 && y == 1) ? 0 : None) << x << "," << y;
    }
  }
}

// Each case tries to implant one new name at (0, 0). It checks the outcome, the exact detail text,
// that the file is unchanged, that the folder holds nothing else, and that the log never reaches
// [Finished].
TEST(TntImplant, FailureLeavesTheOriginalByteForByte) {
  TntMap good = MakeMap(4, 4);
  test::AddName(good, "rock");
  const auto goodBytes = test::LayOut(good);
  TntMap crowded = MakeMap(2, 2);
  // With 32,768 names already present, adding "brand new" would need one more.
  for (int n = 0; n < 32768; ++n) test::AddName(crowded, "n" + std::to_string(n));

  // The laid-out 4 × 4 map: header, MapData (8 bytes), Attributes (64), one
  // tile graphic (1,024), the name (132), the minimap (8 + 63,504).
  ASSERT_EQ(goodBytes.size(), 64U + 8 + 64 + 1024 + 132 + 8 + 63504);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    ImplantOutcome outcome;
    std::string details;
    bool failWrite = false;
    bool failRename = false;
  };
  const ImplantOutcome unreadable = ImplantOutcome::MapUnreadable;
  std::vector<Case> cases;
  // Cut one byte short, the minimap block starting at 1,292 (64 + 8 + 64 + 1,024 + 132) ends past
  // the file.
  cases.push_back({"truncated", std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.end() - 1),
                   unreadable,
                   "the minimap would run from byte 1,292 to byte 64,804, past the end of the "
                   "file at byte 64,803"});
  cases.push_back({"header only",
                   std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.begin() + 64),
                   unreadable,
                   "the map data would run from byte 64 to byte 72, past the end of the file at "
                   "byte 64"});
  cases.push_back({"shorter than a header",
                   std::vector<std::uint8_t>(goodBytes.begin(), goodBytes.begin() + 40),
                   unreadable, "the file is 40 bytes, shorter than a TNT header (64 bytes)"});
  auto lying = goodBytes;
  lying[24] = 0x40;  // TileCount 64, far more graphics than the file holds
  // Graphics start at 136 (64 + 8 + 64); 64 graphics of 1,024 bytes reach 65,672.
  cases.push_back({"lying header", lying, unreadable,
                   "the tile graphics would run from byte 136 to byte 65,672, past the end of "
                   "the file at byte 64,804"});
  // The file system's own reason when the disk shows nothing wrong.
  cases.push_back({"write fails", goodBytes, ImplantOutcome::WriteFailed, "disk full", true});
  cases.push_back(
      {"rename fails", goodBytes, ImplantOutcome::WriteFailed, "cannot rename", false, true});
  cases.push_back({"name list full", test::LayOut(crowded), ImplantOutcome::TooManyNames,
                   "the map would need 32,769 feature names; a TNT map holds at most 32,768"});

  for (const Case& c : cases) {
    TempFolder folder;
    FileHost host;
    // The host's disk can be set to fail the write step or the rename step.
    host.Disk.FailWrite = c.failWrite;
    host.Disk.FailRename = c.failRename;
    const std::string path = folder.File("map.tnt");
    test::WriteBytes(path, c.file);
    Profile profile = WithGroups({{"brand new"}});
    profile.PlacedFeatures = {At(0, 0, 0, 0)};
    ScriptedImplantAnswers answers;
    const ImplantReport report = ImplantIntoTntFileReporting(profile, host, answers, path, path);
    EXPECT_EQ(report.Outcome, c.outcome) << c.what;
    EXPECT_EQ(report.Details, c.details) << c.what;
    EXPECT_EQ(test::ReadBytes(path), c.file) << c.what;
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"map.tnt"}) << c.what;
    for (const auto& e : host.Entries) EXPECT_EQ(e.find("[Finished]"), std::string::npos);
  }
}

// Read-side problems report MapUnreadable and write-side ones WriteFailed, each naming the missing
// file, the missing folder, or a target that is a folder.
TEST(TntImplant, MissingFilesAndFoldersAreNamedInTheDetails) {
  TempFolder folder;
  const std::string good = folder.File("map.tnt");
  test::WriteBytes(good, test::LayOut(MakeMap(4, 4)));
  const std::string noFolder = folder.File("gone");
  struct Case {
    std::string map;
    std::string out;
    ImplantOutcome outcome;
    std::string details;
  };
  // The last case uses the temporary folder itself as the output path.
  const Case cases[] = {
      {folder.File("none.tnt"), folder.File("none.tnt"), ImplantOutcome::MapUnreadable,
       "no file " + folder.File("none.tnt")},
      {noFolder + "/map.tnt", noFolder + "/map.tnt", ImplantOutcome::MapUnreadable,
       "no folder " + noFolder},
      {good, noFolder + "/out.tnt", ImplantOutcome::WriteFailed, "no folder " + noFolder},
      {good, TextFromPath(folder.Path()), ImplantOutcome::WriteFailed,
       TextFromPath(folder.Path()) + " is a folder"},
  };
  for (const Case& c : cases) {
    FileHost host;
    Profile profile = WithGroups({{"tree"}});
    ScriptedImplantAnswers answers;
    const ImplantReport report = ImplantIntoTntFileReporting(profile, host, answers, c.map, c.out);
    EXPECT_EQ(report.Outcome, c.outcome) << c.map << " -> " << c.out;
    EXPECT_EQ(report.Details, c.details) << c.map << " -> " << c.out;
  }
  // None of the failed runs created a file or folder.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"map.tnt"});
}

}  // namespace
}  // namespace stmk
