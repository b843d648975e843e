// strewmark-golden DATA_FOLDER: writes the golden-file cases anew. Each case
// gets its inputs (made with the program's own writers, or by hand for the
// profile versions the program no longer writes), its `command`, and the
// expected outputs that the command writes; every output is then read back
// and checked. Run it only on purpose: the cases fix the file bytes.

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "golden/GoldenCase.h"
#include "mapfiles/TntMap.h"
#include "model/Profile.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/ProfileBytes.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Three groups with every kind of restriction, ranges, locations, an area
/// inside a small heightmap, placed features; a group name and a feature
/// name outside ASCII (Windows-1252 in the file).
Profile RichProfile() {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "pine");
  AddFeature(p, 0, "oak");
  AddGroup(p, "B\xC3\xBCsche", -1);
  AddFeature(p, 1, "bush");
  AddFeature(p, 1, "void");
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 2, "rock\xC3\xA9");
  p.Groups[0].DensityType = DensityType::Ratio;
  p.Groups[0].DensityRatio = 12500;
  p.Groups[1].DensityType = DensityType::Amount;
  p.Groups[1].DensityAmount = 40;
  p.Groups[2].DensityRatio = 2500;
  Height_Create(p);
  Height_Create(p);
  Slope_Create(p);
  Location_Create(p);
  Location_Create(p);
  p.HeightRanges[0] = {1, 20, 5, FadeGradient::Linear, 1, 120, 10, FadeGradient::Wave};
  p.HeightRanges[1] = {0, 0, 0, 0, 1, 200, 0, FadeGradient::Circular};
  p.SlopeRanges[0] = {1, 3, 1, FadeGradient::Wave, 0, 0, 0, 0};
  p.Locations[0] = {2, 3, 0};
  p.Locations[1] = {10, 7, 1};
  p.Groups[0].RestHeight[0] = {1, 32, 16, FadeGradient::Wave, 0, 0, 0, 0};
  p.Groups[0].RestSlope[0] = {0, 0, 0, 0, 1, 64, 8, FadeGradient::Circular};
  p.Groups[1].RestLocation[1] = {0, 0, 0, 0, 1, 96, 32, FadeGradient::Linear};
  p.Groups[0].RestGroup[1] =
      p.Groups[1].RestGroup[0] = {1, 48, 12, FadeGradient::Wave, 1, 400, 50, FadeGradient::Linear};
  p.Groups[2].RestEdgeUseDistMin = 1;
  p.Groups[2].RestEdgeDistMin = 64;
  p.Groups[2].RestEdgeDistMinFadeInset = 16;
  p.Groups[2].RestEdgeDistMinFadeGrad = EdgeFadeGradient::CircularIn;
  p.Area = {6, 8, 1, 2, 1};
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 8;
  p.Heightmap.Width = 12;
  for (int i = 0; i < 8 * 12; ++i) p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(i * 5));
  p.PlacedFeatures = {{0, 0, 3, 4}, {0, 1, 5, 6}, {1, 0, 6, 8}, {1, 1, 2, 9}, {2, 0, 4, 3}};
  return p;
}

/// The rich profile with the map's own features (a void among them, a name
/// outside ASCII) and two groups restricted by them: version 7.
Profile MapFeaturesProfile() {
  Profile p = RichProfile();
  p.MapFeatures = {{2, 3, "Ruin"},
                   {4, 9,
                    "Wrack S\xC3\xBC"
                    "d"},
                   {7, 0, ""},
                   {0, 11, "Ruin"}};
  p.Groups[0].RestMapFeatures = {1, 32, 16, FadeGradient::Wave, 0, 0, 0, 0};
  p.Groups[2].RestMapFeatures = {0, 0, 0, 0, 1, 80, 24, FadeGradient::Circular};
  return p;
}

/// Trees kept off high ground and spaced, rocks near a location and away
/// from the edge, over a 16 × 16 heightmap that rises to the right and down.
Profile PlaceProfile() {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "tree2");
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 1, "rock1");
  p.Groups[0].DensityType = DensityType::Amount;
  p.Groups[0].DensityAmount = 12;
  p.Groups[1].DensityRatio = 20000;
  Height_Create(p);
  p.HeightRanges[0] = {1, 100, 20, FadeGradient::Linear, 0, 0, 0, 0};
  p.Groups[0].RestHeight[0] = {1, 32, 16, FadeGradient::Wave, 0, 0, 0, 0};
  Location_Create(p);
  p.Locations[0] = {4, 6, 1};
  p.Groups[1].RestLocation[0] = {0, 0, 0, 0, 1, 96, 32, FadeGradient::Circular};
  p.Groups[1].RestEdgeUseDistMin = 1;
  p.Groups[1].RestEdgeDistMin = 32;
  p.Groups[1].RestEdgeDistMinFadeInset = 16;
  p.Area = {16, 16, 0, 0, 1};
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 16;
  p.Heightmap.Width = 16;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) p.Heightmap.Cells.push_back(static_cast<std::uint8_t>(8 * x + y));
  }
  return p;
}

/// The placing profile on a map with ruins: the trees keep 40 pixels away
/// from them, the rocks stay within 64 pixels of one.
Profile PlaceMapFeaturesProfile() {
  Profile p = PlaceProfile();
  p.Groups[0].DensityAmount = 40;
  p.MapFeatures = {{3, 3, "Ruin"}, {12, 10, "Ruin"}, {8, 14, ""}, {-2, 7, "Wreck"}};
  p.Groups[0].RestMapFeatures = {1, 40, 24, FadeGradient::Linear, 0, 0, 0, 0};
  p.Groups[1].RestMapFeatures = {0, 0, 0, 0, 1, 64, 16, FadeGradient::Wave};
  return p;
}

/// Trees on an 8 × 8 map: tree2 on cell (0, 0), which holds tree1 already,
/// tree1 on a free cell, a void and a second tree2.
Profile ImplantProfile() {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "tree2");
  AddGroup(p, "Holes", -1);
  AddFeature(p, 1, "void");
  p.PlacedFeatures = {{0, 1, 0, 0}, {0, 0, 2, 3}, {1, 0, 5, 5}, {0, 1, 7, 6}};
  return p;
}

/// The map of the implant: tile graphics A, B, A, A, the names tree1 (on
/// cell 0) and one that no cell uses.
Bytes ImplantMap() {
  TntMap map = MakeMap(8, 8);
  SetTileFills(map, {1, 2, 1, 1});
  AddName(map, "tree1");
  AddName(map, "unused");
  SetValue(map, 0, 0, 0);
  return WriteTntMap(map);
}

/// Features of two groups, among them entries that OTA text leaves out (a
/// void, a group without names, a group that no longer exists).
Profile OtaProfile() {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "Bl\xC3\xBCte");
  AddGroup(p, "Holes", -1);
  AddFeature(p, 1, "void");
  AddGroup(p, "Empty", -1);
  p.PlacedFeatures = {{0, 0, 3, 4},  {1, 0, 5, 5}, {0, 1, 12, 7},
                      {2, -1, 1, 1}, {5, 0, 2, 2}, {0, 0, 30, 31}};
  return p;
}

struct GoldenCase {
  std::string Name;
  std::map<std::string, Bytes> Inputs;
  std::string Command;
};

std::vector<GoldenCase> Cases() {
  const auto profile = [](const Profile& p) { return WriteProfileBytes(p); };
  return {
      {"profile-rich",
       {{"input.stmk", profile(RichProfile())}},
       "save-profile input.stmk expected.stmk"},
      {"profile-v7",
       {{"input.stmk", profile(MapFeaturesProfile())}},
       "save-profile input.stmk expected.stmk"},
      {"profile-v5", {{"input.stmk", Version5File()}}, "save-profile input.stmk expected.stmk"},
      {"profile-v4", {{"input.stmk", Version4File()}}, "save-profile input.stmk expected.stmk"},
      {"place-seeded",
       {{"input.stmk", profile(PlaceProfile())}},
       "strewmark-cli place input.stmk --seed 7 -o expected.stmk"},
      {"place-map-features",
       {{"input.stmk", profile(PlaceMapFeaturesProfile())}},
       "strewmark-cli place input.stmk --seed 7 -o expected.stmk"},
      {"implant-all-answers-yes",
       {{"input.stmk", profile(ImplantProfile())}, {"input.tnt", ImplantMap()}},
       "strewmark-cli implant input.stmk input.tnt --merge-tiles --overwrite --remove-unused "
       "-o expected.tnt"},
      {"ota-export",
       {{"input.stmk", profile(OtaProfile())}},
       "strewmark-cli export-ota input.stmk expected.txt"},
  };
}

/// Writes one case folder anew; false with the reason on stderr when the
/// operation fails or an output does not read back.
bool MakeCase(const std::filesystem::path& data, const GoldenCase& c, const std::string& cli) {
  const std::filesystem::path folder = data / c.Name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : c.Inputs) WriteBytes(folder / name, bytes);
  WriteText(folder / "command", c.Command + "\n");
  const CaseRun run = RunCase(ReadCommand(folder), folder, cli);
  if (!run.Ran || run.Status != 0 || !run.Out.empty()) {
    std::cerr << c.Name << ": the command failed: " << run.Error << run.Log << run.Out << "\n";
    return false;
  }
  if (ReadCommand(folder).front() == "strewmark-cli") WriteText(folder / "expected.log", run.Log);
  std::cout << c.Name << ":";
  for (const std::string& name : FolderEntries(folder)) {
    if (!IsExpectedFile(name)) continue;
    const std::string problem = CheckReadsBack(folder / name);
    if (!problem.empty()) {
      std::cerr << "\n" << c.Name << ": " << problem << "\n";
      return false;
    }
    std::cout << " " << name << " (" << std::filesystem::file_size(folder / name) << " bytes)";
  }
  std::cout << "\n";
  return true;
}

}  // namespace
}  // namespace stmk::test

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: strewmark-golden DATA_FOLDER (the source tree's tests/data)\n";
    return 2;
  }
  bool done = true;
  for (const auto& c : stmk::test::Cases()) {
    done = stmk::test::MakeCase(argv[1], c, STMK_CLI_PATH) && done;
  }
  return done ? 0 : 1;
}
