/*
 * Runs the built tool's place command in a fresh folder per test and checks its contract from
 * outside: the exit status, the exact text on stderr and stdout, and the bytes of every file left
 * behind. A 16 × 16 heightmap and a profile with two restricted groups are written first. Each
 * test then compares runs with each other, with what the profile reader returns, or with fixed
 * messages. Equal output bytes show that a seed reproduces a run across engines and thread counts.
 * The sorted folder listing after each run shows that failures and dry runs leave no stray or
 * partial file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "support/ProfileBytes.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

class CliPlaceTest : public CliTest {
 protected:
  /// A 16 × 16 map with heights rising to the right.
  void WriteMap() const {
    TntMap map = MakeMap(16, 16);
    for (int y = 0; y < 16; ++y) {
      // Height is 10 times the column, so column 0 is 0 and column 15 is 150.
      for (int x = 0; x < 16; ++x) SetHeight(map, x, y, static_cast<std::uint8_t>(10 * x));
    }
    WriteBytes(Path("map.tnt"), LayOut(map));
  }

  [[nodiscard]] Profile ReadProfile(const std::string& name) const {
    // Uses EXPECT rather than ASSERT, so a file that does not read back cleanly, or is not saved
    // as version 6, fails the test but its content is still returned; the name is streamed so the
    // failure says which file.
    const ProfileReadResult r = ReadProfileBytes(ReadBytes(Path(name)));
    EXPECT_EQ(r.Status, ProfileReadStatus::Ok) << name;
    EXPECT_EQ(r.Version, 6) << name;
    return r.Content;
  }
};

/// Trees kept away from high ground, rocks near a location: every stage of a
/// group's mask has something to do.
Profile MixedProfile() {
  Profile p = TreeProfile(12);
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 1, "rock1");
  p.Groups[1].DensityRatio = 20000;  // 20 % of the usable tiles
  // Height_Create and Location_Create add the entries indexed at [0] below, so each must come
  // before those assignments.
  Height_Create(p);
  // A minimum height of 100 is first reached at column 10 of the map, since heights rise by 10 per
  // column.
  p.HeightRanges[0].UseHeightMin = 1;
  p.HeightRanges[0].HeightMin = 100;
  p.Groups[0].RestHeight[0] = {1, 32, 16, FadeGradient::Wave, 0, 0, 0, 0};
  Location_Create(p);
  p.Locations[0] = {4, 6, 1};
  p.Groups[1].RestLocation[0] = {0, 0, 0, 0, 1, 96, 32, FadeGradient::Circular};
  return p;
}

/// Every line break of the log is CR LF, as in the progress box.
bool OnlyCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '\n' at the very start, or after anything but '\r', fails; empty text passes.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

TEST_F(CliPlaceTest, SameSeedPlacesTheSameFeaturesWithBothEnginesAndAnyThreadCount) {
  WriteMap();
  const auto input = WriteProfileBytes(MixedProfile());
  WriteBytes(Path("p.stmk"), input);
  const std::string seed = "42";
  // Runs a, b, c and e share seed 42 and vary only the thread count, the engine or the option
  // order, so their outputs must match byte for byte; d changes the seed and is only required to
  // place differently.
  const struct {
    const char* out;
    std::vector<std::string> extra;
  } runs[] = {{"a.stmk", {"--seed", seed}},
              {"b.stmk", {"--seed", seed, "--threads", "1"}},
              {"c.stmk", {"--seed", seed, "--engine", "reference"}},
              {"d.stmk", {"--seed", "43", "--engine", "fast"}},
              {"e.stmk", {"--threads", "3", "--seed", seed}}};
  for (const auto& run : runs) {
    std::vector<std::string> args{"place",         Path("p.stmk"), "--heightmap",
                                  Path("map.tnt"), "-o",           Path(run.out)};
    args.insert(args.end(), run.extra.begin(), run.extra.end());
    const CliResult r = Run(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, "");
    // rfind with position 0 can only match at the start, so this asserts that stderr begins with
    // the started line.
    EXPECT_EQ(r.Err.rfind("[Started: ", 0), 0U) << r.Err;
    // The group headers are searched for with their surrounding CR LF breaks, so a match cannot
    // come from the middle of another line.
    EXPECT_NE(r.Err.find("\r\n=> Cycling groups\r\n  [Group 0: 'Trees']\r\n"), std::string::npos)
        << r.Err;
    EXPECT_NE(r.Err.find("\r\n  [Group 1: 'Rocks']\r\n"), std::string::npos) << r.Err;
    const std::string end = " features placed.\r\n";
    // Guards the substr below, which would throw if stderr were shorter than the expected ending.
    ASSERT_GE(r.Err.size(), end.size());
    EXPECT_EQ(r.Err.substr(r.Err.size() - end.size()), end);
    EXPECT_TRUE(OnlyCrLf(r.Err)) << r.Err;
  }
  EXPECT_EQ(ReadBytes(Path("a.stmk")), ReadBytes(Path("b.stmk")));
  EXPECT_EQ(ReadBytes(Path("a.stmk")), ReadBytes(Path("c.stmk")));
  EXPECT_EQ(ReadBytes(Path("a.stmk")), ReadBytes(Path("e.stmk")));
  // The input profile must be untouched when -o names another file.
  EXPECT_EQ(ReadBytes(Path("p.stmk")), input);

  const Profile placed = ReadProfile("a.stmk");
  EXPECT_GT(placed.PlacedFeatureCount(), 12);
  EXPECT_EQ(placed.Locations.at(0).AdjustHeight, 1);  // it has height data
  EXPECT_EQ(placed.Heightmap.Loaded, 1);
  // Index 17 of the 16-wide map is row 1, column 1, whose height is 10 × 1 = 10, so the heightmap
  // is saved into the profile as read.
  EXPECT_EQ(placed.Heightmap.Cells.at(17), 10);
  EXPECT_EQ(placed.Area, (PlacementArea{16, 16, 0, 0, 1}));  // the whole map
  EXPECT_NE(ReadProfile("d.stmk").PlacedFeatures, placed.PlacedFeatures);
  // The listing is sorted, and no further file, such as a temporary save, may remain.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.stmk", "b.stmk", "c.stmk", "d.stmk", "e.stmk",
                                                 "map.tnt", "p.stmk"}));
}

TEST_F(CliPlaceTest, AClockSeededRunNamesItsSeedAndThatSeedRepeatsIt) {
  WriteMap();
  WriteBytes(Path("p.stmk"), WriteProfileBytes(MixedProfile()));
  // Without --seed the run is seeded from the clock; --json makes stdout a JSON object naming the
  // seed, the placed count and the saved profile.
  const CliResult clock = Run({"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o",
                               Path("clock.stmk"), "--json"});
  ASSERT_EQ(clock.Status, 0) << clock.Err;
  const auto json = nlohmann::json::parse(clock.Out);
  const auto seed = json.at("Seed").get<std::uint64_t>();
  EXPECT_EQ(json.at("PlacedFeatures"), ReadProfile("clock.stmk").PlacedFeatureCount());
  EXPECT_EQ(json.at("Profile"), Path("clock.stmk"));
  // The line after the log says the same seed.
  const std::string line =
      "seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " repeats this run)\n";
  // The seed line ends with a bare LF, unlike the CR LF log, and follows the log's last line
  // directly.
  EXPECT_NE(clock.Err.find(" features placed.\r\n" + line), std::string::npos) << clock.Err;

  const CliResult again = Run({"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o",
                               Path("again.stmk"), "--seed", std::to_string(seed)});
  ASSERT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(again.Err.find("repeats this run"), std::string::npos) << "a given seed is not named";
  // Equal bytes show that the printed seed alone reproduces the clock-seeded run.
  EXPECT_EQ(ReadBytes(Path("again.stmk")), ReadBytes(Path("clock.stmk")));
}

TEST_F(CliPlaceTest, ADryRunWritesNothingAndCountsWhatTheSameSeedPlaces) {
  WriteMap();
  const auto input = WriteProfileBytes(MixedProfile());
  WriteBytes(Path("p.stmk"), input);
  const auto map = ReadBytes(Path("map.tnt"));
  // Seeded from the clock: the seed line stays, the counts follow it; -o is
  // not written either.
  const CliResult dry = Run({"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o",
                             Path("out.stmk"), "--dry-run", "--json"});
  ASSERT_EQ(dry.Status, 0) << dry.Err;
  EXPECT_EQ(ReadBytes(Path("p.stmk")), input);
  EXPECT_EQ(ReadBytes(Path("map.tnt")), map);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"map.tnt", "p.stmk"}));
  const auto json = nlohmann::json::parse(dry.Out);
  const auto seed = json.at("Seed").get<std::uint64_t>();
  // With nothing saved, the JSON has no Profile key.
  EXPECT_FALSE(json.contains("Profile"));

  const CliResult real = Run({"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o",
                              Path("real.stmk"), "--seed", std::to_string(seed)});
  ASSERT_EQ(real.Status, 0) << real.Err;
  const Profile placed = ReadProfile("real.stmk");
  // One counter per group of MixedProfile; at() throws on a group index other than 0 or 1 instead
  // of writing past the vector.
  std::vector<std::int64_t> counts(2, 0);
  for (const PlacedFeature& f : placed.PlacedFeatures) {
    ++counts.at(static_cast<std::size_t>(f.GroupIndex));
  }
  ASSERT_GT(counts[0], 0);
  ASSERT_GT(counts[1], 0);
  const std::string lines = "group 0 'Trees': " + std::to_string(counts[0]) +
                            " features placed\ngroup 1 'Rocks': " + std::to_string(counts[1]) +
                            " features placed\ndry run: nothing was written\n";
  const std::string seedLine =
      "seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) + " repeats this run)\n";
  // The dry run's stderr must end with the log's last line, the seed line, one LF-ended count line
  // per group and the dry-run note, in that order, with counts equal to the saved run of the same
  // seed.
  const std::string end = " features placed.\r\n" + seedLine + lines;
  ASSERT_GE(dry.Err.size(), end.size());
  EXPECT_EQ(dry.Err.substr(dry.Err.size() - end.size()), end) << dry.Err;
  EXPECT_EQ(json.at("PlacedFeatures"), placed.PlacedFeatureCount());
  const nlohmann::json groups = {
      {{"Index", 0}, {"Name", "Trees"}, {"PlacedFeatures", counts[0]}},
      {{"Index", 1}, {"Name", "Rocks"}, {"PlacedFeatures", counts[1]}},
  };
  EXPECT_EQ(json.at("Groups"), groups);

  // With a seed given, no seed line, and without --json nothing on stdout.
  const auto realBytes = ReadBytes(Path("real.stmk"));
  // No -o here, so a real run would replace real.stmk itself; its unchanged bytes at the end show
  // the dry run writes nothing.
  const CliResult seeded = Run({"place", Path("real.stmk"), "--heightmap", Path("map.tnt"),
                                "--seed", std::to_string(seed), "--dry-run"});
  ASSERT_EQ(seeded.Status, 0) << seeded.Err;
  EXPECT_EQ(seeded.Out, "");
  ASSERT_GE(seeded.Err.size(), lines.size());
  EXPECT_EQ(seeded.Err.substr(seeded.Err.size() - lines.size()), lines) << seeded.Err;
  EXPECT_EQ(seeded.Err.find("repeats this run"), std::string::npos);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"map.tnt", "p.stmk", "real.stmk"}));
  EXPECT_EQ(ReadBytes(Path("real.stmk")), realBytes);
}

TEST_F(CliPlaceTest, WithoutOutputTheProfileItselfIsReplacedAsVersion6) {
  WriteBytes(Path("v4.stmk"), Version4File());
  // With neither -o nor --heightmap given, the result replaces the input file.
  const CliResult r = Run({"place", Path("v4.stmk")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err.rfind("The placement method used by this file may not be fully supported by "
                        "this version of STMK.\n[Started: ",
                        0),
            0U)
      << r.Err;
  // ReadProfile also checks for version 6, so the old file was rewritten in the current format and
  // kept its group.
  const Profile placed = ReadProfile("v4.stmk");
  EXPECT_EQ(placed.Groups.at(0).Name, "Old");
  EXPECT_EQ(placed.PlacedFeatureCount(), 20);
  EXPECT_EQ(Listing(), std::vector<std::string>{"v4.stmk"});
}

TEST_F(CliPlaceTest, FailedStartChecksEndTheRunAndWriteNothing) {
  Profile noArea = TreeProfile();
  Profile noFeatures = FlatTreeProfile();
  // Feature 1 is deleted before feature 0 so that index 1 still exists when it is removed.
  DeleteFeature(noFeatures, 0, 1);
  DeleteFeature(noFeatures, 0, 0);
  Profile tooLarge = FlatTreeProfile();
  tooLarge.Area.OffsetTop = 1;
  // With the offset the area reaches 1 + 32767 = 32768 rows.
  tooLarge.Area.Height = 32767;
  Profile overlap = FlatTreeProfile();
  overlap.Area.UseHeightmap = 1;
  // A 4 × 4 heightmap of 16 cells of height 9 that the area overlaps; with UseHeightmap set and no
  // --ignore-heightmap-overlap, the question counts as answered No.
  overlap.Heightmap = {1, 4, 4, std::vector<std::uint8_t>(16, 9)};
  const struct {
    const char* name;
    Profile profile;
    std::string message;
  } cases[] = {
      {"zero tiles", noArea, "The placement area contains zero tiles!"},
      {"no features", noFeatures, "You have not set up STMK to place any features!"},
      {"too large", tooLarge,
       "The combined area and offset are too large. If you SERIOUSLY have a use for such large "
       "values, contact me and I will include support for them."},
      {"overlap answered No", overlap,
       "The placement area overlaps the size of the Heightmap. If you continue the Heightmap "
       "will be ignored. Continue with feature placement?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto input = WriteProfileBytes(c.profile);
    WriteBytes(Path("p.stmk"), input);
    const CliResult r = Run({"place", Path("p.stmk"), "--seed", "1", "-o", Path("out.stmk")});
    EXPECT_EQ(r.Status, 1);
    // The whole of stderr is matched: the check's message, then the tool's own line, and not even
    // the log's started line before them.
    EXPECT_EQ(r.Err,
              c.message + "\nstrewmark-cli: the placement did not start; nothing was written\n");
    EXPECT_EQ(ReadBytes(Path("p.stmk")), input);
    EXPECT_EQ(Listing(), std::vector<std::string>{"p.stmk"});
  }
}

TEST_F(CliPlaceTest, OverlapAnsweredYesRunsWithoutTheHeightmap) {
  Profile overlap = FlatTreeProfile(5);
  overlap.Area.UseHeightmap = 1;
  overlap.Heightmap = {1, 4, 4, std::vector<std::uint8_t>(16, 9)};
  WriteBytes(Path("p.stmk"), WriteProfileBytes(overlap));
  // The flag answers the overlap question with Yes; the question is still printed before the log
  // starts.
  const CliResult r = Run({"place", Path("p.stmk"), "--ignore-heightmap-overlap"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err.rfind("The placement area overlaps the size of the Heightmap. If you continue "
                        "the Heightmap will be ignored. Continue with feature placement?\n"
                        "[Started: ",
                        0),
            0U)
      << r.Err;
  const Profile placed = ReadProfile("p.stmk");
  EXPECT_EQ(placed.Area.UseHeightmap, 0);
  EXPECT_EQ(placed.PlacedFeatureCount(), 5);
}

TEST_F(CliPlaceTest, LocationsWithoutHeightDataLoseAdjustHeightAndTheRunGoesOn) {
  Profile p = FlatTreeProfile(3);
  Location_Create(p);
  Location_Create(p);
  WriteBytes(Path("p.stmk"), WriteProfileBytes(p));
  const CliResult r = Run({"place", Path("p.stmk"), "--seed", "7"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // One warning per location, in index order, all before the log starts.
  EXPECT_EQ(r.Err.rfind("There is no height data for location #0. Adjust height has been turned "
                        "off.\nThere is no height data for location #1. Adjust height has been "
                        "turned off.\n[Started: ",
                        0),
            0U)
      << r.Err;
  const Profile placed = ReadProfile("p.stmk");
  EXPECT_EQ(placed.Locations.at(0).AdjustHeight, 0);
  EXPECT_EQ(placed.Locations.at(1).AdjustHeight, 0);
  EXPECT_EQ(placed.PlacedFeatureCount(), 3);
}

TEST_F(CliPlaceTest, FailuresLeaveEveryFileAsItWas) {
  WriteMap();
  const auto input = WriteProfileBytes(TreeProfile());
  auto damagedMap = ReadBytes(Path("map.tnt"));
  // Cut to 100 bytes, too short to hold the map.
  damagedMap.resize(100);
  WriteBytes(Path("short.tnt"), damagedMap);
  // A folder named like a profile, so saving onto that name must fail.
  std::filesystem::create_directory(Path("folder.stmk"));
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"missing profile",
       {"place", Path("none.stmk")},
       "strewmark-cli: cannot open the profile " + Path("none.stmk") + ": no such file"},
      {"missing map",
       {"place", Path("p.stmk"), "--heightmap", Path("none.tnt")},
       "strewmark-cli: cannot open the map " + Path("none.tnt") + ": no such file"},
      {"damaged map",
       {"place", Path("p.stmk"), "--heightmap", Path("short.tnt")},
       "strewmark-cli: cannot take the heightmap from " + Path("short.tnt")},
      {"output in a missing folder",
       {"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o", Path("no/out.stmk")},
       "strewmark-cli: cannot save the profile to " + Path("no/out.stmk")},
      {"output is a folder",
       {"place", Path("p.stmk"), "--heightmap", Path("map.tnt"), "-o", Path("folder.stmk")},
       "strewmark-cli: cannot save the profile to " + Path("folder.stmk")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile is rewritten before each case, so no case can see what an earlier one did to it.
    WriteBytes(Path("p.stmk"), input);
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    EXPECT_EQ(ReadBytes(Path("p.stmk")), input);
    EXPECT_EQ(ReadBytes(Path("short.tnt")), damagedMap);
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"folder.stmk", "map.tnt", "p.stmk", "short.tnt"}));
    // A failed save onto the folder must not create anything inside it.
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder.stmk")));
  }

  std::vector<std::uint8_t> damagedProfile = input;
  // Half of a valid profile, so the reader meets an early end of file.
  damagedProfile.resize(input.size() / 2);
  WriteBytes(Path("p.stmk"), damagedProfile);
  const CliResult r = Run({"place", Path("p.stmk"), "--heightmap", Path("map.tnt")});
  EXPECT_EQ(r.Status, 1);
  // The message, the reader's reason, then the tool's own line.
  const std::string reason = ReadProfileBytes(damagedProfile).Error;
  EXPECT_NE(reason.find("the file ends at byte "), std::string::npos) << reason;
  // Here stderr is matched whole: the loader's message, the reader's reason, then the tool's line,
  // each ending with LF.
  EXPECT_EQ(r.Err, "There was an error loading the file! Oh, no!\n" + reason +
                       "\nstrewmark-cli: cannot read the profile " + Path("p.stmk") + "\n");
  EXPECT_EQ(ReadBytes(Path("p.stmk")), damagedProfile);
}

}  // namespace
}  // namespace stmk::test
