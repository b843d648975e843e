// One group's mask as a chance per tile, against the masks the engine rolls.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <string>

#include "PlacementFixtures.h"
#include "model/RestrictionKinds.h"
#include "placement/GroupChance.h"
#include "placement/GroupMask.h"
#include "placement/RunContext.h"
#include "placement/TileMeasures.h"
#include "placement/TileWeights.h"
#include "placement/reference/ReferenceChance.h"

namespace stmk::test {
namespace {

/// How often each tile survives group g's masks over `runs` seeds.
std::vector<double> KeepFrequency(Profile& p, std::int32_t g, int runs) {
  // One host serves all seeds; each seed gets its own generator, control and context.
  ScriptedHost host;
  std::vector<double> kept(static_cast<std::size_t>(p.Area.Height) * p.Area.Width, 0.0);
  for (int seed = 1; seed <= runs; ++seed) {
    Random random(static_cast<std::uint64_t>(seed) * 104729U);
    RunState state = RunState::Running;
    RunControl control(host, state);
    RunContext run{p, host, random, control, FastEngine()};
    TileWeights weights;
    // Tile weights are computed only when the heightmap is in use; otherwise they stay empty.
    if (p.Area.UseHeightmap == 1) {
      ComputeTileWeights(run, weights);
    }
    MaskGrids grids;
    BuildGroupMask(run, weights, g, grids);
    for (std::size_t t = 0; t < kept.size(); ++t) {
      // Valid holds 0 or 1 per tile, so the sum counts the runs in which the tile survived.
      kept[t] += grids.Valid[t];
    }
  }
  for (double& k : kept) {
    k /= runs;
  }
  return kept;
}

/// A 12 x 14 area at offset (3, 2) of a map with hills, slopes and a flat
/// corner, two height ranges and two slope ranges (one of each with fade
/// bands), two locations and three groups.
Profile ChanceProfile() {
  Profile p;
  // Rows under 8 and columns under 6 are flat at 40. The rest rise from west to east as 60 + 9c
  // plus a ripple of 0 to 12, topping out at 243 in column 19.
  p.Heightmap = FlatHeightmap(24, 20, 0);
  for (int r = 0; r < 24; ++r) {
    for (int c = 0; c < 20; ++c) {
      p.Heightmap.Cells[static_cast<std::size_t>(r * 20 + c)] =
          static_cast<std::uint8_t>(c < 6 && r < 8 ? 40 : 60 + 9 * c + 3 * ((r * 7 + c) % 5));
    }
  }
  p.Area.Height = 12;
  p.Area.Width = 14;
  p.Area.OffsetTop = 3;
  p.Area.OffsetLeft = 2;
  p.Area.UseHeightmap = 1;
  p.HeightRanges = {{1, 100, 0, 0, 1, 160, 0, 0},     // sure members only
                    {1, 120, 30, 1, 1, 200, 20, 2}};  // fade bands on both sides
  p.SlopeRanges = {{0, 0, 0, 0, 1, 4, 0, 0}, {1, 10, 12, 0, 0, 0, 0, 0}};
  p.Locations = {{4, 9, 1}, {10, 3, 0}};
  p.Groups = {PlainGroup("a", {"x"}, 5), PlainGroup("b", {"y"}, 5), PlainGroup("c", {"z"}, 5)};
  SizeRestrictions(p);
  return p;
}

// Set changes only group 2. Fades says that some tile must have a chance strictly between 0 and 1.
struct ChanceCase {
  const char* Name;
  std::uint32_t Stages;  ///< the stages the case's group uses
  void (*Set)(Profile&);
  bool Fades = true;  ///< some tiles lie in a fade band
};

const ChanceCase kCases[] = {
    {"edge, linear fade", ChanceEdge,
     [](Profile& p) {
       Group& g = p.Groups[2];
       g.RestEdgeUseDistMin = 1;
       g.RestEdgeDistMin = 40;
       g.RestEdgeDistMinFadeInset = 60;
     }},
    {"edge, circular in, negative minimum", ChanceEdge,
     [](Profile& p) {
       Group& g = p.Groups[2];
       g.RestEdgeUseDistMin = 1;
       g.RestEdgeDistMin = -30;
       g.RestEdgeDistMinFadeInset = 120;
       g.RestEdgeDistMinFadeGrad = 2;
     }},
    {"on a fading height range", ChanceHeight,
     [](Profile& p) { p.Groups[2].RestHeight[1] = MaxDistance(0); }},
    {"off a fading slope range", ChanceSlope,
     [](Profile& p) { p.Groups[2].RestSlope[1] = MinDistance(1); }},
    {"near and away from a sure range, fades", ChanceHeight,
     [](Profile& p) {
       DistanceRestriction r = MaxDistance(40, 24, 1);
       r.UseDistMin = 1;
       r.DistMin = 8;
       r.DistMinFadeInset = 20;
       r.DistMinFadeGrad = 2;
       p.Groups[2].RestHeight[0] = r;
     }},
    {"negative insets and a negative minimum", ChanceHeight | ChanceSlope,
     [](Profile& p) {
       p.Groups[2].RestHeight[0] = MaxDistance(30, -10);
       p.Groups[2].RestSlope[0] = MinDistance(-5, -20);
     },
     false},
    {"earlier groups: near one, away from another", ChanceGroups,
     [](Profile& p) {
       DistanceRestriction near = MaxDistance(56, 30, 2);
       near.UseDistMin = 1;
       near.DistMin = 10;
       near.DistMinFadeInset = 14;
       p.Groups[2].RestGroup[0] = near;
       p.Groups[2].RestGroup[1] = MinDistance(20, 16, 1);
       p.Groups[2].RestGroup[2] = MinDistance(200);  // own group: padding, not a mask
     }},
    {"locations with fades, one lifted", ChanceLocations,
     [](Profile& p) {
       p.Groups[2].RestLocation[0] = MaxDistance(90, 50, 1);
       p.Groups[2].RestLocation[1] = MinDistance(24, 40, 2);
     }},
    {"every stage", ChanceAll,
     [](Profile& p) {
       Group& g = p.Groups[2];
       g.RestEdgeUseDistMin = 1;
       g.RestEdgeDistMin = 20;
       g.RestEdgeDistMinFadeInset = 40;
       g.RestEdgeDistMinFadeGrad = 1;
       g.RestHeight[1] = MaxDistance(0);
       g.RestSlope[0] = MaxDistance(60, 30);
       g.RestGroup[1] = MinDistance(16, 30);
       g.RestLocation[0] = MaxDistance(120, 60, 2);
     }},
};

/// Features of all three groups; the mask of group 2 may only see those of 0 and 1.
std::vector<PlacedFeature> PlacedList(const Profile& p) {
  std::vector<PlacedFeature> list;
  // PlacedFeature holds map tiles, so the area's offsets are added.
  const auto add = [&](std::int32_t group, int i, int j) {
    PlacedFeature f;
    f.GroupIndex = group;
    f.TileY = static_cast<std::int16_t>(i + p.Area.OffsetTop);
    f.TileX = static_cast<std::int16_t>(j + p.Area.OffsetLeft);
    list.push_back(f);
  };
  // Two of these features belong to group 2 itself, which its own mask must ignore.
  add(0, 2, 3);
  add(2, 6, 6);
  add(1, 8, 10);
  add(0, 10, 1);
  add(2, 1, 12);
  return list;
}

TEST(GroupChance, MatchesHowOftenTheEngineKeepsEachTile) {
  constexpr int kRuns = 600;
  for (const ChanceCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    Profile p = ChanceProfile();
    c.Set(p);
    const std::vector<PlacedFeature> list = PlacedList(p);
    GroupChanceRequest request;
    request.Group = 2;
    request.Placed = &list;
    // The chance is computed from the full list, group 2's own features included, for comparison
    // with the engine below.
    const auto chance = ComputeGroupChance(p, request);
    ASSERT_TRUE(chance.has_value());

    // The run has placed only the earlier groups' features when group 2 comes.
    Profile engine = p;
    for (const PlacedFeature& f : list) {
      if (f.GroupIndex < 2) {
        engine.PlacedFeatures.push_back(f);
      }
    }
    // 600 seeded runs of the engine's mask give how often each tile survives.
    const std::vector<double> kept = KeepFrequency(engine, 2, kRuns);
    int between = 0;
    for (std::size_t t = 0; t < kept.size(); ++t) {
      const double w = (*chance)[t];
      // Chance values are floats. A chance of exactly 0 or 1 must be matched by a frequency that
      // is exactly 0 or 1.
      if (w == 0.0F) {
        EXPECT_EQ(kept[t], 0.0) << "tile " << t;
      } else if (w == 1.0F) {
        EXPECT_EQ(kept[t], 1.0) << "tile " << t;
      } else {
        ++between;
        // The tolerance is five binomial standard errors plus 0.002. For w = 0.5 that is 5 ·
        // √(0.25 / 600) ≈ 0.102, plus 0.002.
        EXPECT_NEAR(kept[t], w, 5 * std::sqrt(w * (1 - w) / kRuns) + 0.002) << "tile " << t;
      }
    }
    if (c.Fades) {
      EXPECT_GT(between, 3) << "the case must have tiles in a fade";
    }

    // The whole chance is the product of the stages', each asked alone; the
    // stages the group does not use leave every tile at 1.
    std::vector<float> product(kept.size(), 1.0F);
    // Each single stage bit is asked for alone; every bit lies below ChanceAll, their OR.
    for (std::uint32_t bit = 1; bit < ChanceAll; bit <<= 1) {
      request.Stages = bit;
      const auto alone = ComputeGroupChance(p, request);
      ASSERT_TRUE(alone.has_value());
      for (std::size_t t = 0; t < kept.size(); ++t) {
        product[t] *= (*alone)[t];
        if ((c.Stages & bit) == 0) {
          ASSERT_EQ((*alone)[t], 1.0F) << "stage " << bit << " tile " << t;
        }
      }
    }
    for (std::size_t t = 0; t < kept.size(); ++t) {
      // The 1e-6 tolerance allows for rounding in the float product.
      EXPECT_NEAR(product[t], (*chance)[t], 1e-6) << "tile " << t;
    }
  }
}

TEST(GroupChance, NoFeatureOfARunLandsOnATileOfChanceZero) {
  int checked = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    Profile p = GenerateProfile(seed);
    ScriptedHost host;
    // After a real run, every placed feature must lie on a tile the chance allows.
    RunSeeded(p, host, seed * 31U);
    if (p.PlacedFeatureCount() == 0) {
      continue;
    }
    for (std::int32_t g = 0; g < p.GroupCount(); ++g) {
      GroupChanceRequest request;
      request.Group = g;
      request.Threads = 1;
      const auto chance = ComputeGroupChance(p, request);
      ASSERT_TRUE(chance.has_value());
      request.Threads = 3;
      // Three threads must give exactly the same chance as one.
      ASSERT_EQ(ComputeGroupChance(p, request), chance) << "profile " << seed << " group " << g;
      for (const PlacedFeature& f : p.PlacedFeatures) {
        if (f.GroupIndex != g) {
          continue;
        }
        // Map tile back to area index: subtract the offsets, then take the row times the width
        // plus the column.
        const std::size_t t = static_cast<std::size_t>(f.TileY - p.Area.OffsetTop) * p.Area.Width +
                              static_cast<std::size_t>(f.TileX - p.Area.OffsetLeft);
        if ((*chance)[t] == 0.0F) {
          // On failure, each stage's chance at that tile is printed, to show which stage rules it
          // out.
          std::string stages;
          for (std::uint32_t bit = 1; bit < ChanceAll; bit <<= 1) {
            request.Stages = bit;
            stages += " " + std::to_string((*ComputeGroupChance(p, request))[t]);
          }
          FAIL() << "profile " << seed << " group " << g << " tile " << t << ", stages" << stages;
        }
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 300);
}

TEST(GroupChance, CancelledOrBadRequests) {
  Profile p = ChanceProfile();
  GroupChanceRequest request;
  std::atomic<bool> cancel{true};
  request.Cancel = &cancel;
  // A cancel flag already set gives no result; once cleared, the same request succeeds.
  EXPECT_FALSE(ComputeGroupChance(p, request).has_value());
  cancel = false;
  EXPECT_TRUE(ComputeGroupChance(p, request).has_value());

  // With three groups, 3 is past the end, and -1 is below it.
  request.Group = 3;
  EXPECT_THROW(ComputeGroupChance(p, request), std::invalid_argument);
  request.Group = -1;
  EXPECT_THROW(ComputeGroupChance(p, request), std::invalid_argument);
  request.Group = 0;
  Profile empty = p;
  empty.Area.Width = 0;
  EXPECT_THROW(ComputeGroupChance(empty, request), std::invalid_argument);
  Profile overlapping = p;
  // Offset 20 plus 12 rows reaches row 32 of a 24-row heightmap, so it throws while the heightmap
  // is in use.
  overlapping.Area.OffsetTop = 20;
  EXPECT_THROW(ComputeGroupChance(overlapping, request), std::invalid_argument);
  overlapping.Area.UseHeightmap = 0;  // the heightmap is not in use: no stage reads it
  EXPECT_TRUE(ComputeGroupChance(overlapping, request).has_value());
}

/// Small profiles for comparing the chance with its plain twin: the cases
/// above, one with radii beyond the fast engine's distance tables and
/// features left off a shrunk area, and generated profiles after a run.
std::vector<std::pair<std::string, Profile>> TwinProfiles() {
  // Each case comes with the full placed list, group 2's own features included, and so does the
  // far profile. Forty generated profiles follow, taken after a real run.
  std::vector<std::pair<std::string, Profile>> list;
  for (const ChanceCase& c : kCases) {
    Profile p = ChanceProfile();
    c.Set(p);
    p.PlacedFeatures = PlacedList(p);
    list.emplace_back(c.Name, p);
  }
  Profile far = ChanceProfile();
  far.Groups[2].RestHeight[1] = MaxDistance(5000, 4990, 1);
  far.Groups[2].RestSlope[1] = MinDistance(4200, 30);
  far.Groups[2].RestGroup[0] = MinDistance(30);
  far.Groups[2].RestGroup[1] = MaxDistance(40, 20);  // its only feature lies off the area
  far.PlacedFeatures = PlacedList(far);
  // The shrunk 8 x 10 area leaves group 1's only feature, at (8, 10), and group 0's feature at
  // (10, 1) outside it.
  far.Area.Height -= 4;
  far.Area.Width -= 4;
  list.emplace_back("radii beyond the tables, features off the area", far);
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    Profile p = GenerateProfile(seed);
    ScriptedHost host;
    RunSeeded(p, host, seed * 31U);
    list.emplace_back("generated " + std::to_string(seed), p);
  }
  return list;
}

TEST(GroupChance, EqualsItsPlainTwinTileByTile) {
  int compared = 0;
  for (const auto& [name, p] : TwinProfiles()) {
    SCOPED_TRACE(name);
    // Profiles whose area does not fit a heightmap in use are skipped, since the chance refuses
    // them.
    if (p.Area.UseHeightmap == 1 && !AreaInsideHeightmap(p)) {
      continue;
    }
    for (std::int32_t g = 0; g < p.GroupCount(); ++g) {
      for (const std::uint32_t stages : {ChanceAll, ChanceEdge, ChanceHeight, ChanceSlope,
                                         ChanceGroups, ChanceLocations, ChanceMapFeatures}) {
        GroupChanceRequest request;
        request.Group = g;
        request.Stages = stages;
        const auto fast = ComputeGroupChance(p, request);
        const auto plain = reference::ComputeGroupChance(p, request);
        ASSERT_TRUE(fast.has_value() && plain.has_value());
        ASSERT_EQ(fast->size(), plain->size());
        for (std::size_t t = 0; t < fast->size(); ++t) {
          // The two must agree exactly, bit for bit, with no tolerance.
          ASSERT_EQ((*fast)[t], (*plain)[t])
              << "group " << g << " stages " << request.Stages << " tile " << t;
        }
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 500);
}

// The plain version must return nothing when cancelled, and must throw for a bad group and for an
// area off the heightmap, just as the fast one does.
TEST(GroupChance, ThePlainTwinRefusesAndCancelsAsItsTwin) {
  Profile p = ChanceProfile();
  GroupChanceRequest request;
  std::atomic<bool> cancel{true};
  request.Cancel = &cancel;
  EXPECT_FALSE(reference::ComputeGroupChance(p, request).has_value());
  request.Cancel = nullptr;
  request.Group = 3;
  EXPECT_THROW(reference::ComputeGroupChance(p, request), std::invalid_argument);
  request.Group = 0;
  p.Area.OffsetTop = 20;
  EXPECT_THROW(reference::ComputeGroupChance(p, request), std::invalid_argument);
}

}  // namespace
}  // namespace stmk::test

namespace stmk {
namespace {

TEST(GroupChanceStages, TheEnginesStageBitsAreTheRestrictionKindsOwn) {
  EXPECT_EQ(KindInfo(RestrictionKind::Edge).StageBit, ChanceEdge);
  EXPECT_EQ(KindInfo(RestrictionKind::Height).StageBit, ChanceHeight);
  EXPECT_EQ(KindInfo(RestrictionKind::Slope).StageBit, ChanceSlope);
  EXPECT_EQ(KindInfo(RestrictionKind::Group).StageBit, ChanceGroups);
  EXPECT_EQ(KindInfo(RestrictionKind::Location).StageBit, ChanceLocations);
  EXPECT_EQ(KindInfo(RestrictionKind::MapFeatures).StageBit, ChanceMapFeatures);
  std::uint32_t all = 0;
  // The OR over the whole kind table must equal ChanceAll, so no stage is left out.
  for (const RestrictionKindInfo& kind : kRestrictionKinds) all |= kind.StageBit;
  EXPECT_EQ(all, ChanceAll);
}

}  // namespace
}  // namespace stmk
