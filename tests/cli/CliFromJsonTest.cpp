/*
 * Checks from-json, which turns the JSON that `info --cells` prints back into a profile file. A
 * fixed-seed generator builds random profiles for a round trip that must give back identical
 * bytes. A table of Refusal entries each edits one valid document in a single way. Each edit must
 * end with exit status 2, a message naming the edited field, and no output file. Separate tests
 * cover reading the document from standard input and a missing JSON file, which gives status 1.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "model/RestrictionKinds.h"

namespace stmk::test {
namespace {

using Json = nlohmann::ordered_json;

class CliFromJsonTest : public CliTest {
 protected:
  /// `info --cells` of `bytes`, then `from-json` of what it printed: the
  /// bytes written.
  std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& bytes) {
    WriteBytes(Path("in.stmk"), bytes);
    // --cells is needed, because without it the heightmap cells are left out of the JSON and the
    // file could not be rebuilt byte for byte.
    const CliResult info = Run({"info", Path("in.stmk"), "--cells"});
    EXPECT_EQ(info.Status, 0) << info.Err;
    WriteText(Path("in.json"), info.Out);
    const CliResult back = Run({"from-json", Path("in.json"), "-o", Path("out.stmk")});
    EXPECT_EQ(back.Status, 0) << back.Err;
    EXPECT_EQ(back.Err, "");
    return ReadBytes(Path("out.stmk"));
  }
};

/// A profile with every kind of record, its values drawn within the bounds
/// the windows take.
Profile RandomProfile(std::mt19937& rng) {
  // uniform_int_distribution includes both ends, so pick(0, 2) can give 0, 1 or 2.
  const auto pick = [&rng](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(rng);
  };
  // The argument order follows the printed fields: UseDistMin, DistMin, DistMinFadeInset,
  // DistMinFadeGrad, then the same four for DistMax. The flags are drawn from 0..1 and the fade
  // curves from 0..2.
  const auto restriction = [&] {
    return DistanceRestriction{static_cast<std::uint8_t>(pick(0, 1)),
                               pick(bounds::kMinDistance, bounds::kMaxDistance),
                               pick(bounds::kMinDistance, bounds::kMaxDistance),
                               static_cast<std::uint8_t>(pick(0, 2)),
                               static_cast<std::uint8_t>(pick(0, 1)),
                               pick(bounds::kMinDistance, bounds::kMaxDistance),
                               pick(bounds::kMinDistance, bounds::kMaxDistance),
                               static_cast<std::uint8_t>(pick(0, 2))};
  };
  Profile p;
  const std::int32_t groups = pick(0, 4);
  for (std::int32_t g = 0; g < groups; ++g) {
    // Even groups carry a name with a non-ASCII letter, which has to survive Windows-1252 in the
    // file and UTF-8 in the JSON. Odd groups are all "Rocks", so four groups give a duplicate
    // name.
    AddGroup(p, g % 2 == 0 ? "Bäume " + std::to_string(g) : "Rocks", -1);
    // A group can get zero features, and then the FeatureIndex range below collapses to pick(-1,
    // -1).
    for (std::int32_t f = pick(0, 3); f > 0; --f) {
      AddFeature(p, g, "feat" + std::to_string(pick(0, 999)));
    }
  }
  // Ranges and locations are created before the per-group loop, so the RestHeight, RestSlope and
  // RestLocation lists it overwrites already hold one entry per source.
  for (std::int32_t i = pick(0, 2); i > 0; --i) Height_Create(p);
  for (std::int32_t i = pick(0, 2); i > 0; --i) Slope_Create(p);
  for (std::int32_t i = pick(0, 2); i > 0; --i) Location_Create(p);
  for (std::size_t g = 0; g < p.Groups.size(); ++g) {
    Group& group = p.Groups[g];
    group.DensityType = static_cast<std::uint8_t>(pick(0, 1));
    group.DensityRatio = pick(0, bounds::kMaxDensityRatio);
    group.DensityAmount = pick(0, bounds::kMaxDensityAmount);
    for (auto* list : {&group.RestHeight, &group.RestSlope, &group.RestLocation}) {
      for (auto& r : *list) r = restriction();
    }
    // Filling h <= g, diagonal included, and copying each value into the other group's row keeps
    // RestGroup symmetric. A document with a differing pair is refused.
    for (std::size_t h = 0; h <= g; ++h) {
      group.RestGroup[h] = restriction();
      p.Groups[h].RestGroup[g] = group.RestGroup[h];
    }
    group.RestEdgeUseDistMin = static_cast<std::uint8_t>(pick(0, 1));
    // The lower bound is kMinEdgeDistance, not the kMinDistance used by the other distances.
    group.RestEdgeDistMin = pick(bounds::kMinEdgeDistance, bounds::kMaxDistance);
    group.RestEdgeDistMinFadeInset = pick(0, bounds::kMaxDistance);
    group.RestEdgeDistMinFadeGrad = static_cast<std::uint8_t>(pick(0, 2));
    for (std::int32_t k = pick(0, 3); k > 0; --k) {
      // FeatureIndex may be -1, and the tiles span the whole int16 range, including positions
      // outside any map.
      p.PlacedFeatures.push_back({static_cast<std::int32_t>(g), pick(-1, group.FeatureCount() - 1),
                                  static_cast<std::int16_t>(pick(-32768, 32767)),
                                  static_cast<std::int16_t>(pick(-32768, 32767))});
    }
  }
  for (auto& range : p.HeightRanges) {
    range = {static_cast<std::uint8_t>(pick(0, 1)),   static_cast<std::uint8_t>(pick(0, 255)),
             static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 2)),
             static_cast<std::uint8_t>(pick(0, 1)),   static_cast<std::uint8_t>(pick(0, 255)),
             static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 2))};
  }
  for (auto& location : p.Locations) {
    location = {static_cast<std::int16_t>(pick(0, bounds::kMaxLocationPosition)),
                static_cast<std::int16_t>(pick(0, bounds::kMaxLocationPosition)),
                static_cast<std::uint8_t>(pick(0, 1))};
  }
  p.Area = {pick(0, bounds::kMaxAreaSide), pick(0, bounds::kMaxAreaSide),
            static_cast<std::int16_t>(pick(0, bounds::kMaxAreaSide)),
            static_cast<std::int16_t>(pick(0, bounds::kMaxAreaSide)),
            static_cast<std::uint8_t>(pick(0, 1))};
  // The map's own features, stored (version 7) when a group uses them.
  for (std::int32_t k = pick(-2, 3); k > 0; --k) {
    // One name in four is left empty, so the round trip must also keep an empty map-feature name.
    p.MapFeatures.push_back({static_cast<std::int16_t>(pick(-32768, 32767)),
                             static_cast<std::int16_t>(pick(-32768, 32767)),
                             pick(0, 3) == 0 ? std::string() : "Ruin " + std::to_string(k)});
  }
  // k starts in -2..3, so half the draws make no map features, and then RestMapFeatures stays at
  // its default.
  if (!p.MapFeatures.empty()) {
    for (Group& group : p.Groups) {
      group.RestMapFeatures = restriction();
    }
  }
  if (pick(0, 1) == 1) {
    p.Heightmap = {1, pick(1, 9), pick(1, 9), {}};
    // The cell count is Height × Width, for example 3 × 4 = 12 bytes, and so stays between 1 and
    // 81.
    for (std::int32_t i = p.Heightmap.Height * p.Heightmap.Width; i > 0; --i) {
      p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(pick(0, 255)));
    }
  }
  return p;
}

TEST_F(CliFromJsonTest, InfoThenFromJsonGivesTheSameBytesForRandomProfiles) {
  // The fixed seed makes all 16 rounds the same on every run.
  std::mt19937 rng(33);
  int version7 = 0;
  for (int round = 0; round < 16; ++round) {
    const Profile p = RandomProfile(rng);
    const std::vector<std::uint8_t> bytes = WriteProfileBytes(p);
    version7 += ProfileVersionFor(p) == MapFeaturesProfileVersion ? 1 : 0;
    EXPECT_EQ(RoundTrip(bytes), bytes) << "round " << round;
  }
  // Whether three version 7 files come up depends on the seed. The check makes sure the
  // map-feature layout is covered by the round trip.
  EXPECT_GE(version7, 3);
}

#ifndef _WIN32
// Only outside Windows, because the test relies on /bin/sh and its `<` redirection to feed the
// document on standard input.
TEST_F(CliFromJsonTest, StandardInputIsReadForADash) {
  const std::vector<std::uint8_t> bytes = WriteProfileBytes(FlatTreeProfile());
  WriteBytes(Path("in.stmk"), bytes);
  const CliResult info = Run({"info", Path("in.stmk")});
  WriteText(Path("in.json"), info.Out);
  const CliResult r =
      RunCommand({"/bin/sh", "-c", CliProgram() + " from-json - -o out.stmk < in.json"});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(ReadBytes(Path("out.stmk")), bytes);
}
#endif

/// A refused document: how it is made from a valid one, and the field that
/// the message must name.
struct Refusal {
  const char* Name;
  // Make takes the document by value, so each refusal edits its own copy and `good` stays intact
  // for the next one.
  std::string (*Make)(Json json);
  // A piece of text that must appear in the error output, and not a path in the file system.
  const char* Path;
};

std::string Dump(const Json& json) { return json.dump(); }

const Refusal kRefusals[] = {
    {"syntax", [](Json json) { return Dump(json).substr(0, 40); }, "syntax error at byte"},
    {"not an object", [](Json) { return std::string("[1, 2]"); }, "an object is needed"},
    {"missing field",
     [](Json json) {
       json["Groups"][0].erase("DensityAmount");
       return Dump(json);
     },
     "Groups[0].DensityAmount: missing"},
    {"unknown field",
     [](Json json) {
       json["Area"]["Depth"] = 3;
       return Dump(json);
     },
     "Area.Depth: not a field"},
    {"distance above its bound",
     [](Json json) {
       // One above kMaxDistance, which the expected message shows as 185365 against the range -1
       // to 185364.
       json["Groups"][0]["RestGroup"][0]["DistMax"] = bounds::kMaxDistance + 1;
       return Dump(json);
     },
     "Groups[0].RestGroup[0].DistMax: 185365 is out of bounds (-1 to 185364)"},
    {"negative area",
     [](Json json) {
       json["Area"]["Width"] = -1;
       return Dump(json);
     },
     "Area.Width: -1 is out of bounds"},
    {"huge number",
     [](Json json) {
       // The largest unsigned 64-bit value must come out as a bounds error quoting the number, not
       // as a wrapped value.
       json["Groups"][0]["DensityAmount"] = 18446744073709551615U;
       return Dump(json);
     },
     "Groups[0].DensityAmount: 18446744073709551615 is out of bounds"},
    {"fade curve",
     [](Json json) {
       json["Groups"][0]["RestEdgeDistMinFadeGrad"] = 3;
       return Dump(json);
     },
     "Groups[0].RestEdgeDistMinFadeGrad: 3 is out of bounds (0 to 2)"},
    {"string for a number",
     [](Json json) {
       json["Groups"][0]["DensityRatio"] = "5000";
       return Dump(json);
     },
     "Groups[0].DensityRatio: a whole number is needed, not a string"},
    {"fraction for a number",
     [](Json json) {
       json["Area"]["Height"] = 2.5;
       return Dump(json);
     },
     "Area.Height: a whole number is needed, not a fraction"},
    {"number for a name",
     [](Json json) {
       json["Groups"][0]["Features"][1] = 7;
       return Dump(json);
     },
     "Groups[0].Features[1]: a string is needed"},
    {"name outside Windows-1252",
     [](Json json) {
       json["Groups"][0]["Name"] = "木";
       return Dump(json);
     },
     "Groups[0].Name: holds a character that Windows-1252 cannot hold"},
    {"feature count",
     [](Json json) {
       // The group holds two feature names, tree1 and tree2, so a count of 3 disagrees with them.
       json["Groups"][0]["FeatureCount"] = 3;
       return Dump(json);
     },
     "Groups[0].FeatureCount: is not the number of feature names (2)"},
    {"restrictions for missing sources",
     [](Json json) {
       // The profile has one height range, from Height_Create, so an empty list is one restriction
       // short.
       json["Groups"][0]["RestHeight"] = Json::array();
       return Dump(json);
     },
     "Groups[0].RestHeight: holds 0 restrictions for 1 height ranges"},
    {"a pair that differs",
     [](Json json) {
       // The edit is made in group 1, but the message names the pair from group 0's side.
       json["Groups"][1]["RestGroup"][0]["DistMin"] = 99;
       return Dump(json);
     },
     "Groups[0].RestGroup[1]: differs from Groups[1].RestGroup[0]"},
    {"heightmap without cells",
     [](Json json) {
       json["Heightmap"].erase("Cells");
       return Dump(json);
     },
     "Heightmap.Cells: missing"},
    {"cell above a byte",
     [](Json json) {
       // Index 2 is one of the four cells {1, 2, 3, 4}, and 256 is one past what a byte can hold.
       json["Heightmap"]["Cells"][2] = 256;
       return Dump(json);
     },
     "Heightmap.Cells[2]: 256 is out of bounds (0 to 255)"},
    {"tile beyond 16 bits",
     [](Json json) {
       json["PlacedFeatures"][0]["TileX"] = 32768;
       return Dump(json);
     },
     "PlacedFeatures[0].TileX: 32768 is out of bounds (-32768 to 32767)"},
    {"map feature without a name",
     [](Json json) {
       json["MapFeatures"][0].erase("Name");
       return Dump(json);
     },
     "MapFeatures[0].Name: missing"},
    {"map features not a list",
     [](Json json) {
       json["MapFeatures"] = Json::object();
       return Dump(json);
     },
     "MapFeatures: an array is needed, not an object"},
    {"map-feature restriction below its bound",
     [](Json json) {
       json["Groups"][1]["RestMapFeatures"]["DistMinFadeInset"] = -2;
       return Dump(json);
     },
     "Groups[1].RestMapFeatures.DistMinFadeInset: -2 is out of bounds (-1 to 185364)"},
    {"map-feature restriction missing",
     [](Json json) {
       json["Groups"][0].erase("RestMapFeatures");
       return Dump(json);
     },
     "Groups[0].RestMapFeatures: missing"},
    {"later version",
     [](Json json) {
       // Only the "Version:" prefix is checked, so the wording after it is left free.
       json["Version"] = MapFeaturesProfileVersion + 1;
       return Dump(json);
     },
     "Version:"},
};

TEST_F(CliFromJsonTest, RefusedDocumentsNameTheFieldAndWriteNothing) {
  Profile p = TreeProfile(7);
  AddGroup(p, "Rocks", -1);
  Height_Create(p);
  // The heightmap, placed feature and map feature give the Cells, TileX and MapFeatures refusals
  // something to edit.
  p.Heightmap = {1, 2, 2, {1, 2, 3, 4}};
  p.PlacedFeatures = {{0, 1, 5, 7}};
  p.MapFeatures = {{2, 3, "Ruin"}};
  // Group 1 makes use of the map features, so by the rule noted in RandomProfile the file stores
  // them and the document has MapFeatures entries to break.
  p.Groups[1].RestMapFeatures.UseDistMin = 1;
  WriteBytes(Path("good.stmk"), WriteProfileBytes(p));
  const Json good = Json::parse(Run({"info", Path("good.stmk"), "--cells"}).Out);
  WriteText(Path("good.json"), good.dump());
  // The unedited document must be accepted first, so each later refusal can come only from its own
  // edit.
  ASSERT_EQ(Run({"from-json", Path("good.json"), "-o", Path("good-out.stmk")}).Status, 0);

  for (const Refusal& refusal : kRefusals) {
    WriteText(Path("bad.json"), refusal.Make(good));
    const CliResult r = Run({"from-json", Path("bad.json"), "-o", Path("bad.stmk")});
    // A refused document exits with 2, while a file that cannot be opened exits with 1, as the
    // next test shows.
    EXPECT_EQ(r.Status, 2) << refusal.Name;
    EXPECT_NE(r.Err.find(refusal.Path), std::string::npos) << refusal.Name << ": " << r.Err;
    EXPECT_NE(r.Err.find("nothing was written"), std::string::npos) << refusal.Name;
    // All refusals reuse bad.stmk, so a file left over from any one of them would also fail every
    // later check.
    EXPECT_FALSE(std::filesystem::exists(Folder() / "bad.stmk")) << refusal.Name;
  }
}

TEST_F(CliFromJsonTest, AMissingJsonFileFailsWithStatusOne) {
  const CliResult r = Run({"from-json", Path("none.json"), "-o", Path("out.stmk")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("cannot open the JSON"), std::string::npos) << r.Err;
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace stmk::test
