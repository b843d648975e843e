// Whole runs through a scripted host: checks, log, pause, resume and stop.

#include <gtest/gtest.h>

#include <string>

#include "PlacementFixtures.h"
#include "placement/RunLog.h"
#include "placement/RunPlacement.h"

namespace stmk::test {
namespace {

const std::string kTime = runlog::FormatLogTime({});

/// A host that also records the run-control buttons.
class ButtonHost : public ScriptedHost {
 public:
  void SetStartButton(bool enabled, std::string_view caption) override {
    Buttons.push_back(std::string(enabled ? "+" : "-") + std::string(caption));
  }
  void SetStopButtonEnabled(bool enabled) override {
    Buttons.push_back(enabled ? "+Stop" : "-Stop");
  }
  void UpdateExportButtons() override { ++ExportUpdates; }
  std::vector<std::string> Buttons;
  int ExportUpdates = 0;
};

/// Two groups (the second empty) on a 10 × 12 area with a heightmap, a
/// height range, a slope range and a location.
Profile SmallProfile() {
  Profile p;
  p.Area = {10, 12, 1, 2, 1};
  p.Heightmap = FlatHeightmap(20, 20, 40);
  p.HeightRanges.push_back({1, 30, 0, 0, 1, 50, 0, 0});
  p.SlopeRanges.push_back({});
  p.Locations.push_back({3, 3, 0});
  p.Groups.push_back(PlainGroup("Trees", {"tree1", "tree2"}, 6));
  p.Groups.push_back(PlainGroup("Rocks", {"rock"}, 0));
  p.Groups.push_back(PlainGroup("Bush", {"bush"}, 3));
  SizeRestrictions(p);
  p.Groups[0].RestGroup[0] = MinDistance(16);
  p.Groups[2].RestGroup[0] = MinDistance(32);
  return p;
}

TEST(RunPlacement, LogsEveryStepOfACompleteRun) {
  Profile p = SmallProfile();
  p.PlacedFeatures.push_back({5, 5, 5, 5});  // emptied by the run
  ButtonHost host;
  RunSeeded(p, host, 1);
  const std::vector<std::string> expected = {
      "[Started: " + kTime + "]",
      "=> Cycling height ranges [1]\r\n  => Determining tile height validity",
      "=> Cycling slope ranges [1]\r\n  => Determining tile slope validity",
      "=> Cycling groups",
      "  [Group 0: 'Trees']",
      "  => Cycling height ranges [1]\r\n    => Setting height restricted tiles to invalid",
      "  => Cycling slope ranges [1]\r\n    => Setting slope restricted tiles to invalid",
      "  => Cycling locations [1]\r\n    => Setting location restricted tiles to invalid.",
      "  => Cycling features to place [6]\r\n    => Selecting random tile\r\n"
      "      => If tile is valid\r\n"
      "        => Placing feature and invalidating group restricted tiles",
      "  [Group 1: 'Rocks'] is empty; ignored",
      "  [Group 2: 'Bush']",
      "  => Cycling height ranges [1]\r\n    => Setting height restricted tiles to invalid",
      "  => Cycling slope ranges [1]\r\n    => Setting slope restricted tiles to invalid",
      "  => Cycling placed features [6]\r\n    => Setting group restricted tiles to invalid.",
      "  => Cycling locations [1]\r\n    => Setting location restricted tiles to invalid.",
      "  => Cycling features to place [3]\r\n    => Selecting random tile\r\n"
      "      => If tile is valid\r\n"
      "        => Placing feature and invalidating group restricted tiles",
      "[Finished: " + kTime + ", Took 0 seconds]\r\n=> Placement completed. 9 features placed.\r\n",
  };
  EXPECT_EQ(host.Entries, expected);
  ASSERT_EQ(p.PlacedFeatureCount(), 9);
  for (const PlacedFeature& f : p.PlacedFeatures) {
    EXPECT_GE(f.TileY, 1);
    EXPECT_GE(f.TileX, 2);
  }
  EXPECT_EQ(host.EditingStates, (std::vector<bool>{false, true}));
  EXPECT_EQ(host.Buttons, (std::vector<std::string>{"+Pause", "+Stop", "-Start", "-Stop"}));
  EXPECT_GE(host.ExportUpdates, 1);
  EXPECT_TRUE(host.Messages.empty());
}

TEST(RunPlacement, NextRunFollowsAfterAnEmptyLine) {
  Profile p = SmallProfile();
  ButtonHost host;
  RunSeeded(p, host, 1);
  RunSeeded(p, host, 2);
  EXPECT_NE(host.Log.find("features placed.\r\n\r\n[Started: "), std::string::npos);
}

TEST(RunPlacement, FailedChecksShowTheirBoxAndLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    void (*spoil)(Profile&);
    std::string text;
  };
  const std::vector<Case> cases = {
      {"offset", [](Profile& p) { p.Area.OffsetTop = 32758; },
       "The combined area and offset are too large. If you SERIOUSLY have a use for such large "
       "values, contact me and I will include support for them."},
      {"width 0", [](Profile& p) { p.Area.Width = 0; }, "The placement area contains zero tiles!"},
      {"negative", [](Profile& p) { p.Area.Height = -3; },
       "The placement area contains zero tiles!"},
      {"no names",
       [](Profile& p) {
         for (Group& g : p.Groups) g.Features.clear();
       },
       "You have not set up STMK to place any features!"},
  };
  for (const Case& c : cases) {
    Profile p = SmallProfile();
    p.PlacedFeatures.push_back({0, 0, 1, 1});
    c.spoil(p);
    ButtonHost host;
    RunState state = RunState::Running;
    Random random(1);
    RunPlacement(p, host, random, state);
    ASSERT_EQ(host.Messages.size(), 1U) << c.name;
    EXPECT_EQ(host.Messages[0].Text, c.text);
    EXPECT_EQ(host.Messages[0].Title, "STMK");
    EXPECT_EQ(host.Messages[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(host.Messages[0].Buttons, MessageButtons::Ok);
    EXPECT_TRUE(host.Entries.empty()) << c.name;
    EXPECT_EQ(p.PlacedFeatureCount(), 1) << c.name;
    EXPECT_EQ(state, RunState::Idle);
    EXPECT_EQ(host.Buttons, (std::vector<std::string>{"-Start", "-Stop"}));
    EXPECT_EQ(host.EditingStates, (std::vector<bool>{true}));
  }
}

TEST(RunPlacement, LocationsWithoutHeightDataLoseAdjustHeightAndTheRunGoesOn) {
  Profile p = SmallProfile();
  p.Locations = {{3, 3, 1}, {30, 3, 1}, {4, 4, 0}, {3, -2, 1}};
  SizeRestrictions(p);
  ScriptedHost host;
  RunSeeded(p, host, 1);
  EXPECT_EQ(host.MessageTexts(),
            (std::vector<std::string>{
                "There is no height data for location #1. Adjust height has been turned off.",
                "There is no height data for location #3. Adjust height has been turned off."}));
  EXPECT_EQ(host.Messages[0].Icon, MessageIcon::None);
  EXPECT_EQ(host.Messages[0].Buttons, MessageButtons::Ok);
  EXPECT_EQ(p.Locations[0].AdjustHeight, 1);
  EXPECT_EQ(p.Locations[1].AdjustHeight, 0);
  EXPECT_EQ(p.Locations[3].AdjustHeight, 0);
  EXPECT_EQ(host.Refreshes, 2);
  EXPECT_NE(host.Log.find("[Finished: "), std::string::npos);

  // Without a heightmap every adjusted location loses the flag.
  Profile bare = SmallProfile();
  bare.Heightmap = {};
  bare.Area.UseHeightmap = 0;
  bare.Locations = {{3, 3, 1}};
  ScriptedHost bareHost;
  RunSeeded(bare, bareHost, 1);
  EXPECT_EQ(bare.Locations[0].AdjustHeight, 0);
}

TEST(RunPlacement, OverlapQuestionEndsTheRunOrDropsTheHeightmap) {
  const std::string question =
      "The placement area overlaps the size of the Heightmap. If you continue the Heightmap will "
      "be ignored. Continue with feature placement?";
  Profile p = SmallProfile();
  p.Area.OffsetLeft = 9;  // 9 + 12 > 20
  ScriptedHost no;
  no.Answers.push_back(MessageAnswer::No);
  RunSeeded(p, no, 1);
  ASSERT_EQ(no.MessageTexts(), std::vector<std::string>{question});
  EXPECT_EQ(no.Messages[0].Icon, MessageIcon::Question);
  EXPECT_EQ(no.Messages[0].Buttons, MessageButtons::YesNo);
  EXPECT_TRUE(no.Entries.empty());
  EXPECT_EQ(p.Area.UseHeightmap, 1);

  ScriptedHost yes;
  RunSeeded(p, yes, 1);
  EXPECT_EQ(p.Area.UseHeightmap, 0);
  EXPECT_EQ(yes.Refreshes, 1);
  EXPECT_EQ(yes.Log.find("Determining tile height"), std::string::npos);
  EXPECT_EQ(yes.Log.find("height restricted"), std::string::npos);
  EXPECT_NE(yes.Log.find("[Finished: "), std::string::npos);
}

TEST(RunPlacement, PauseThenResumeLogsBothAndPlacesTheSame) {
  Profile plain = SmallProfile();
  ScriptedHost quiet;
  RunSeeded(plain, quiet, 4);

  Profile p = SmallProfile();
  ScriptedHost host;
  Random random(4);
  RunState state = RunState::Running;
  int waits = 0;
  host.OnInput = [&](int) {
    if (state == RunState::Running && waits == 0 &&
        host.Log.find("[Group 2") != std::string::npos) {
      state = RunState::Paused;  // the Pause click
    } else if (state == RunState::Paused && ++waits == 3) {
      state = RunState::Running;  // the Resume click
    }
  };
  RunPlacement(p, host, random, state);
  EXPECT_EQ(p.PlacedFeatures, plain.PlacedFeatures);
  const auto paused = host.Log.find("[Paused: " + kTime + "]");
  const auto resumed = host.Log.find("[Resumed: " + kTime + "]");
  ASSERT_NE(paused, std::string::npos);
  EXPECT_EQ(resumed, paused + std::string("[Paused: " + kTime + "]\r\n").size());
  EXPECT_NE(host.Log.find("[Finished: "), std::string::npos);
  EXPECT_EQ(state, RunState::Idle);
}

TEST(RunPlacement, PauseThenStopAbortsKeepingWhatWasPlaced) {
  for (EngineKind engine : {EngineKind::Fast, EngineKind::Reference}) {
    Profile p = SmallProfile();
    ScriptedHost host;
    Random random(4);
    RunState state = RunState::Running;
    host.OnInput = [&](int) {
      if (state == RunState::Running && host.Log.find("[Group 2") != std::string::npos) {
        state = RunState::Paused;
      } else if (state == RunState::Paused) {
        state = RunState::Idle;  // Stop while paused
      }
    };
    RunPlacement(p, host, random, state, engine);
    EXPECT_EQ(p.PlacedFeatureCount(), 6);
    EXPECT_EQ(host.Entries.back(), "[Aborted:" + kTime + "]\r\n");
    EXPECT_EQ(host.Entries[host.Entries.size() - 2], "[Paused: " + kTime + "]");
    EXPECT_EQ(host.Log.find("[Resumed"), std::string::npos);
    EXPECT_EQ(host.Log.find("[Finished"), std::string::npos);
    EXPECT_EQ(state, RunState::Idle);
    EXPECT_EQ(host.EditingStates.back(), true);
  }
}

TEST(RunPlacement, StopDuringTileWeightsAbortsBeforeAnyGroup) {
  Profile p = SmallProfile();
  ScriptedHost host;
  Random random(4);
  RunState state = RunState::Running;
  host.OnInput = [&](int) { state = RunState::Idle; };
  RunPlacement(p, host, random, state);
  EXPECT_EQ(host.Entries,
            (std::vector<std::string>{
                "[Started: " + kTime + "]",
                "=> Cycling height ranges [1]\r\n  => Determining tile height validity",
                "[Aborted:" + kTime + "]\r\n"}));
  EXPECT_EQ(p.PlacedFeatureCount(), 0);
}

TEST(RunPlacement, ARunThatPlacesNothingStillFinishes) {
  Profile p = SmallProfile();
  p.Groups[0].DensityType = DensityType::Ratio;
  p.Groups[0].DensityRatio = 1;  // 0.001 % of 120 tiles rounds to 0
  p.Groups[2].DensityAmount = 0;
  ScriptedHost host;
  RunSeeded(p, host, 1);
  EXPECT_NE(host.Log.find("  => Cycling features to place [0]"), std::string::npos);
  EXPECT_EQ(host.Entries.back(), "[Finished: " + kTime +
                                     ", Took 0 seconds]\r\n=> Placement completed. 0 features "
                                     "placed.\r\n");
}

TEST(RunLog, TimesAndSeconds) {
  using namespace std::chrono;
  const system_clock::time_point t0{seconds(1000)};
  EXPECT_EQ(runlog::WholeSecondsBetween(t0 + milliseconds(900), t0 + milliseconds(1100)), 1);
  EXPECT_EQ(runlog::WholeSecondsBetween(t0, t0 + milliseconds(999)), 0);
  const std::string time = runlog::FormatLogTime(t0);
  ASSERT_EQ(time.size(), 8U);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
}

}  // namespace
}  // namespace stmk::test
