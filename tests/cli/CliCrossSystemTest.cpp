// The same commands with this system's strewmark-cli and with the Windows
// build run through Wine, on the same inputs: the profiles, maps, OTA text,
// PNG pictures and PGM weights they write and the JSON `info` prints must
// agree byte for byte. Runs when
// STMK_WINDOWS_CLI names the Windows program (scripts/test-windows sets it);
// STMK_WINE names the Wine program, "wine" when unset. STMK_WINDOWS_PNG=0
// leaves the PNG pictures out, for a Windows build without PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

#ifndef _WIN32

/// Every restriction kind and every fade curve, so the arithmetic of each
/// stage decides some tiles.
Profile EveryStageProfile() {
  Profile p = TreeProfile(40);
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 1, "rock1");
  p.Groups[1].DensityRatio = 15000;
  AddGroup(p, "Bushes", -1);
  AddFeature(p, 2, "bush1");
  AddFeature(p, 2, "bush2");
  p.Groups[2].DensityRatio = 40000;
  p.Groups[2].RestEdgeUseDistMin = 1;
  p.Groups[2].RestEdgeDistMin = 80;
  p.Groups[2].RestEdgeDistMinFadeInset = 48;
  p.Groups[2].RestEdgeDistMinFadeGrad = EdgeFadeGradient::CircularIn;

  Height_Create(p);
  p.HeightRanges[0].UseHeightMin = 1;
  p.HeightRanges[0].HeightMin = 120;
  p.HeightRanges[0].HeightMinFadeInset = 30;
  p.HeightRanges[0].HeightMinFadeGrad = FadeGradient::Wave;
  Slope_Create(p);
  p.SlopeRanges[0].UseSlopeMin = 1;
  p.SlopeRanges[0].SlopeMin = 6;
  p.SlopeRanges[0].SlopeMinFadeInset = 4;
  p.SlopeRanges[0].SlopeMinFadeGrad = FadeGradient::Circular;
  Location_Create(p);
  p.Locations[0] = {30, 20, 1};

  p.Groups[0].RestHeight[0] = {1, 40, 24, FadeGradient::Wave, 0, 0, 0, 0};
  p.Groups[1].RestLocation[0] = {0, 0, 0, 0, 1, 300, 120, FadeGradient::Circular};
  p.Groups[2].RestSlope[0] = {0, 0, 0, 0, 1, 64, 40, FadeGradient::Linear};
  p.Groups[2].RestGroup[0] = {1, 48, 32, FadeGradient::Wave, 0, 0, 0, 0};
  p.Groups[0].RestGroup[2] = p.Groups[2].RestGroup[0];
  return p;
}

/// A 64 × 48 map of hills with a feature already standing on it, and a name
/// no cell uses.
std::vector<std::uint8_t> HillMap() {
  TntMap map = MakeMap(64, 48);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) {
      const int a = (x * 37 + y * 11) % 64;
      const int b = (x * 5 + y * 23) % 96;
      SetHeight(map, x, y, static_cast<std::uint8_t>(2 * (a < 32 ? a : 63 - a) + b));
    }
  }
  SetValue(map, 100 % 64, 100 / 64, 0);
  AddName(map, "tree1");
  AddName(map, "stone9");
  SetTileFills(map, {1, 2, 1, 3});
  return LayOut(map);
}

/// This system's path as the Windows program sees it through Wine's Z: drive,
/// which shows the whole file system.
std::string WineDrivePath(const std::filesystem::path& path) {
  std::string text = "Z:" + TextFromPath(path);
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

class CliCrossSystemTest : public CliTest {};

TEST_F(CliCrossSystemTest, LinuxAndWindowsBuildsWriteTheSameBytes) {
  const char* windowsCli = std::getenv("STMK_WINDOWS_CLI");
  if (windowsCli == nullptr || *windowsCli == '\0') {
    GTEST_SKIP() << "STMK_WINDOWS_CLI is not set (scripts/test-windows sets it)";
  }
  const char* wine = std::getenv("STMK_WINE");
  const std::string winePath = wine != nullptr && *wine != '\0' ? wine : "wine";
  const char* png = std::getenv("STMK_WINDOWS_PNG");
  const bool pictures = png == nullptr || std::string(png) != "0";

  // Names with non-ASCII letters and spaces on both sides: "Wälder am Hang.stmk",
  // "Karte ü.tnt", "Bild ü.png".
  const std::string profileName = "W\xC3\xA4lder am Hang.stmk";
  const std::string mapName = "Karte \xC3\xBC.tnt";
  const std::string pictureName = "Bild \xC3\xBC.png";
  const auto profile = WriteProfileBytes(EveryStageProfile());
  const auto map = HillMap();

  struct System {
    std::string Folder;
    std::vector<std::string> Prefix;  ///< the program (and what runs it)
    bool Windows;
  };
  const std::vector<System> systems = {
      {"linux", {CliProgram()}, false},
      {"windows", {winePath, std::string(windowsCli)}, true},
  };
  std::vector<std::string> infos;
  for (const System& system : systems) {
    SCOPED_TRACE(system.Folder);
    const std::filesystem::path folder = Folder() / system.Folder;
    std::filesystem::create_directories(folder);
    WriteBytes(folder / PathFromText(profileName), profile);
    WriteBytes(folder / PathFromText(mapName), map);
    WriteBytes(folder / "out.txt", std::vector<std::uint8_t>(3000, 'x'));
    const auto file = [&](const std::string& name) {
      const std::filesystem::path path = folder / PathFromText(name);
      return system.Windows ? WineDrivePath(path) : TextFromPath(path);
    };
    const auto run = [&](const std::vector<std::string>& args) {
      std::vector<std::string> command = system.Prefix;
      command.insert(command.end(), args.begin(), args.end());
      CliResult result = RunCommand(command);
      EXPECT_EQ(result.Status, 0) << args[0] << ": " << result.Err;
      return result;
    };
    run({"place", file(profileName), "--heightmap", file(mapName), "--seed", "20240611", "-o",
         file("placed.stmk")});
    run({"implant", file("placed.stmk"), file(mapName), "--merge-tiles", "--remove-unused"});
    run({"export-ota", file("placed.stmk"), file("out.txt")});
    if (pictures) {
      run({"render", file("placed.stmk"), "-o", file(pictureName), "--scale", "3"});
      run({"render", file("placed.stmk"), "-o", file("mask.png"), "--group", "2", "--layer",
           "both"});
    }
    run({"weights", file("placed.stmk"), "--group", "2", "-o", file("weights.pgm")});
    run({"weights", file("placed.stmk"), "--group", "0", "--stage", "height", "-o",
         file("height.pgm")});
    infos.push_back(run({"info", file("placed.stmk"), "--cells"}).Out);
  }

  const std::filesystem::path linux = Folder() / "linux";
  const std::filesystem::path windows = Folder() / "windows";
  std::vector<std::string> written{mapName, profileName, "height.pgm", "out.txt", "placed.stmk",
                                   "weights.pgm"};
  if (pictures) {
    written.push_back(pictureName);
    written.push_back("mask.png");
  }
  std::sort(written.begin(), written.end());
  for (const std::string& name : written) {
    SCOPED_TRACE(name);
    const auto expected = ReadBytes(linux / PathFromText(name));
    EXPECT_FALSE(expected.empty());
    EXPECT_TRUE(ReadBytes(windows / PathFromText(name)) == expected);
  }
  EXPECT_EQ(infos[1], infos[0]);
  // The run placed features of every group, so the comparison covers them all.
  const ProfileReadResult placed = ReadProfileBytes(ReadBytes(linux / "placed.stmk"));
  ASSERT_EQ(placed.Status, ProfileReadStatus::Ok);
  std::vector<int> perGroup(3, 0);
  for (const PlacedFeature& f : placed.Content.PlacedFeatures) ++perGroup.at(static_cast<std::size_t>(f.GroupIndex));
  for (const int count : perGroup) EXPECT_GT(count, 0);
  // Nothing else is left in either folder.
  for (const auto& folder : {linux, windows}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(TextFromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, written);
  }
}

#endif

}  // namespace
}  // namespace stmk::test
