// A group's restriction towards the features already on the map: what the
// runs of both engines place, how its fade band thins, the cells of the
// map's features, and the reason the map view is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "PlacementFixtures.h"
#include "model/RestrictionKinds.h"
#include "placement/GroupChance.h"
#include "placement/TileExplanation.h"
#include "placement/reference/ReferenceChance.h"

namespace stmk::test {
namespace {

/// A flat 48 x 64 map, the area a 40 x 56 part of it at (4, 6), "Trees"
/// asking for many features; ruins inside the area, one off it (north of
/// the area, within reach), and a void.
Profile RuinsProfile() {
  Profile p;
  p.Heightmap = FlatHeightmap(48, 64, 10);
  p.Area = {40, 56, 4, 6, 1};
  p.Groups = {PlainGroup("Trees", {"oak", "elm"}, 900)};
  SizeRestrictions(p);
  p.Groups[0].RestGroup[0] = MinDistance(16);
  p.MapFeatures = {{10, 12, "Ruin1"}, {30, 40, "Ruin2"}, {1, 30, "Wreck"},
                   {20, 20, "Ruin1"}, {25, 50, ""},      {40, 8, "Rock"}};
  return p;
}

/// Pixels between a placed feature and a map feature, as a minimum rounds them.
std::int64_t FloorPixels(const PlacedFeature& f, const ExistingFeature& m) {
  const std::int64_t dy = f.TileY - m.TileY;
  const std::int64_t dx = f.TileX - m.TileX;
  return static_cast<std::int64_t>(
      std::floor(16.0 * std::sqrt(static_cast<double>(dy * dy + dx * dx))));
}

TEST(MapFeatureStage, NoFeatureNearerThanTheMinimumWithEitherEngineOnAnyThreadCount) {
  Profile p = RuinsProfile();
  p.Groups[0].RestMapFeatures = MinDistance(48);
  Profile reference = p;
  ScriptedHost referenceHost;
  RunSeeded(reference, referenceHost, 77, EngineKind::Reference);
  ASSERT_GT(reference.PlacedFeatureCount(), 100);
  EXPECT_NE(referenceHost.Log.find("Cycling map features [6]"), std::string::npos)
      << referenceHost.Log;
  for (const PlacedFeature& f : reference.PlacedFeatures) {
    for (const ExistingFeature& m : p.MapFeatures) {
      if (!m.IsVoid()) {
        EXPECT_GE(FloorPixels(f, m), 48) << f.TileY << "," << f.TileX << " near " << m.Name;
      }
      EXPECT_FALSE(f.TileY == m.TileY && f.TileX == m.TileX);
    }
  }
  for (const int threads : {1, 2, 4}) {
    Profile fast = p;
    ScriptedHost fastHost;
    RunSeeded(fast, fastHost, 77, EngineKind::Fast, threads);
    EXPECT_EQ(fast.PlacedFeatures, reference.PlacedFeatures) << threads << " threads";
    EXPECT_EQ(fastHost.Log, referenceHost.Log) << threads << " threads";
  }
  // Off, the same map features change nothing: no stage, no extra roll.
  Profile off = RuinsProfile();
  Profile without = RuinsProfile();
  without.MapFeatures.clear();
  ScriptedHost offHost;
  ScriptedHost withoutHost;
  RunSeeded(off, offHost, 77);
  RunSeeded(without, withoutHost, 77);
  EXPECT_EQ(off.PlacedFeatures, without.PlacedFeatures);
  EXPECT_EQ(offHost.Log, withoutHost.Log);
}

TEST(MapFeatureStage, AMaximumKeepsFeaturesNearTheRuinsAndOffTheirCells) {
  Profile p = RuinsProfile();
  p.Groups[0].RestMapFeatures = MaxDistance(40);
  ScriptedHost host;
  RunSeeded(p, host, 5, EngineKind::Fast, 2);
  ASSERT_GT(p.PlacedFeatureCount(), 10);
  for (const PlacedFeature& f : p.PlacedFeatures) {
    std::int64_t nearest = 1 << 30;
    for (const ExistingFeature& m : p.MapFeatures) {
      EXPECT_FALSE(f.TileY == m.TileY && f.TileX == m.TileX) << m.Name;
      if (!m.IsVoid()) {
        const std::int64_t dy = f.TileY - m.TileY;
        const std::int64_t dx = f.TileX - m.TileX;
        nearest = std::min(nearest, dy * dy + dx * dx);
      }
    }
    EXPECT_LE(std::ceil(16.0 * std::sqrt(static_cast<double>(nearest))), 40.0);
  }
}

/// The chance of "Trees" in the map-feature stage, or in the group stage
/// when the ruins are features of an earlier group "Ruins" instead.
std::vector<float> StageChance(const Profile& p, std::int32_t group, std::uint32_t stage,
                               bool reference) {
  GroupChanceRequest request;
  request.Group = group;
  request.Stages = stage;
  const auto chance =
      reference ? reference::ComputeGroupChance(p, request) : ComputeGroupChance(p, request);
  return chance.value_or(std::vector<float>{});
}

TEST(MapFeatureStage, TheFadeBandThinsAsTowardsAGroupsFeatures) {
  // The ruins inside the area against the same ruins as an earlier group's
  // features: the same restriction gives the same chance at every tile.
  for (const DistanceRestriction& rule :
       {MinDistance(32, 64, FadeGradient::Linear), MinDistance(16, 80, FadeGradient::Circular),
        MaxDistance(160, 96, FadeGradient::Wave)}) {
    Profile byMap = RuinsProfile();
    byMap.MapFeatures = {{10, 12, "Ruin1"}, {30, 40, "Ruin2"}, {20, 20, "Ruin1"}};
    byMap.Groups[0].RestMapFeatures = rule;
    byMap.Groups[0].RestMapFeatures.UseDistMin = 1;  // bars the ruins' cells in both
    byMap.Groups[0].RestMapFeatures.DistMin = std::max(rule.DistMin, 1);

    Profile byGroup = RuinsProfile();
    byGroup.Groups.insert(byGroup.Groups.begin(), PlainGroup("Ruins", {"ruin"}, 0));
    SizeRestrictions(byGroup);
    byGroup.Groups[1].RestGroup[0] = byMap.Groups[0].RestMapFeatures;
    for (const ExistingFeature& m : byMap.MapFeatures) {
      byGroup.PlacedFeatures.push_back({0, 0, m.TileY, m.TileX});
    }
    for (const bool reference : {false, true}) {
      const std::vector<float> mapChance = StageChance(byMap, 0, ChanceMapFeatures, reference);
      ASSERT_EQ(mapChance.size(), 40U * 56U);
      EXPECT_EQ(mapChance, StageChance(byGroup, 1, ChanceGroups, reference));
    }
    // The band really thins: some tile between 0 and 1.
    const std::vector<float> chance = StageChance(byMap, 0, ChanceMapFeatures, false);
    EXPECT_TRUE(
        std::any_of(chance.begin(), chance.end(), [](float c) { return c > 0.1F && c < 0.9F; }));
  }
}

TEST(MapFeatureStage, AMapFeaturesCellIsNeverUsedWhateverTheDistances) {
  Profile p = RuinsProfile();
  DistanceRestriction reachesAll = MaxDistance(bounds::kMaxDistance);
  p.Groups[0].RestMapFeatures = reachesAll;
  for (const bool reference : {false, true}) {
    const std::vector<float> chance = StageChance(p, 0, ChanceAll, reference);
    for (const ExistingFeature& m : p.MapFeatures) {
      const std::int64_t i = m.TileY - p.Area.OffsetTop;
      const std::int64_t j = m.TileX - p.Area.OffsetLeft;
      if (i >= 0 && i < p.Area.Height && j >= 0 && j < p.Area.Width) {
        EXPECT_EQ(chance[static_cast<std::size_t>(i * p.Area.Width + j)], 0.0F) << m.Name;
      }
    }
    EXPECT_EQ(chance[0], 1.0F);
  }
  // Every area tile wanted, and no spacing: none lands on the map's cells.
  p.Groups[0].DensityAmount = 40 * 56;
  p.Groups[0].RestGroup[0] = {};
  ScriptedHost host;
  RunSeeded(p, host, 9);
  EXPECT_EQ(p.PlacedFeatureCount(), 40 * 56);
  for (const PlacedFeature& f : p.PlacedFeatures) {
    for (const ExistingFeature& m : p.MapFeatures) {
      EXPECT_FALSE(f.TileY == m.TileY && f.TileX == m.TileX) << m.Name;
    }
  }
}

TEST(MapFeatureStage, TheExplanationNamesTheNearestMapFeatureOrTheCell) {
  Profile p = RuinsProfile();
  p.Groups[0].RestMapFeatures = MinDistance(48, 32);
  // Area tile (6, 8) is map cell (10, 14): 32 px from Ruin1 at (10, 12).
  const StageExplanation near = ExplainStage(p, 0, ChanceMapFeatures, 6, 8);
  ASSERT_TRUE(near.Reason.has_value());
  EXPECT_EQ(near.Weight, 0.0);
  EXPECT_EQ(near.Reason->Source, ReasonSource::MapFeature);
  EXPECT_EQ(near.Reason->Index, 0);
  EXPECT_EQ(near.Reason->Rule, ReasonRule::Barred);
  EXPECT_EQ(near.Reason->Distance, 32);
  EXPECT_EQ(near.Reason->Limit, 48);
  // 64 px from it: in the band [48, 80).
  const StageExplanation band = ExplainStage(p, 0, ChanceMapFeatures, 6, 10);
  ASSERT_TRUE(band.Reason.has_value());
  EXPECT_EQ(band.Reason->Rule, ReasonRule::FadeBand);
  EXPECT_GT(band.Weight, 0.0);
  EXPECT_LT(band.Weight, 1.0);
  // The void's own cell (25, 50) is area tile (21, 44).
  const StageExplanation cell = ExplainStage(p, 0, ChanceMapFeatures, 21, 44);
  ASSERT_TRUE(cell.Reason.has_value());
  EXPECT_EQ(cell.Reason->Source, ReasonSource::MapFeatureCell);
  EXPECT_EQ(cell.Reason->Index, 4);
  EXPECT_EQ(cell.Weight, 0.0);
  // The restriction off: the stage explains nothing.
  p.Groups[0].RestMapFeatures = {};
  EXPECT_FALSE(ExplainStage(p, 0, ChanceMapFeatures, 6, 8).Reason.has_value());
}

}  // namespace
}  // namespace stmk::test
