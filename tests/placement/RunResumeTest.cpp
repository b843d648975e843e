// A run begun at the first group an edit can change places exactly what a
// whole run of the edited profile places.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PlacementFixtures.h"
#include "model/ProfileOperations.h"
#include "placement/RunResume.h"

namespace stmk::test {
namespace {

// The whole run and the resumed run both start from this seed, so any difference in placements
// comes from the edit and not from the generator.
constexpr std::uint64_t kSeed = 4711;

/// Five groups on a 72 x 96 area of a hilly map: three height ranges, two
/// slope ranges and two locations, each used by some groups and not others,
/// minimum and maximum distances between groups, an edge rule, both kinds of
/// density.
Profile FiveGroups() {
  Profile p;
  // Height 72, width 96, offsets 2 and 1, heightmap on. The 76 × 99 map covers it, since 2 + 72 =
  // 74 and 1 + 96 = 97.
  p.Area = {72, 96, 2, 1, 1};
  p.Heightmap = FlatHeightmap(76, 99, 0);
  for (int r = 0; r < p.Heightmap.Height; ++r) {
    for (int c = 0; c < p.Heightmap.Width; ++c) {
      // A sine-cosine wave of ±90 around 128, plus a ripple of 0 to 6, keeps every cell within 38
      // to 224, so the uint8_t cast never wraps.
      p.Heightmap.Cells[static_cast<std::size_t>(r) * p.Heightmap.Width + c] =
          static_cast<std::uint8_t>(128 + 90 * std::sin(r * 0.09) * std::cos(c * 0.07) +
                                    (r * 5 + c * 3) % 7);
    }
  }
  // Tree uses range 1, bush uses range 0 and ruin uses range 2. The Edits list expects a change to
  // range 0 to touch group 2 first, and a change to range 2 to touch group 3 first.
  p.HeightRanges = {{0, 0, 0, 0, 1, 90, 20, 1}, {1, 90, 10, 0, 1, 170, 10, 2}, {1, 170, 0, 0}};
  p.SlopeRanges = {{0, 0, 0, 0, 1, 3, 1, 0}, {1, 6, 2, 1, 0, 255, 0, 0}};
  // Location 0 adjusts height and is used by bush; location 1 is used by ruin.
  p.Locations = {{20, 30, 1}, {70, 50, 0}};
  p.Groups = {PlainGroup("tree", {"tree1", "tree2"}, 0), PlainGroup("rock", {"rock1"}, 60),
              PlainGroup("bush", {"bush1", "bush2", "bush3"}, 0), PlainGroup("ruin", {"ruin1"}, 8),
              PlainGroup("weed", {"weed1", "weed2"}, 0)};
  SizeRestrictions(p);
  Group& tree = p.Groups[0];
  tree.DensityType = DensityType::Ratio;
  tree.DensityRatio = 4000;
  tree.RestHeight[1] = MaxDistance(64, 32, 1);
  tree.RestGroup[0] = MinDistance(32, 16);
  Group& rock = p.Groups[1];
  rock.RestSlope[1] = MaxDistance(48, 16, 2);
  rock.RestGroup[0] = MinDistance(48);
  rock.RestGroup[1] = MinDistance(32, 32);
  Group& bush = p.Groups[2];
  bush.DensityType = DensityType::Ratio;
  bush.DensityRatio = 3000;
  bush.RestHeight[0] = MaxDistance(128, 64, 1);
  bush.RestGroup[0] = MaxDistance(256, 64);
  bush.RestGroup[1] = MinDistance(64, 32, 1);
  bush.RestLocation[0] = MaxDistance(600, 200);
  Group& ruin = p.Groups[3];
  ruin.RestLocation[1] = MinDistance(160, 64);
  ruin.RestHeight[2] = MaxDistance(256);
  ruin.RestGroup[2] = MinDistance(96, 32);
  ruin.RestGroup[3] = MinDistance(256);
  Group& weed = p.Groups[4];
  weed.DensityType = DensityType::Ratio;
  weed.DensityRatio = 2500;
  weed.RestEdgeUseDistMin = 1;
  weed.RestEdgeDistMin = 64;
  weed.RestEdgeDistMinFadeInset = 64;
  weed.RestGroup[3] = MinDistance(128, 64);
  // Two map features, which only ruin keeps a distance from.
  p.MapFeatures = {{30, 40, "Ruin"}, {60, 20, ""}};
  ruin.RestMapFeatures = MinDistance(64, 32);
  return p;
}

// What a run leaves behind: its features, and the per-group starting states a later run can resume
// from.
struct Placed {
  std::vector<PlacedFeature> Features;
  RunMemory Memory;
};

/// A whole run (without `from`) or one resumed at `group`, keeping its memory.
Placed Place(Profile p, const Placed* from = nullptr, std::int32_t group = 0, int threads = 2) {
  ScriptedHost host;
  Random random(kSeed);
  RunState state = RunState::Running;
  Placed run;
  RunResume resume;
  if (from != nullptr) {
    // Points the resumed run at the earlier run's memory and features, starting at `group`.
    resume = {&from->Memory, &from->Features, group};
  }
  // run.Memory is filled by this run, so a later edit can resume from it in turn.
  const RunOutcome outcome = ResumeFeatures(p, host, random, state, resume, &run.Memory, threads);
  EXPECT_EQ(outcome.End, RunEnd::Finished);
  run.Features = std::move(p.PlacedFeatures);
  return run;
}

struct Edit {
  std::string Name;
  std::function<void(Profile&)> Apply;
  std::int32_t FirstTouched;  ///< the first group the edit can change
};

std::vector<Edit> Edits() {
  // FirstTouched equals the group count, 5, when the edit can change no group, so resuming redoes
  // nothing. Adding or deleting a range or location expects 0, even for a slope range no group
  // uses.
  return {
      {"a group's density", [](Profile& p) { p.Groups[4].DensityRatio = 3100; }, 4},
      {"a group's density kind",
       [](Profile& p) {
         // Switching bush from a ratio to a fixed amount changes how many it places, so group 2 is
         // the first touched.
         p.Groups[2].DensityType = DensityType::Amount;
         p.Groups[2].DensityAmount = 20;
       },
       2},
      {"a group's edge rule", [](Profile& p) { p.Groups[4].RestEdgeDistMin = 32; }, 4},
      {"a feature name added", [](Profile& p) { AddFeature(p, 3, "ruin2"); }, 3},
      {"a feature name deleted", [](Profile& p) { DeleteFeature(p, 2, 0); }, 2},
      {"a group renamed", [](Profile& p) { RenameGroup(p, 1, "stone"); }, 1},
      {"a height restriction", [](Profile& p) { p.Groups[3].RestHeight[2].DistMax = 200; }, 3},
      {"a slope restriction", [](Profile& p) { p.Groups[1].RestSlope[0] = MinDistance(16); }, 1},
      {"a location restriction", [](Profile& p) { p.Groups[4].RestLocation[0] = MaxDistance(900); },
       4},
      {"a group's own padding", [](Profile& p) { p.Groups[3].RestGroup[3].DistMin = 200; }, 3},
      {"a pair of group restrictions",
       [](Profile& p) {
         // Rock's restriction towards weed cannot change rock, because weed is placed later.
         // Weed's restriction towards rock can, so the first group touched is 4.
         p.Groups[1].RestGroup[4] = MinDistance(40);
         p.Groups[4].RestGroup[1] = MinDistance(40);
       },
       4},
      {"a restriction towards a later group only",
       [](Profile& p) { p.Groups[0].RestGroup[2] = MinDistance(40); }, 5},
      {"a height range one group uses", [](Profile& p) { p.HeightRanges[0].HeightMax = 100; }, 2},
      {"a height range a later group uses",
       [](Profile& p) { p.HeightRanges[2].HeightMinFadeInset = 30; }, 3},
      {"a slope range no group uses", [](Profile& p) { p.SlopeRanges[0].SlopeMax = 5; }, 5},
      {"a slope range one group uses", [](Profile& p) { p.SlopeRanges[1].SlopeMin = 4; }, 1},
      {"a location one group uses", [](Profile& p) { p.Locations[1].X = 40; }, 3},
      {"a location's height lift", [](Profile& p) { p.Locations[0].AdjustHeight = 0; }, 2},
      {"a height range added", [](Profile& p) { Height_Create(p); }, 0},
      {"a slope range deleted", [](Profile& p) { Slope_Delete(p, 0); }, 0},
      {"a location added", [](Profile& p) { Location_Create(p); }, 0},
      {"two groups swapped", [](Profile& p) { MoveGroup(p, 3, 2); }, 2},
      {"the last group moved first", [](Profile& p) { MoveGroup(p, 4, 0); }, 0},
      {"a group added at the end", [](Profile& p) { AddGroup(p, "moss", 5); }, 5},
      {"a group added between", [](Profile& p) { AddGroup(p, "moss", 3); }, 3},
      {"the last group deleted", [](Profile& p) { DeleteGroup(p, 4); }, 4},
      {"a middle group deleted", [](Profile& p) { DeleteGroup(p, 1); }, 1},
      {"a map-feature restriction",
       [](Profile& p) { p.Groups[2].RestMapFeatures = MaxDistance(300); }, 2},
      {"a map feature one group keeps away from", [](Profile& p) { p.MapFeatures[0].TileX = 44; },
       3},
      {"the area", [](Profile& p) { p.Area.Width = 90; }, 0},
      {"the area's offset", [](Profile& p) { p.Area.OffsetTop = 1; }, 0},
      {"a heightmap cell", [](Profile& p) { p.Heightmap.Cells[500] ^= 0x40; }, 0},
      {"nothing", [](Profile& /*p*/) {}, 5},
  };
}

TEST(RunResume, EveryEditResumesAtItsFirstTouchedGroupAndPlacesWhatAWholeRunPlaces) {
  const Profile before = FiveGroups();
  const Placed first = Place(before);
  // Memory keeps one start per group plus one more, 6 for these 5 groups.
  ASSERT_EQ(first.Memory.Starts.size(), before.Groups.size() + 1);
  for (const Edit& edit : Edits()) {
    SCOPED_TRACE(edit.Name);
    Profile after = before;
    edit.Apply(after);
    // The resume point comes from comparing the two profiles, and it must match each edit's
    // hand-worked value.
    const std::int32_t from = FirstChangedGroup(before, after);
    EXPECT_EQ(from, edit.FirstTouched);
    const Placed whole = Place(after);
    const Placed resumed = Place(after, &first, from);
    ASSERT_EQ(resumed.Features, whole.Features);
    // The resumed run keeps what the whole run keeps, so that the next edit
    // can resume from it in turn.
    ASSERT_EQ(resumed.Memory.Starts.size(), whole.Memory.Starts.size());
    for (std::size_t g = 0; g < whole.Memory.Starts.size(); ++g) {
      EXPECT_EQ(resumed.Memory.Starts[g].FeaturesBefore, whole.Memory.Starts[g].FeaturesBefore);
      // Generator states are compared by drawing one value from copies of each, which leaves the
      // kept memories untouched.
      Random kept = resumed.Memory.Starts[g].Generator;
      Random expected = whole.Memory.Starts[g].Generator;
      EXPECT_EQ(kept.Next(), expected.Next());
    }
  }
}

TEST(RunResume, EditsInARowEachResumeFromTheRunBefore) {
  Profile profile = FiveGroups();
  // Resumed runs use 1 thread and the whole runs 4, so the results must not depend on the thread
  // count.
  Placed last = Place(profile, nullptr, 0, 1);
  const std::vector<Edit> edits = Edits();
  // Edits are applied one after another to the profile as it stands. Later ones land on the groups
  // as earlier edits left them, for example after the last group has moved first.
  for (const int k : {0, 9, 21, 3, 16, 25, 12}) {
    SCOPED_TRACE(edits[static_cast<std::size_t>(k)].Name);
    Profile after = profile;
    edits[static_cast<std::size_t>(k)].Apply(after);
    Placed resumed = Place(after, &last, FirstChangedGroup(profile, after), 1);
    ASSERT_EQ(resumed.Features, Place(after, nullptr, 0, 4).Features);
    // The edited profile and its resumed run become the base for the next edit.
    profile = std::move(after);
    last = std::move(resumed);
  }
}

TEST(RunResume, WithoutKeptStatesTheRunBeginsAtTheStart) {
  const Profile p = FiveGroups();
  const Placed whole = Place(p);
  // A resume with no kept starts at group 3 must still produce exactly the whole run.
  Placed empty;  // a new profile: nothing kept
  EXPECT_EQ(Place(p, &empty, 3).Features, whole.Features);
  Placed stopped = Place(p);
  // With starts kept for only two groups, resuming at group 4 must still match the whole run.
  stopped.Memory.Starts.resize(2);  // kept for two groups only
  EXPECT_EQ(Place(p, &stopped, 4).Features, whole.Features);
}

}  // namespace
}  // namespace stmk::test
