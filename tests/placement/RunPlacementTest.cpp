// Whole runs through a scripted host: checks, outcomes, log, pause, resume
// and stop.

#include <gtest/gtest.h>

#include <string>

#include "PlacementFixtures.h"
#include "placement/RunLog.h"
#include "placement/RunPlacement.h"

namespace stmk::test {
namespace {

// Every expected Started, Finished, Paused, Resumed and Aborted line embeds this one string, so
// these checks hold only while the run's logged times format the same as a default time point.
const std::string kTime = runlog::FormatLogTime({});

/// Two groups (the second empty) on a 10 × 12 area with a heightmap, a
/// height range, a slope range and a location.
Profile SmallProfile() {
  Profile p;
  // Height 10, width 12, offsets 1 from the top and 2 from the left, heightmap on: 120 tiles,
  // which fit inside the 20 × 20 map because 1 + 10 and 2 + 12 both stay within 20.
  p.Area = {10, 12, 1, 2, 1};
  p.Heightmap = FlatHeightmap(20, 20, 40);
  p.HeightRanges.push_back({1, 30, 0, 0, 1, 50, 0, 0});
  p.SlopeRanges.push_back({});
  p.Locations.push_back({3, 3, 0});
  // Trees asks for 6 features and Bush for 3, the 9 the complete run reports. Rocks asks for none,
  // and the complete-run log expects it reported as empty and skipped.
  p.Groups.push_back(PlainGroup("Trees", {"tree1", "tree2"}, 6));
  p.Groups.push_back(PlainGroup("Rocks", {"rock"}, 0));
  p.Groups.push_back(PlainGroup("Bush", {"bush"}, 3));
  SizeRestrictions(p);
  // Trees keep 16 from other trees and Bush keeps 32 from trees. Trees start before any feature
  // exists, so only Bush's log shows a "Cycling placed features [6]" step.
  p.Groups[0].RestGroup[0] = MinDistance(16);
  p.Groups[2].RestGroup[0] = MinDistance(32);
  return p;
}

TEST(RunPlacement, LogsEveryStepOfACompleteRun) {
  Profile p = SmallProfile();
  // A leftover feature from an earlier run; the final count of exactly 9 shows the run clears the
  // list before placing.
  p.PlacedFeatures.push_back({5, 5, 5, 5});  // emptied by the run
  ScriptedHost host;
  ScriptedStartAnswers answers;
  const RunOutcome outcome = RunSeeded(p, host, answers, 1);
  EXPECT_EQ(outcome.End, RunEnd::Finished);
  EXPECT_EQ(outcome.Check, StartCheck::Passed);
  // One entry per logged step. A single entry may hold several lines joined by \r\n, and only the
  // finish entry ends with one.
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
  // Placed tiles carry map coordinates, not area ones: each lies at least at the area's offsets,
  // row 1 and column 2.
  for (const PlacedFeature& f : p.PlacedFeatures) {
    EXPECT_GE(f.TileY, 1);
    EXPECT_GE(f.TileX, 2);
  }
  // The only location has AdjustHeight 0 and the area fits the heightmap, so no question is asked
  // and no location is reported as lacking height data.
  EXPECT_TRUE(answers.Asked.empty());
  EXPECT_TRUE(answers.NoHeightData.empty());
}

TEST(RunPlacement, NextRunFollowsAfterAnEmptyLine) {
  Profile p = SmallProfile();
  ScriptedHost host;
  // Both runs write to the same host. The second run's Started line must follow the first run's
  // summary after one empty line.
  RunSeeded(p, host, 1);
  RunSeeded(p, host, 2);
  EXPECT_NE(host.Log.find("features placed.\r\n\r\n[Started: "), std::string::npos);
}

TEST(RunPlacement, FailedChecksNameTheCheckAndLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    void (*spoil)(Profile&);
    StartCheck check;
  };
  // Each case spoils a fresh profile in one way and names the check expected to fail first.
  const std::vector<Case> cases = {
      {"offset", [](Profile& p) { p.Area.OffsetTop = 32758; }, StartCheck::AreaTooLarge},
      // The first failing check is the one named.
      {"offset and no tiles",
       [](Profile& p) {
         // Width 0 would fail NoTiles on its own. Pairing it with the large offset shows the
         // area-size check is made before the tile check.
         p.Area.OffsetTop = 32758;
         p.Area.Width = 0;
       },
       StartCheck::AreaTooLarge},
      {"width 0", [](Profile& p) { p.Area.Width = 0; }, StartCheck::NoTiles},
      {"negative", [](Profile& p) { p.Area.Height = -3; }, StartCheck::NoTiles},
      {"no names",
       [](Profile& p) {
         // Groups still exist and ask for features, but with no names there is nothing to place.
         for (Group& g : p.Groups) g.Features.clear();
       },
       StartCheck::NoFeatures},
  };
  for (const Case& c : cases) {
    Profile p = SmallProfile();
    // A placed feature is added so that the unchanged-profile check also covers the list a run
    // would otherwise clear.
    p.PlacedFeatures.push_back({0, 0, 1, 1});
    c.spoil(p);
    const Profile before = p;
    ScriptedHost host;
    ScriptedStartAnswers answers;
    RunState state = RunState::Running;
    Random random(1);
    const RunOutcome outcome = RunPlacement(p, host, answers, random, state);
    EXPECT_EQ(outcome.End, RunEnd::FailedCheck) << c.name;
    EXPECT_EQ(outcome.Check, c.check) << c.name;
    EXPECT_TRUE(answers.Asked.empty()) << c.name;
    // A failed check logs nothing and asks nothing. It leaves the profile exactly as it was and
    // returns the state to Idle.
    EXPECT_TRUE(host.Entries.empty()) << c.name;
    EXPECT_TRUE(p.SameContent(before)) << c.name;
    EXPECT_EQ(state, RunState::Idle);
  }
}

TEST(RunPlacement, LocationsWithoutHeightDataLoseAdjustHeightAndTheRunGoesOn) {
  Profile p = SmallProfile();
  // Locations 0, 1 and 3 ask for height adjustment; location 2 does not and is never reported. The
  // test expects 1 and 3, in that order, to be reported as lacking height data and to lose the
  // flag, while 0 keeps it.
  p.Locations = {{3, 3, 1}, {30, 3, 1}, {4, 4, 0}, {3, -2, 1}};
  SizeRestrictions(p);
  ScriptedHost host;
  ScriptedStartAnswers answers;
  EXPECT_EQ(RunSeeded(p, host, answers, 1).End, RunEnd::Finished);
  EXPECT_EQ(answers.NoHeightData, (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(p.Locations[0].AdjustHeight, 1);
  EXPECT_EQ(p.Locations[1].AdjustHeight, 0);
  EXPECT_EQ(p.Locations[3].AdjustHeight, 0);
  EXPECT_NE(host.Log.find("[Finished: "), std::string::npos);

  // Without a heightmap every adjusted location loses the flag.
  Profile bare = SmallProfile();
  // Clearing the heightmap and switching it off means no location has height data, so even
  // location 0 at (3, 3) drops its flag.
  bare.Heightmap = {};
  bare.Area.UseHeightmap = 0;
  bare.Locations = {{3, 3, 1}};
  ScriptedHost bareHost;
  RunSeeded(bare, bareHost, 1);
  EXPECT_EQ(bare.Locations[0].AdjustHeight, 0);
}

TEST(RunPlacement, OverlapQuestionEndsTheRunOrDropsTheHeightmap) {
  Profile p = SmallProfile();
  p.Area.OffsetLeft = 9;  // 9 + 12 > 20
  // Location 1 triggers a no-height-data notice, which the test expects before the overlap
  // question.
  p.Locations = {{3, 3, 1}, {30, 3, 1}};
  SizeRestrictions(p);
  ScriptedHost no;
  ScriptedStartAnswers unscripted;  // No
  const RunOutcome stopped = RunSeeded(p, no, unscripted, 1);
  EXPECT_EQ(stopped.End, RunEnd::FailedCheck);
  EXPECT_EQ(stopped.Check, StartCheck::HeightmapOverlap);
  // The notices come before the question.
  EXPECT_EQ(unscripted.NoHeightData, std::vector<std::int32_t>{1});
  EXPECT_EQ(unscripted.Asked, std::vector<std::string>{ScriptedStartAnswers::kOverlap});
  // Answering No ends the run before its Started line, and the heightmap setting stays on.
  EXPECT_TRUE(no.Entries.empty());
  EXPECT_EQ(p.Area.UseHeightmap, 1);

  ScriptedHost yes;
  // Answering Yes switches the heightmap off for this and later runs. The run then skips every
  // height step, both the tile validity step and the per-group restriction step.
  ScriptedStartAnswers answers{true};
  EXPECT_EQ(RunSeeded(p, yes, answers, 1).End, RunEnd::Finished);
  EXPECT_EQ(p.Area.UseHeightmap, 0);
  EXPECT_EQ(yes.Log.find("Determining tile height"), std::string::npos);
  EXPECT_EQ(yes.Log.find("height restricted"), std::string::npos);
  EXPECT_NE(yes.Log.find("[Finished: "), std::string::npos);
}

TEST(RunPlacement, PauseThenResumeLogsBothAndPlacesTheSame) {
  Profile plain = SmallProfile();
  ScriptedHost quiet;
  // A run with the same seed 4 and no pause, against which the paused run's placements are
  // compared.
  RunSeeded(plain, quiet, 4);

  Profile p = SmallProfile();
  ScriptedHost host;
  Random random(4);
  RunState state = RunState::Running;
  int waits = 0;
  // The host calls this on each input poll. It pauses once the Group 2 header has been logged and
  // resumes on the third poll while paused. The waits counter stops it from pausing a second time
  // after the resume.
  host.OnInput = [&](int) {
    if (state == RunState::Running && waits == 0 &&
        host.Log.find("[Group 2") != std::string::npos) {
      state = RunState::Paused;  // the Pause click
    } else if (state == RunState::Paused && ++waits == 3) {
      state = RunState::Running;  // the Resume click
    }
  };
  ScriptedStartAnswers answers;
  EXPECT_EQ(RunPlacement(p, host, answers, random, state).End, RunEnd::Finished);
  // Pausing must not change placements, so it must not draw from the random generator.
  EXPECT_EQ(p.PlacedFeatures, plain.PlacedFeatures);
  const auto paused = host.Log.find("[Paused: " + kTime + "]");
  const auto resumed = host.Log.find("[Resumed: " + kTime + "]");
  ASSERT_NE(paused, std::string::npos);
  // The Resumed entry starts right after the Paused entry and its \r\n, so nothing is logged while
  // paused.
  EXPECT_EQ(resumed, paused + std::string("[Paused: " + kTime + "]\r\n").size());
  EXPECT_NE(host.Log.find("[Finished: "), std::string::npos);
  EXPECT_EQ(state, RunState::Idle);
}

TEST(RunPlacement, PauseThenStopAbortsKeepingWhatWasPlaced) {
  // Both engines must stop the same way from a paused state.
  for (EngineKind engine : {EngineKind::Fast, EngineKind::Reference}) {
    Profile p = SmallProfile();
    ScriptedHost host;
    Random random(4);
    RunState state = RunState::Running;
    host.OnInput = [&](int) {
      // Pausing at the Group 2 header means all 6 Trees are placed and no Bush. A Stop during the
      // pause must keep those 6.
      if (state == RunState::Running && host.Log.find("[Group 2") != std::string::npos) {
        state = RunState::Paused;
      } else if (state == RunState::Paused) {
        state = RunState::Idle;  // Stop while paused
      }
    };
    ScriptedStartAnswers answers;
    EXPECT_EQ(RunPlacement(p, host, answers, random, state, engine).End, RunEnd::Stopped);
    EXPECT_EQ(p.PlacedFeatureCount(), 6);
    EXPECT_EQ(host.Entries.back(), "[Aborted:" + kTime + "]\r\n");
    EXPECT_EQ(host.Entries[host.Entries.size() - 2], "[Paused: " + kTime + "]");
    EXPECT_EQ(host.Log.find("[Resumed"), std::string::npos);
    EXPECT_EQ(host.Log.find("[Finished"), std::string::npos);
    EXPECT_EQ(state, RunState::Idle);
  }
}

TEST(RunPlacement, StopDuringTileWeightsAbortsBeforeAnyGroup) {
  Profile p = SmallProfile();
  ScriptedHost host;
  Random random(4);
  RunState state = RunState::Running;
  // Stops at the very first input poll. The log shows this comes during the first tile-height
  // step, before the slope ranges and any group.
  host.OnInput = [&](int) { state = RunState::Idle; };
  ScriptedStartAnswers answers;
  EXPECT_EQ(RunPlacement(p, host, answers, random, state).End, RunEnd::Stopped);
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
  // A group whose density works out to zero still logs its placing step with a count of 0, and the
  // run still finishes normally.
  EXPECT_NE(host.Log.find("  => Cycling features to place [0]"), std::string::npos);
  EXPECT_EQ(host.Entries.back(), "[Finished: " + kTime +
                                     ", Took 0 seconds]\r\n=> Placement completed. 0 features "
                                     "placed.\r\n");
}

TEST(RunLog, TimesAndSeconds) {
  using namespace std::chrono;
  const system_clock::time_point t0{seconds(1000)};
  // Seconds are counted by whole-second boundaries, not by elapsed time. 1000.9 s to 1001.1 s is
  // only 200 ms apart but crosses second 1001, giving 1, while 1000.0 s to 1000.999 s gives 0.
  EXPECT_EQ(runlog::WholeSecondsBetween(t0 + milliseconds(900), t0 + milliseconds(1100)), 1);
  EXPECT_EQ(runlog::WholeSecondsBetween(t0, t0 + milliseconds(999)), 0);
  const std::string time = runlog::FormatLogTime(t0);
  // The time reads as two digits, a colon, two digits, a colon and two digits: eight characters in
  // all.
  ASSERT_EQ(time.size(), 8U);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
}

}  // namespace
}  // namespace stmk::test
