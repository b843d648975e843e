// The fast engine must place exactly what the reference engine places, with
// the same log, for any profile, seed and thread count.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlacementFixtures.h"

namespace stmk::test {
namespace {

// Counts, over all profiles, how many runs' logs show each stage or phase, to prove the generated
// profiles reach them.
struct Coverage {
  int runs = 0;
  int listPhases = 0;
  int emptiedLists = 0;
  int groupStages = 0;
  int locationStages = 0;
  int edgeStages = 0;
  int heightStages = 0;
  int slopeStages = 0;
  int mapFeatureStages = 0;
  int placedTotal = 0;
};

TEST(EngineIdentity, FastAndReferencePlaceTheSameFeaturesWithTheSameLog) {
  Coverage seen;
  // Each of 160 generated profiles runs once on the reference engine and then on the fast engine
  // with 1, 2 and 4 threads. Placements, log and the missing-height-data answer must all match.
  for (std::uint32_t seed = 1; seed <= 160; ++seed) {
    const Profile generated = GenerateProfile(seed);
    Profile reference = generated;
    ScriptedHost referenceHost;
    ScriptedStartAnswers referenceAnswers;
    RunSeeded(reference, referenceHost, referenceAnswers, seed * 7919U, EngineKind::Reference);
    Profile fast;
    ScriptedHost fastHost;
    for (int threads : {1, 2, 4}) {
      // Both are reset for each thread count; after the loop they hold the 4-thread run, which
      // feeds the coverage counts.
      fast = generated;
      fastHost = ScriptedHost();
      ScriptedStartAnswers fastAnswers;
      RunSeeded(fast, fastHost, fastAnswers, seed * 7919U, EngineKind::Fast, threads);
      ASSERT_EQ(fast.PlacedFeatures, reference.PlacedFeatures)
          << "profile " << seed << ", " << threads << " threads";
      ASSERT_EQ(fastHost.Log, referenceHost.Log)
          << "profile " << seed << ", " << threads << " threads";
      ASSERT_EQ(fastAnswers.NoHeightData, referenceAnswers.NoHeightData) << "profile " << seed;
    }

    const std::string& log = fastHost.Log;
    ++seen.runs;
    seen.listPhases += log.find("Selecting random tile from list") != std::string::npos;
    // Counts runs that built the list of valid tiles but never picked from it, that is, list
    // phases that had nothing to choose.
    seen.emptiedLists += log.find("adding to list of valid tiles.") != std::string::npos &&
                         log.find("Selecting random tile from list") == std::string::npos;
    seen.groupStages += log.find("group restricted tiles to invalid.") != std::string::npos;
    seen.locationStages += log.find("location restricted") != std::string::npos;
    seen.edgeStages += log.find("edge restricted") != std::string::npos;
    seen.heightStages += log.find("height restricted") != std::string::npos;
    seen.slopeStages += log.find("slope restricted") != std::string::npos;
    seen.mapFeatureStages += log.find("map feature restricted") != std::string::npos;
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
  EXPECT_GT(seen.mapFeatureStages, 20);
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
      // A fixed amount of 40 for every group, so the count does not depend on how many tiles are
      // valid.
      g.DensityType = DensityType::Amount;
      g.DensityAmount = 40;
      g.RestHeight.resize(p.HeightRanges.size());
      // If the generated profile had G ranges, this covers indices G to G + 8, the nine added
      // ranges that bind nothing.
      for (std::size_t m = g.RestHeight.size() - 11; m < g.RestHeight.size() - 2; ++m) {
        g.RestHeight[m] = MinDistance(-100);  // used, but its scan is empty
      }
      // The last two ranges get real restrictions: a maximum distance with a fade, and a minimum
      // distance.
      g.RestHeight[g.RestHeight.size() - 2] = MaxDistance(48, 32, 2);
      g.RestHeight.back() = MinDistance(16, 24, 1);
    }
    Profile reference = p;
    ScriptedHost referenceHost;
    RunSeeded(reference, referenceHost, seed, EngineKind::Reference);
    for (int threads : {1, 2, 4}) {
      Profile fast = p;
      ScriptedHost fastHost;
      RunSeeded(fast, fastHost, seed, EngineKind::Fast, threads);
      ASSERT_EQ(fast.PlacedFeatures, reference.PlacedFeatures) << seed << ", " << threads;
      ASSERT_EQ(fastHost.Log, referenceHost.Log) << seed << ", " << threads;
    }
    placed += reference.PlacedFeatureCount();
  }
  // Makes sure that something was actually placed.
  EXPECT_GT(placed, 10);
}

}  // namespace
}  // namespace stmk::test

namespace stmk::test {
namespace {

TEST(EngineIdentity, LargeAreasPlaceTheSameForEveryThreadCount) {
  // Areas of many blocks, so that every parallel loop really splits its work.
  int placed = 0;
  for (std::uint32_t seed = 700; seed < 706; ++seed) {
    Profile p = GenerateProfile(seed);
    // Areas are 260, 280 or 300 rows and 610 or 560 columns, depending on the seed.
    p.Area.Height = 260 + static_cast<std::int32_t>(seed % 3) * 20;
    p.Area.Width = 610 - static_cast<std::int32_t>(seed % 2) * 50;
    Heightmap& map = p.Heightmap;
    // The map covers the area plus its offsets, with one spare row on odd seeds.
    map.Height = p.Area.Height + p.Area.OffsetTop + static_cast<std::int32_t>(seed % 2);
    map.Width = p.Area.Width + p.Area.OffsetLeft;
    map.Cells.resize(static_cast<std::size_t>(map.Height) * map.Width);
    for (int r = 0; r < map.Height; ++r) {
      for (int c = 0; c < map.Width; ++c) {
        // Smooth hills from the sine and cosine plus a ripple of 0 to 10, staying between about 30
        // and 220, inside a byte.
        const double h = 120 + 90 * std::sin(r * 0.05) * std::cos(c * 0.03) + (r * 7 + c * 3) % 11;
        map.Cells[static_cast<std::size_t>(r) * map.Width + c] = static_cast<std::uint8_t>(h);
      }
    }
    // The single-thread fast run is the baseline here, not the reference engine.
    Profile single = p;
    ScriptedHost singleHost;
    RunSeeded(single, singleHost, seed, EngineKind::Fast, 1);
    for (int threads : {2, 4}) {
      Profile parallel = p;
      ScriptedHost parallelHost;
      RunSeeded(parallel, parallelHost, seed, EngineKind::Fast, threads);
      ASSERT_EQ(parallel.PlacedFeatures, single.PlacedFeatures) << seed << ", " << threads;
      ASSERT_EQ(parallelHost.Log, singleHost.Log) << seed << ", " << threads;
    }
    placed += single.PlacedFeatureCount();
  }
  EXPECT_GT(placed, 1000);
}

}  // namespace
}  // namespace stmk::test
