// Damaged or extreme profiles end a run normally, in both engines.

#include <gtest/gtest.h>

#include <string>

#include "PlacementFixtures.h"

namespace stmk::test {
namespace {

// The base profile is a 24 x 20 area on a flat 40 x 40 heightmap, with one height range, one slope
// range and two groups. It has two locations, the first at (-50, 400), outside the map. Each case
// below spoils one part of a fresh copy of it.
Profile Base() {
  Profile p;
  p.Area = {24, 20, 0, 0, 1};
  p.Heightmap = FlatHeightmap(40, 40, 90);
  p.HeightRanges.push_back({1, 50, 30, 7, 1, 200, 250, 9});
  p.SlopeRanges.push_back({1, 0, 255, 200, 1, 255, 255, 3});
  p.Locations.push_back({-50, 400, 1});
  p.Locations.push_back({10, 10, 0});
  p.Groups.push_back(PlainGroup("a", {"x"}, 50));
  p.Groups.push_back(PlainGroup("b", {"y"}, 50));
  SizeRestrictions(p);
  return p;
}

// Whatever the damage, every run must still log "[Finished: " in both engines.
TEST(BadInput, RunsEndNormally) {
  struct Case {
    const char* name;
    void (*spoil)(Profile&);
  };
  const std::vector<Case> cases = {
      {"area outside heightmap", [](Profile& p) { p.Area.OffsetTop = 30; }},
      {"negative offsets", [](Profile& p) { p.Area.OffsetLeft = -5; }},
      {"heightmap cells missing", [](Profile& p) { p.Heightmap.Cells.resize(100); }},
      {"heightmap not loaded", [](Profile& p) { p.Heightmap = {}; }},
      {"negative insets",
       [](Profile& p) {
         for (Group& g : p.Groups) {
           g.RestEdgeUseDistMin = 1;
           g.RestEdgeDistMin = 40;
           // The fade insets are made negative, and for the lists the inset is larger than the
           // distance itself.
           g.RestEdgeDistMinFadeInset = -100;
           for (auto* list : {&g.RestHeight, &g.RestSlope, &g.RestLocation, &g.RestGroup}) {
             for (DistanceRestriction& r : *list) {
               r = MinDistance(30, -20, 1);
               r.UseDistMax = 1;
               r.DistMax = 300;
               r.DistMaxFadeInset = -400;
             }
           }
         }
       }},
      {"gradients outside 0 to 2",
       [](Profile& p) {
         for (Group& g : p.Groups) {
           g.RestEdgeUseDistMin = 1;
           g.RestEdgeDistMin = 16;
           g.RestEdgeDistMinFadeInset = 64;
           // Gradients 77, 200 and 255 lie outside the 0 to 2 the fades know.
           g.RestEdgeDistMinFadeGrad = 77;
           g.RestGroup = {MinDistance(16, 64, 200), MinDistance(32, 32, 3)};
           g.RestLocation[1] = MaxDistance(300, 200, 255);
         }
       }},
      {"huge radii",
       [](Profile& p) {
         for (Group& g : p.Groups) {
           // Radii and insets at the int32 limits, to reach overflow in the distance arithmetic.
           g.RestHeight[0] = MaxDistance(2147483647, 2147483647);
           g.RestHeight[0].UseDistMin = 1;
           g.RestHeight[0].DistMin = -2147483647;
           g.RestHeight[0].DistMinFadeInset = 2147483647;
           g.RestLocation[0] = MaxDistance(2147483647, -2147483647, 1);
           g.RestGroup[0] = MinDistance(370728, 370728, 2);
         }
       }},
      {"restriction lists too short",
       [](Profile& p) {
         // Restriction lists become shorter than the number of sources they should match.
         p.Groups[1].RestGroup.clear();
         p.Groups[1].RestHeight.clear();
         p.Groups[0].RestLocation.resize(1);
       }},
      {"damaged density type", [](Profile& p) { p.Groups[0].DensityType = 9; }},
      {"negative amount", [](Profile& p) { p.Groups[0].DensityAmount = -7; }},
      {"location far outside",
       [](Profile& p) {
         p.Locations[1] = {-32768, 32767, 1};
         for (Group& g : p.Groups) g.RestLocation[1] = MinDistance(64, 64);
       }},
  };
  for (const Case& c : cases) {
    for (EngineKind engine : {EngineKind::Fast, EngineKind::Reference}) {
      Profile p = Base();
      c.spoil(p);
      ScriptedHost host;
      ScriptedStartAnswers answers{true};  // go on without the heightmap
      RunSeeded(p, host, answers, 3, engine);
      EXPECT_NE(host.Log.find("[Finished: "), std::string::npos) << c.name;
    }
  }
}

// Each tile is 16 px from its four edge neighbours but about 22.6 px from its diagonal ones, so 17
// px padding blocks only the edge neighbours. The count must therefore land between 40000 / 5 =
// 8000 and 40000 / 2 = 20000.
TEST(BadInput, NineMillionFeaturesEndWhenThePaddingFillsTheArea) {
  Profile p = Base();
  p.Area = {200, 200, 0, 0, 0};
  p.Groups.resize(1);
  SizeRestrictions(p);
  p.Groups[0].DensityAmount = 9999999;
  p.Groups[0].RestGroup[0] = MinDistance(17);  // the four edge neighbours too
  ScriptedHost host;
  RunSeeded(p, host, 3);
  // The log shows the requested count itself, not a clamped one.
  EXPECT_NE(host.Log.find("Cycling features to place [9999999]"), std::string::npos);
  EXPECT_GT(p.PlacedFeatureCount(), 200 * 200 / 5);
  EXPECT_LT(p.PlacedFeatureCount(), 200 * 200 / 2);
  EXPECT_NE(host.Log.find("[Finished: "), std::string::npos);
}

// Without padding, tiles can be used again, so all 9999999 features fit on 2500 tiles.
TEST(BadInput, NineMillionFeaturesWithoutPaddingAreAllPlaced) {
  Profile p = Base();
  p.Area = {50, 50, 0, 0, 0};
  p.Groups.resize(1);
  SizeRestrictions(p);
  p.Groups[0].DensityAmount = 9999999;
  ScriptedHost host;
  RunSeeded(p, host, 3);
  EXPECT_EQ(p.PlacedFeatureCount(), 9999999);
}

}  // namespace
}  // namespace stmk::test
