// The reason the map view gives for a tile's weight, against the weights the
// engines roll against.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PlacementFixtures.h"
#include "placement/TileExplanation.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"
#include "placement/reference/ReferenceChance.h"

namespace stmk::test {
namespace {

/// A flat 32 x 32 map with one raised cell under location 1, a 16 x 20 area
/// at (4, 3), a height range no tile belongs to, two locations, a feature of
/// "Trees" at area tile (8, 10), and "Rocks" and "Bushes" restricted by them.
Profile ExplainedProfile() {
  Profile p;
  p.Heightmap = FlatHeightmap(32, 32, 0);
  // Location 1, at X 3 and Y 12, lands on map row 12 + 4 = 16 and column 3 + 3 = 6, the cell
  // raised here.
  p.Heightmap.Cells[static_cast<std::size_t>(16 * 32 + 6)] = 100;  // lifts location 1 by 50 px
  // Height 16, width 20, 4 rows down and 3 columns across the 32 × 32 map, heightmap on.
  p.Area = {16, 20, 4, 3, 1};
  p.HeightRanges = {{1, 200, 0, 0, 0, 0, 0, 0}};
  p.Locations = {{3, 2, 0}, {3, 12, 1}};
  p.Groups = {PlainGroup("Trees", {"t"}, 5), PlainGroup("Rocks", {"r"}, 5),
              PlainGroup("Bushes", {"b"}, 5)};
  SizeRestrictions(p);
  Group& rocks = p.Groups[1];
  rocks.RestEdgeUseDistMin = 1;
  rocks.RestEdgeDistMin = 64;
  rocks.RestEdgeDistMinFadeInset = 32;
  rocks.RestHeight[0] = MaxDistance(50);
  rocks.RestGroup[0] = MinDistance(64, 32);
  rocks.RestLocation[0] = MaxDistance(200, 64);
  rocks.RestLocation[1] = MinDistance(64);
  p.Groups[2].RestGroup[0] = MaxDistance(100);
  PlacedFeature tree;
  // Placed features hold map tiles, so area row 8 and column 10 become 12 and 13.
  tree.TileY = 8 + 4;
  tree.TileX = 10 + 3;
  p.PlacedFeatures = {tree};
  return p;
}

// Weights 0 and 1 are compared exactly; anything else only has to fall strictly between them.
enum class Weight { Zero, Between, One };

struct ExplainCase {
  const char* Name;
  ChanceStage Stage;
  std::int32_t Group;
  std::int32_t I;
  std::int32_t J;
  Weight Expected;
  std::optional<WeightReason> Reason;  ///< Weight left out of the comparison
};

// The largest int32_t value. The height-range case below expects it as the distance when the range
// has no member tile.
constexpr std::int64_t kNoMember = 2147483647;

// Bands follow from the restrictions. A minimum of 64 with inset 32 fades over 64 to 96. Location
// 0's maximum of 200 with inset 64 fades over 136 to 200. A bound with no inset has a zero-width
// band, such as 50 to 50 or 64 to 64.
const ExplainCase kExplained[] = {
    {"edge: below the minimum", ChanceEdge, 1, 0, 0, Weight::Zero,
     WeightReason{ReasonSource::MapEdge, -1, ReasonBound::Minimum, ReasonRule::Barred, 56, 64, 64,
                  96}},
    {"edge: in the fade band", ChanceEdge, 1, 0, 2, Weight::Between,
     WeightReason{ReasonSource::MapEdge, -1, ReasonBound::Minimum, ReasonRule::FadeBand, 72, 64, 64,
                  96}},
    {"edge: clear, the distance told", ChanceEdge, 1, 5, 8, Weight::One,
     WeightReason{ReasonSource::MapEdge, -1, ReasonBound::Minimum, ReasonRule::Clear, 152, 64, 64,
                  96}},
    {"height range without members", ChanceHeight, 1, 5, 8, Weight::Zero,
     WeightReason{ReasonSource::HeightRange, 0, ReasonBound::Maximum, ReasonRule::Barred, kNoMember,
                  50, 50, 50}},
    {"within a group's minimum", ChanceGroups, 1, 8, 12, Weight::Zero,
     WeightReason{ReasonSource::Group, 0, ReasonBound::Minimum, ReasonRule::Barred, 32, 64, 64,
                  96}},
    {"in a group's fade band", ChanceGroups, 1, 8, 15, Weight::Between,
     WeightReason{ReasonSource::Group, 0, ReasonBound::Minimum, ReasonRule::FadeBand, 80, 64, 64,
                  96}},
    {"beyond the group's fade band: nothing decides", ChanceGroups, 1, 0, 19, Weight::One, {}},
    {"beyond every group's maximum", ChanceGroups, 2, 8, 17, Weight::Zero,
     WeightReason{ReasonSource::EveryGroupMaximum, -1, ReasonBound::Maximum, ReasonRule::Barred, 0,
                  0, 0, 0}},
    {"within every group's maximum", ChanceGroups, 2, 8, 14, Weight::One, {}},
    {"beyond a location's maximum", ChanceLocations, 1, 2, 19, Weight::Zero,
     WeightReason{ReasonSource::Location, 0, ReasonBound::Maximum, ReasonRule::Barred, 256, 200,
                  136, 200}},
    {"in a location's fade band", ChanceLocations, 1, 2, 13, Weight::Between,
     WeightReason{ReasonSource::Location, 0, ReasonBound::Maximum, ReasonRule::FadeBand, 160, 200,
                  136, 200}},
    {"within a lifted location's minimum, lower than a fade", ChanceLocations, 1, 12, 3,
     Weight::Zero,
     WeightReason{ReasonSource::Location, 1, ReasonBound::Minimum, ReasonRule::Barred, 50, 64, 64,
                  64}},
};

TEST(TileExplanation, NamesTheDecidingSourceDistanceBoundAndRule) {
  const Profile p = ExplainedProfile();
  for (const ExplainCase& c : kExplained) {
    SCOPED_TRACE(c.Name);
    const StageExplanation e = ExplainStage(p, c.Group, c.Stage, c.I, c.J);
    switch (c.Expected) {
      case Weight::Zero:
        EXPECT_EQ(e.Weight, 0.0);
        break;
      case Weight::Between:
        EXPECT_GT(e.Weight, 0.0);
        EXPECT_LT(e.Weight, 1.0);
        break;
      case Weight::One:
        EXPECT_EQ(e.Weight, 1.0);
        break;
    }
    // A case without a reason expects none, meaning no single source decides the tile's weight.
    ASSERT_EQ(e.Reason.has_value(), c.Reason.has_value());
    if (!c.Reason) {
      continue;
    }
    const WeightReason& got = *e.Reason;
    const WeightReason& want = *c.Reason;
    EXPECT_EQ(got.Source, want.Source);
    EXPECT_EQ(got.Index, want.Index);
    EXPECT_EQ(got.Bound, want.Bound);
    EXPECT_EQ(got.Rule, want.Rule);
    EXPECT_EQ(got.Distance, want.Distance);
    EXPECT_EQ(got.Limit, want.Limit);
    EXPECT_EQ(got.BandFrom, want.BandFrom);
    EXPECT_EQ(got.BandTo, want.BandTo);
    // The reason's weight must be the very weight the stage reports.
    EXPECT_EQ(got.Weight, e.Weight);
  }
}

/// Whether every tile's membership of every range is sure (weight 0 or 1),
/// so that the nearest possible member is the one the engines roll against.
bool SureMemberships(const Profile& p) {
  for (std::int32_t i = 0; i < p.Area.Height; ++i) {
    for (std::int32_t j = 0; j < p.Area.Width; ++j) {
      // Area tile (i, j) is read from the map at the area's offsets.
      const std::int32_t r = i + p.Area.OffsetTop;
      const std::int32_t c = j + p.Area.OffsetLeft;
      for (const HeightRange& range : p.HeightRanges) {
        const double w = HeightRangeWeight(range, TileHeight(p.Heightmap, r, c));
        if (w > 0.0 && w < 1.0) return false;
      }
      for (const SlopeRange& range : p.SlopeRanges) {
        const double w = SlopeRangeWeight(range, TileSlope(p.Heightmap, r, c));
        if (w > 0.0 && w < 1.0) return false;
      }
    }
  }
  return true;
}

TEST(TileExplanation, WeightIsTheStagesChanceAtEveryTile) {
  std::vector<std::pair<std::string, Profile>> profiles = {{"explained", ExplainedProfile()}};
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Profile p = GenerateProfile(seed);
    ScriptedHost host;
    // Running the profile first gives the group stages placed features to measure against.
    RunSeeded(p, host, seed * 31U);
    profiles.emplace_back("generated " + std::to_string(seed), p);
    // Sharp range bounds, and features left off a smaller area.
    for (HeightRange& range : p.HeightRanges) {
      range.HeightMinFadeInset = 0;
      range.HeightMaxFadeInset = 0;
    }
    for (SlopeRange& range : p.SlopeRanges) {
      range.SlopeMinFadeInset = 0;
      range.SlopeMaxFadeInset = 0;
    }
    p.Area.Height -= 6;
    p.Area.Width -= 6;
    profiles.emplace_back("generated " + std::to_string(seed) + ", sharp and smaller", p);
  }
  int rangeStages = 0;
  for (const auto& [name, p] : profiles) {
    SCOPED_TRACE(name);
    // Profiles whose area overruns a heightmap in use are skipped.
    if (p.Area.UseHeightmap == 1 && !AreaInsideHeightmap(p)) {
      continue;
    }
    const bool sure = SureMemberships(p);
    for (std::int32_t g = 0; g < p.GroupCount(); ++g) {
      for (const ChanceStage stage : {ChanceEdge, ChanceHeight, ChanceSlope, ChanceGroups,
                                      ChanceLocations, ChanceMapFeatures}) {
        const bool ranges = stage == ChanceHeight || stage == ChanceSlope;
        // Height and slope stages are compared only when every membership is sure. With a partial
        // weight, the nearest member the explanation names may not be the one the engines roll
        // against.
        if (ranges && !sure) {
          continue;
        }
        GroupChanceRequest request;
        request.Group = g;
        request.Stages = stage;
        // The reference engine's chance for this single stage, one float per area tile in
        // row-major order.
        const auto chance = reference::ComputeGroupChance(p, request);
        ASSERT_TRUE(chance.has_value());
        for (std::int32_t i = 0; i < p.Area.Height; ++i) {
          for (std::int32_t j = 0; j < p.Area.Width; ++j) {
            const std::size_t t = static_cast<std::size_t>(i) * p.Area.Width + j;
            const double w = ExplainStage(p, g, stage, i, j).Weight;
            // The explained weight, clamped to 0–1 and narrowed to float, must equal the reference
            // chance exactly.
            ASSERT_EQ(static_cast<float>(std::clamp(w, 0.0, 1.0)), (*chance)[t])
                << "group " << g << " stage " << stage << " tile (" << i << ", " << j << ")";
          }
        }
        rangeStages += ranges ? 1 : 0;
      }
    }
  }
  // Requiring more than 40 compared range stages keeps the sure-membership filter from quietly
  // skipping almost all of them.
  EXPECT_GT(rangeStages, 40);
}

}  // namespace
}  // namespace stmk::test
