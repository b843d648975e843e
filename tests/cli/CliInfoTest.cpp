/*
 * Checks info, which prints a profile as ordered JSON on stdout. It covers the top-level and
 * per-record key order, the field values of a version 6 profile built by RichProfile, and
 * heightmap cells only with --cells. It checks that version 5 and 4 files are shown converted but
 * keep their own Version number, with a notice on stderr for version 4. It also checks that
 * unreadable or missing files exit with 1 and print nothing on stdout.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "support/ProfileBytes.h"

namespace stmk::test {
namespace {

using Json = nlohmann::ordered_json;

class CliInfoTest : public CliTest {};

// A profile with at least one record of every kind, each with a value away from its default, so
// the JSON shows every field name.
Profile RichProfile() {
  Profile p = TreeProfile(7);
  RenameGroup(p, 0, "Bäume");
  Height_Create(p);
  Slope_Create(p);
  Location_Create(p);
  p.Groups[0].RestHeight[0].DistMaxFadeInset = -3;
  // CircularIn is printed as the number 2.
  p.Groups[0].RestEdgeDistMinFadeGrad = EdgeFadeGradient::CircularIn;
  p.HeightRanges[0].HeightMin = 40;
  p.SlopeRanges[0].SlopeMax = 9;
  p.Locations[0] = {4, -2, 1};
  // Area field order: Height, Width, OffsetTop, OffsetLeft, UseHeightmap.
  p.Area = {3, 2, 1, 0, 1};
  // Loaded, Height 3, Width 2, and 3 × 2 = 6 cells.
  p.Heightmap = {1, 3, 2, {10, 20, 30, 40, 50, 255}};
  // The second record has FeatureIndex -1, which has to survive as a negative number.
  p.PlacedFeatures = {{0, 1, 5, 7}, {0, -1, 0, 1}};
  return p;
}

TEST_F(CliInfoTest, Version6ShowsEveryRecordByItsFieldNames) {
  WriteBytes(Path("rich.stmk"), WriteProfileBytes(RichProfile()));
  const CliResult r = Run({"info", Path("rich.stmk")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const Json j = Json::parse(r.Out);

  std::vector<std::string> keys;
  // ordered_json keeps keys in insertion order, so this list is the printed order.
  for (const auto& item : j.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"Version", "Groups", "HeightRanges", "SlopeRanges",
                                            "Locations", "Area", "Heightmap", "PlacedFeatures",
                                            "MapFeatures"}));
  EXPECT_EQ(j["Version"], 6);

  const Json& g = j["Groups"][0];
  EXPECT_EQ(g["Name"], "Bäume");  // UTF-8 on output, Windows-1252 in the file
  EXPECT_EQ(g["Features"], Json::parse(R"(["tree1","tree2"])"));
  EXPECT_EQ(g["FeatureCount"], 2);
  EXPECT_EQ(g["DensityType"], 1);
  EXPECT_EQ(g["DensityAmount"], 7);
  EXPECT_EQ(g["RestHeight"][0]["DistMin"], 16);
  EXPECT_EQ(g["RestHeight"][0]["DistMaxFadeInset"], -3);
  EXPECT_EQ(g["RestSlope"].size(), 1U);
  EXPECT_EQ(g["RestGroup"][0]["UseDistMin"], 1);
  EXPECT_EQ(g["RestLocation"].size(), 1U);
  EXPECT_EQ(g["RestEdgeUseDistMin"], 1);
  EXPECT_EQ(g["RestEdgeDistMinFadeGrad"], 2);
  EXPECT_EQ(j["HeightRanges"][0]["HeightMin"], 40);
  EXPECT_EQ(j["HeightRanges"][0]["HeightMax"], 255);
  EXPECT_EQ(j["SlopeRanges"][0]["SlopeMax"], 9);
  EXPECT_EQ(j["Locations"][0], Json::parse(R"({"X":4,"Y":-2,"AdjustHeight":1})"));
  EXPECT_EQ(j["Area"],
            Json::parse(R"({"Height":3,"Width":2,"OffsetTop":1,"OffsetLeft":0,"UseHeightmap":1})"));
  // Without --cells the heightmap has no Cells key at all.
  EXPECT_EQ(j["Heightmap"], Json::parse(R"({"Loaded":1,"Height":3,"Width":2})"));
  EXPECT_EQ(j["PlacedFeatures"],
            Json::parse(R"([{"GroupIndex":0,"FeatureIndex":1,"TileY":5,"TileX":7},
                            {"GroupIndex":0,"FeatureIndex":-1,"TileY":0,"TileX":1}])"));
}

TEST_F(CliInfoTest, EveryFieldIsWrittenInFileOrder) {
  Profile p = TreeProfile(7);
  Height_Create(p);
  Location_Create(p);
  // Every field gets a distinct value, so two swapped fields would show up in the dump below.
  p.Groups[0].RestHeight[0] = {1, -2, 3, 1, 0, 5, -6, 2};
  p.HeightRanges[0] = {1, 2, 3, 4, 5, 6, 7, 8};
  p.Locations[0] = {4, -2, 1};
  p.Area = {3, 2, -1, 0, 1};
  p.PlacedFeatures = {{0, 1, 5, 7}};
  WriteBytes(Path("p.stmk"), WriteProfileBytes(p));
  const CliResult r = Run({"info", Path("p.stmk")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json j = Json::parse(r.Out);
  EXPECT_EQ(j["Groups"][0]["RestHeight"].dump(),
            R"([{"UseDistMin":1,"DistMin":-2,"DistMinFadeInset":3,"DistMinFadeGrad":1,)"
            R"("UseDistMax":0,"DistMax":5,"DistMaxFadeInset":-6,"DistMaxFadeGrad":2}])");
  std::vector<std::string> groupKeys;
  for (const auto& item : j["Groups"][0].items()) groupKeys.push_back(item.key());
  EXPECT_EQ(groupKeys, (std::vector<std::string>{
                           "Name", "Features", "FeatureCount", "DensityType", "DensityRatio",
                           "DensityAmount", "RestHeight", "RestSlope", "RestGroup", "RestLocation",
                           "RestEdgeUseDistMin", "RestEdgeDistMin", "RestEdgeDistMinFadeInset",
                           "RestEdgeDistMinFadeGrad", "RestMapFeatures"}));
  EXPECT_EQ(j["HeightRanges"].dump(),
            R"([{"UseHeightMin":1,"HeightMin":2,"HeightMinFadeInset":3,"HeightMinFadeGrad":4,)"
            R"("UseHeightMax":5,"HeightMax":6,"HeightMaxFadeInset":7,"HeightMaxFadeGrad":8}])");
  // No slope range was created, so the list prints as empty.
  EXPECT_EQ(j["SlopeRanges"].dump(), "[]");
  EXPECT_EQ(j["Locations"].dump(), R"([{"X":4,"Y":-2,"AdjustHeight":1}])");
  EXPECT_EQ(j["Area"].dump(),
            R"({"Height":3,"Width":2,"OffsetTop":-1,"OffsetLeft":0,"UseHeightmap":1})");
  EXPECT_EQ(j["PlacedFeatures"].dump(),
            R"([{"GroupIndex":0,"FeatureIndex":1,"TileY":5,"TileX":7}])");
}

TEST_F(CliInfoTest, CellsAreListedOnlyWhenAskedFor) {
  WriteBytes(Path("rich.stmk"), WriteProfileBytes(RichProfile()));
  const CliResult r = Run({"info", Path("rich.stmk"), "--cells"});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(Json::parse(r.Out)["Heightmap"]["Cells"], Json::parse("[10,20,30,40,50,255]"));

  WriteBytes(Path("empty.stmk"), WriteProfileBytes(Profile{}));
  // --cells is placed before the path here, so the option is accepted in either position.
  const CliResult empty = Run({"info", "--cells", Path("empty.stmk")});
  ASSERT_EQ(empty.Status, 0) << empty.Err;
  const Json j = Json::parse(empty.Out);
  // An empty profile still prints Cells as an empty array, not as a missing key.
  EXPECT_EQ(j["Heightmap"]["Cells"], Json::array());
  EXPECT_EQ(j["Groups"], Json::array());
  EXPECT_EQ(j["PlacedFeatures"], Json::array());
}

TEST_F(CliInfoTest, Version5IsShownConverted) {
  WriteBytes(Path("v5.stmk"), Version5File());
  const CliResult r = Run({"info", Path("v5.stmk")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  const Json j = Json::parse(r.Out);
  EXPECT_EQ(j["Version"], 5);
  EXPECT_EQ(j["Area"]["OffsetTop"], 5);
  EXPECT_EQ(j["Area"]["OffsetLeft"], 3);
  for (const auto& g : j["Groups"]) {
    EXPECT_EQ(g["RestEdgeUseDistMin"], 1);
    EXPECT_EQ(g["RestEdgeDistMin"], -8);
  }
  // The lower triangle of the stored matrix is mirrored into the upper one.
  EXPECT_EQ(j["Groups"][0]["RestGroup"][1]["DistMin"], 200);
  EXPECT_EQ(j["Groups"][1]["RestGroup"][0]["DistMin"], 200);
}

TEST_F(CliInfoTest, Version4IsShownConvertedWithTheWindowsNotice) {
  WriteBytes(Path("v4.stmk"), Version4File());
  const CliResult r = Run({"info", Path("v4.stmk")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The notice goes to stderr and the exit status is still 0.
  EXPECT_EQ(r.Err,
            "The placement method used by this file may not be fully supported by this version "
            "of STMK.\n");
  const Json j = Json::parse(r.Out);
  EXPECT_EQ(j["Version"], 4);
  const Json& g = j["Groups"][0];
  EXPECT_EQ(g["Name"], "Old");
  EXPECT_EQ(g["Features"], Json::parse(R"(["bush"])"));
  EXPECT_EQ(g["DensityType"], 1);
  // The ratio 2500 gives 2.5 %, and 800 tiles × 0.025 = 20, the amount checked below.
  EXPECT_EQ(g["DensityRatio"], 2500);
  EXPECT_EQ(g["DensityAmount"], 20);  // 40 × 20 tiles at 2.5 %
  EXPECT_EQ(g["RestGroup"][0]["DistMin"], 32);
  EXPECT_EQ(j["Area"]["Width"], 40);
  EXPECT_EQ(j["Area"]["Height"], 20);
}

TEST_F(CliInfoTest, UnreadableProfilesFailWithTheProgramsMessage) {
  std::vector<std::uint8_t> truncated = WriteProfileBytes(TreeProfile());
  truncated.resize(truncated.size() - 3);
  std::vector<std::uint8_t> trailing = WriteProfileBytes(TreeProfile());
  // A single extra byte after a complete profile is refused as well.
  trailing.push_back(0);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> messages;
  } cases[] = {
      {"truncated", truncated, {"There was an error loading the file! Oh, no!"}},
      {"trailing byte", trailing, {"There was an error loading the file! Oh, no!"}},
      {"empty file", {}, {"There was an error loading the file! Oh, no!"}},
      {"version 8", {8, 0, 0, 0}, {"created by a later version of STMK"}},
      {"version 3",
       {3, 0, 0, 0},
       {"The file was created using STMK version 3, which",
        "There was an error loading the file! Oh, no!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("bad.stmk"), c.bytes);
    const CliResult r = Run({"info", Path("bad.stmk")});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    // Each search starts where the last match was found, so the messages must appear in the listed
    // order.
    std::size_t at = 0;
    for (const std::string& m : c.messages) {
      at = r.Err.find(m, at);
      EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << m << "\n" << r.Err;
    }
    EXPECT_NE(r.Err.find("cannot read the profile " + Path("bad.stmk")), std::string::npos);
    // A failed read leaves the file as it was.
    EXPECT_EQ(ReadBytes(Path("bad.stmk")), c.bytes);
  }

  const CliResult missing = Run({"info", Path("nowhere.stmk")});
  EXPECT_EQ(missing.Status, 1);
  EXPECT_EQ(missing.Out, "");
  // A missing file gives the shorter "cannot open" message, not the "cannot read" one the damaged
  // files get.
  EXPECT_EQ(missing.Err,
            "strewmark-cli: cannot open the profile " + Path("nowhere.stmk") + ": no such file\n");
}

}  // namespace
}  // namespace stmk::test
