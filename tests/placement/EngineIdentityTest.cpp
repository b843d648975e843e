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
    RunSeeded(fast, fastHost, seed * 7919U, EngineKind::Fast);
    RunSeeded(reference, referenceHost, seed * 7919U, EngineKind::Reference);
    ASSERT_EQ(fast.PlacedFeatures, reference.PlacedFeatures) << "profile " << seed;
    ASSERT_EQ(fastHost.Log, referenceHost.Log) << "profile " << seed;
    ASSERT_EQ(fastHost.MessageTexts(), referenceHost.MessageTexts()) << "profile " << seed;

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
