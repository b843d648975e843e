// The fast engine must place exactly what the literal circle-scan engine
// places, with the same log, for any profile and seed.

#include <gtest/gtest.h>

#include <string>

#include "PlacementFixtures.h"

namespace stmk::test {
namespace {

struct Coverage {
  int runs = 0;
  int listPhases = 0;
  int emptiedLists = 0;
  int groupStages = 0;
  int locationStages = 0;
  int edgeStages = 0;
  int heightStages = 0;
  int slopeStages = 0;
  int placedTotal = 0;
};

TEST(EngineIdentity, FastAndReferencePlaceTheSameFeaturesWithTheSameLog) {
  Coverage seen;
  for (std::uint32_t seed = 1; seed <= 160; ++seed) {
    const Profile generated = GenerateProfile(seed);
    Profile fast = generated;
    Profile reference = generated;
    ScriptedHost fastHost;
    ScriptedHost referenceHost;
    ScriptedStartAnswers fastAnswers;
    ScriptedStartAnswers referenceAnswers;
    RunSeeded(fast, fastHost, fastAnswers, seed * 7919U, EngineKind::Fast);
    RunSeeded(reference, referenceHost, referenceAnswers, seed * 7919U, EngineKind::Reference);
    ASSERT_EQ(fast.PlacedFeatures, reference.PlacedFeatures) << "profile " << seed;
    ASSERT_EQ(fastHost.Log, referenceHost.Log) << "profile " << seed;
    ASSERT_EQ(fastAnswers.NoHeightData, referenceAnswers.NoHeightData) << "profile " << seed;

    const std::string& log = fastHost.Log;
    ++seen.runs;
    seen.listPhases += log.find("Selecting random tile from list") != std::string::npos;
    seen.emptiedLists += log.find("adding to list of valid tiles.") != std::string::npos &&
                         log.find("Selecting random tile from list") == std::string::npos;
    seen.groupStages += log.find("group restricted tiles to invalid.") != std::string::npos;
    seen.locationStages += log.find("location restricted") != std::string::npos;
    seen.edgeStages += log.find("edge restricted") != std::string::npos;
    seen.heightStages += log.find("height restricted") != std::string::npos;
    seen.slopeStages += log.find("slope restricted") != std::string::npos;
    seen.placedTotal += fast.PlacedFeatureCount();
  }
  // The table must really exercise every stage and both phases.
  EXPECT_GT(seen.listPhases, 5);
  EXPECT_GT(seen.emptiedLists, 2);
  EXPECT_GT(seen.groupStages, 20);
  EXPECT_GT(seen.locationStages, 20);
  EXPECT_GT(seen.edgeStages, 20);
  EXPECT_GT(seen.heightStages, 20);
  EXPECT_GT(seen.slopeStages, 20);
  EXPECT_GT(seen.placedTotal, 1000);
}

}  // namespace
}  // namespace stmk::test

namespace stmk::test {
namespace {

TEST(EngineIdentity, ManyRangesBeyondTheKeptBitsAgree) {
  // More used ranges than the fast engine keeps as bits: the rest are
  // rolled again from a copy of the generator.
  int placed = 0;
  for (std::uint32_t seed = 500; seed < 506; ++seed) {
    Profile p = GenerateProfile(seed);
    p.Area.UseHeightmap = 1;
    // Nine ranges that bind nothing, then two that do.
    for (int m = 0; m < 9; ++m) {
      p.HeightRanges.push_back({1, static_cast<std::uint8_t>(20 * m), 15, 1, 0, 0, 0, 0});
    }
    p.HeightRanges.push_back({1, 90, 15, 1, 1, 150, 10, 2});
    p.HeightRanges.push_back({1, 130, 10, 0, 1, 170, 10, 1});
    for (Group& g : p.Groups) {
      g.DensityType = DensityType::Amount;
      g.DensityAmount = 40;
      g.RestHeight.resize(p.HeightRanges.size());
      for (std::size_t m = g.RestHeight.size() - 11; m < g.RestHeight.size() - 2; ++m) {
        g.RestHeight[m] = MinDistance(-100);  // used, but its scan is empty
      }
      g.RestHeight[g.RestHeight.size() - 2] = MaxDistance(48, 32, 2);
      g.RestHeight.back() = MinDistance(16, 24, 1);
    }
    Profile fast = p;
    Profile reference = p;
    ScriptedHost fastHost;
    ScriptedHost referenceHost;
    RunSeeded(fast, fastHost, seed, EngineKind::Fast);
    RunSeeded(reference, referenceHost, seed, EngineKind::Reference);
    ASSERT_EQ(fast.PlacedFeatures, reference.PlacedFeatures) << seed;
    ASSERT_EQ(fastHost.Log, referenceHost.Log) << seed;
    placed += fast.PlacedFeatureCount();
  }
  EXPECT_GT(placed, 10);
}

}  // namespace
}  // namespace stmk::test
