#include <gtest/gtest.h>

#include "model/ProfileOperations.h"

namespace stmk {
namespace {

// Checks the invariants that every model operation keeps.
void ExpectInvariants(const Profile& p) {
  for (std::int32_t a = 0; a < p.GroupCount(); ++a) {
    const Group& g = p.Groups[a];
    EXPECT_EQ(static_cast<std::int32_t>(g.RestHeight.size()), p.HeightRangeCount());
    EXPECT_EQ(static_cast<std::int32_t>(g.RestSlope.size()), p.SlopeRangeCount());
    EXPECT_EQ(static_cast<std::int32_t>(g.RestGroup.size()), p.GroupCount());
    EXPECT_EQ(static_cast<std::int32_t>(g.RestLocation.size()), p.LocationCount());
    for (std::int32_t b = 0; b < p.GroupCount(); ++b) {
      EXPECT_EQ(g.RestGroup[b], p.Groups[b].RestGroup[a]) << a << "," << b;
    }
  }
}

TEST(ProfileOperations, FirstGroupGetsDefaultEntriesForEveryRangeAndLocation) {
  Profile p;
  Height_Create(p);
  Height_Create(p);
  Location_Create(p);
  ASSERT_TRUE(AddGroup(p, "  Trees ", -1));
  const Group& g = p.Groups[0];
  EXPECT_EQ(g.Name, "Trees");
  ASSERT_EQ(g.RestHeight.size(), 2u);
  ASSERT_EQ(g.RestLocation.size(), 1u);
  for (const auto& r : {g.RestHeight[0], g.RestHeight[1], g.RestLocation[0]}) {
    EXPECT_EQ(r, DefaultRangeRestriction());
    EXPECT_EQ(r.DistMin, 16);
    EXPECT_EQ(r.UseDistMin, 0);
  }
  ASSERT_EQ(g.RestGroup.size(), 1u);
  EXPECT_EQ(g.RestGroup[0].UseDistMin, 1);
  EXPECT_EQ(g.RestGroup[0].DistMin, 16);
  EXPECT_EQ(g.RestEdgeUseDistMin, 1);
  ExpectInvariants(p);
}

TEST(ProfileOperations, InsertingAGroupKeepsTheMatrixSymmetric) {
  Profile p;
  AddGroup(p, "a", -1);
  AddGroup(p, "c", -1);
  p.Groups[0].RestGroup[1].DistMax = 77;
  p.Groups[1].RestGroup[0].DistMax = 77;
  p.Groups[1].RestGroup[1].DistMin = 99;
  ASSERT_TRUE(AddGroup(p, "b", 1));
  ASSERT_EQ(p.GroupCount(), 3);
  EXPECT_EQ(p.Groups[1].Name, "b");
  EXPECT_EQ(p.Groups[2].Name, "c");
  EXPECT_EQ(p.Groups[0].RestGroup[2].DistMax, 77);
  EXPECT_EQ(p.Groups[2].RestGroup[2].DistMin, 99);
  EXPECT_EQ(p.Groups[1].RestGroup[0], DefaultGroupRestriction());
  ExpectInvariants(p);
}

TEST(ProfileOperations, MoveGroupRotatesRecordsAndMatrix) {
  Profile p;
  for (const char* n : {"0", "1", "2"}) AddGroup(p, n, -1);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) p.Groups[a].RestGroup[b].DistMax = 10 * std::min(a, b) + std::max(a, b);
  ASSERT_TRUE(MoveGroup(p, 0, 2));
  EXPECT_EQ(p.Groups[0].Name, "1");
  EXPECT_EQ(p.Groups[1].Name, "2");
  EXPECT_EQ(p.Groups[2].Name, "0");
  // old pair (1,0) now stands at (0,2)
  EXPECT_EQ(p.Groups[0].RestGroup[2].DistMax, 1);
  EXPECT_EQ(p.Groups[2].RestGroup[2].DistMax, 0);
  ExpectInvariants(p);
  EXPECT_FALSE(MoveGroup(p, -1, 0));
  EXPECT_FALSE(MoveGroup(p, 0, 3));
  EXPECT_FALSE(MoveGroup(p, 1, 1));
}

TEST(ProfileOperations, DeletesKeepArraysInStep) {
  Profile p;
  AddGroup(p, "a", -1);
  AddGroup(p, "b", -1);
  for (int i = 0; i < 3; ++i) {
    Height_Create(p);
    p.HeightRanges[i].HeightMin = static_cast<std::uint8_t>(i);
    p.Groups[0].RestHeight[i].DistMax = i;
  }
  ASSERT_TRUE(Height_Delete(p, 0));
  EXPECT_EQ(p.HeightRanges[0].HeightMin, 1);
  EXPECT_EQ(p.Groups[0].RestHeight[1].DistMax, 2);
  EXPECT_FALSE(Height_Delete(p, -1));
  ExpectInvariants(p);
  ASSERT_TRUE(DeleteGroup(p, 0));
  ASSERT_TRUE(DeleteGroup(p, 0));
  EXPECT_TRUE(p.Groups.empty());
  Slope_Create(p);
  EXPECT_EQ(p.SlopeRanges[0].SlopeMax, 255);
  ExpectInvariants(p);
}

TEST(ProfileOperations, FeatureNamesAreTrimmedAndNeverEmpty) {
  Profile p;
  AddGroup(p, "g", -1);
  EXPECT_FALSE(AddGroup(p, "   ", -1));
  EXPECT_FALSE(AddFeature(p, 0, "   "));
  EXPECT_TRUE(AddFeature(p, 0, " tree "));
  EXPECT_TRUE(AddFeature(p, 0, "rock"));
  EXPECT_TRUE(AddFeature(p, 0, "bush"));
  EXPECT_EQ(p.Groups[0].Features[0], "tree");
  EXPECT_TRUE(MoveFeature(p, 0, 2, 0));
  EXPECT_EQ(p.Groups[0].Features, (std::vector<std::string>{"bush", "tree", "rock"}));
  EXPECT_FALSE(RenameFeature(p, 0, -1, "x"));
  EXPECT_TRUE(RenameFeature(p, 0, 1, " oak"));
  EXPECT_TRUE(DeleteFeature(p, 0, 0));
  EXPECT_TRUE(DeleteFeature(p, 0, 0));
  EXPECT_TRUE(DeleteFeature(p, 0, 0));
  EXPECT_EQ(p.Groups[0].FeatureCount(), 0);
  EXPECT_FALSE(DeleteFeature(p, 0, 0));
}

TEST(ProfileOperations, DeletingAGroupKeepsPlacedFeatures) {
  Profile p;
  AddGroup(p, "a", -1);
  p.PlacedFeatures.push_back({0, 0, 1, 2});
  DeleteGroup(p, 0);
  ASSERT_EQ(p.PlacedFeatureCount(), 1);
  EXPECT_EQ(p.PlacedFeatures[0].GroupIndex, 0);
}

}  // namespace
}  // namespace stmk
