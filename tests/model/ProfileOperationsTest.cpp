/*
 * Tests the profile editing operations on groups, features, ranges and locations, and how placed
 * features follow such edits. ExpectInvariants states the rule each edit must keep: every group
 * holds one restriction per height range, slope range, group and location, and the group-to-group
 * restrictions form a symmetric matrix. Named turns placed features into "group/name" strings, so
 * a case can state the result of an edit as a plain list. Undo is checked by comparing the written
 * bytes of the restored profile with those of the expected one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ProfileFile.h"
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
      // A pair is stored twice, as RestGroup[b] of group a and RestGroup[a] of group b, so each
      // edit must keep both copies equal.
      EXPECT_EQ(g.RestGroup[b], p.Groups[b].RestGroup[a]) << a << "," << b;
    }
  }
}

TEST(ProfileOperations, FirstGroupGetsDefaultEntriesForEveryRangeAndLocation) {
  Profile p;
  Height_Create(p);
  Height_Create(p);
  Location_Create(p);
  // Leading and trailing spaces are trimmed, and the new group gets entries for the two height
  // ranges and the one location created first.
  ASSERT_TRUE(AddGroup(p, "  Trees ", -1));
  const Group& g = p.Groups[0];
  EXPECT_EQ(g.Name, "Trees");
  ASSERT_EQ(g.RestHeight.size(), 2u);
  ASSERT_EQ(g.RestLocation.size(), 1u);
  for (const auto& r : {g.RestHeight[0], g.RestHeight[1], g.RestLocation[0]}) {
    EXPECT_EQ(r, DefaultRangeRestriction());
    // Range and location defaults start unused with DistMin 16; the group's self restriction and
    // its edge restriction start enabled.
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
  // Inserting at 1 shifts c to index 2. The a–c pair moves from (0,1) to (0,2), c's self entry
  // moves from (1,1) to (2,2), and the new group's row and column get the default.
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
  // DistMax holds 10·min + max of the pair, so (0,1) and (1,0) both hold 1 and the starting matrix
  // is symmetric.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) p.Groups[a].RestGroup[b].DistMax = 10 * std::min(a, b) + std::max(a, b);
  // Moving 0 to 2 rotates: old 1 becomes 0, old 2 becomes 1, old 0 becomes 2. New (0,2) is old
  // (1,0), DistMax 1; new (2,2) is old (0,0), DistMax 0.
  ASSERT_TRUE(MoveGroup(p, 0, 2));
  EXPECT_EQ(p.Groups[0].Name, "1");
  EXPECT_EQ(p.Groups[1].Name, "2");
  EXPECT_EQ(p.Groups[2].Name, "0");
  // old pair (1,0) now stands at (0,2)
  EXPECT_EQ(p.Groups[0].RestGroup[2].DistMax, 1);
  EXPECT_EQ(p.Groups[2].RestGroup[2].DistMax, 0);
  ExpectInvariants(p);
  // Out-of-range indices and a move onto the same index return false.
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
  // The range leaves HeightRanges and every group's RestHeight at the same index, so HeightMin 1
  // and DistMax 2 shift down by one.
  ASSERT_TRUE(Height_Delete(p, 0));
  EXPECT_EQ(p.HeightRanges[0].HeightMin, 1);
  EXPECT_EQ(p.Groups[0].RestHeight[1].DistMax, 2);
  EXPECT_FALSE(Height_Delete(p, -1));
  ExpectInvariants(p);
  ASSERT_TRUE(DeleteGroup(p, 0));
  ASSERT_TRUE(DeleteGroup(p, 0));
  EXPECT_TRUE(p.Groups.empty());
  // With no groups left, only SlopeRanges grows; a new slope range has SlopeMax 255.
  Slope_Create(p);
  EXPECT_EQ(p.SlopeRanges[0].SlopeMax, 255);
  ExpectInvariants(p);
}

TEST(ProfileOperations, FeatureNamesAreTrimmedAndNeverEmpty) {
  Profile p;
  AddGroup(p, "g", -1);
  // A name of only spaces is rejected for groups and features alike.
  EXPECT_FALSE(AddGroup(p, "   ", -1));
  EXPECT_FALSE(AddFeature(p, 0, "   "));
  EXPECT_TRUE(AddFeature(p, 0, " tree "));
  EXPECT_TRUE(AddFeature(p, 0, "rock"));
  EXPECT_TRUE(AddFeature(p, 0, "bush"));
  EXPECT_EQ(p.Groups[0].Features[0], "tree");
  // Arguments are group, from, to: bush leaves index 2 and is inserted at 0.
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

TEST(ProfileOperations, AddFeaturesAppendsTheNamesTheGroupLacksAndSetFeatureNamesUndoesIt) {
  Profile p;
  AddGroup(p, "g", -1);
  AddFeature(p, 0, "Tree");
  const std::vector<std::string> before = p.Groups[0].Features;
  // Compared as a map compares names: "TREE" and "tree" are the same, so are
  // "b\xC3\xA4ume" and "B\xC3\x84UME"; a name picked twice is added once.
  EXPECT_EQ(AddFeatures(p, 0, {"TREE", " rock ", "", "b\xC3\xA4ume", "B\xC3\x84UME", "Rock"}), 2);
  EXPECT_EQ(p.Groups[0].Features, (std::vector<std::string>{"Tree", "rock", "b\xC3\xA4ume"}));
  EXPECT_EQ(AddFeatures(p, 0, {"tree"}), 0);
  // A group index past the last group adds nothing.
  EXPECT_EQ(AddFeatures(p, 3, {"x"}), 0);
  // SetFeatureNames replaces the whole list, restoring the earlier one.
  SetFeatureNames(p, 0, before);
  EXPECT_EQ(p.Groups[0].Features, before);
}

// What every placed feature names: "group/name", with "?" where the entry
// names no group or no name of its group.
std::vector<std::string> Named(const Profile& p) {
  std::vector<std::string> named;
  for (const PlacedFeature& f : p.PlacedFeatures) {
    // A group out of range prints both numbers as "?group/feature"; a feature out of range in a
    // valid group prints the group name and "?feature".
    if (f.GroupIndex < 0 || f.GroupIndex >= p.GroupCount()) {
      named.push_back("?" + std::to_string(f.GroupIndex) + "/" + std::to_string(f.FeatureIndex));
      continue;
    }
    const Group& g = p.Groups[static_cast<std::size_t>(f.GroupIndex)];
    named.push_back(g.Name + "/" +
                    (f.FeatureIndex >= 0 && f.FeatureIndex < g.FeatureCount()
                         ? g.Features[static_cast<std::size_t>(f.FeatureIndex)]
                         : "?" + std::to_string(f.FeatureIndex)));
  }
  return named;
}

// Groups A (a0 a1 a2), B (b0 b1) and C (c0), features of each placed, and
// entries naming nothing as a file can hold them. Those keep their numbers
// (so the entry of group 3 names a fourth group once there is one).
Profile PlacedProfile() {
  Profile p;
  for (const char* name : {"A", "B", "C"}) AddGroup(p, name, -1);
  for (const char* name : {"a0", "a1", "a2"}) AddFeature(p, 0, name);
  for (const char* name : {"b0", "b1"}) AddFeature(p, 1, name);
  AddFeature(p, 2, "c0");
  // Entries are {group, feature, TileY, TileX}; the first six name real features, the last five do
  // not: group 7, feature 5 of B, feature -1 of C, group -1 and group 3.
  p.PlacedFeatures = {{0, 0, 1, 1}, {0, 2, 1, 2}, {1, 1, 1, 3}, {2, 0, 1, 4}, {0, 1, 1, 5},
                      {1, 0, 1, 6}, {7, 0, 1, 7}, {1, 5, 1, 8}, {2, -1, 1, 9}, {-1, 0, 2, 0},
                      {3, 0, 2, 1}};
  return p;
}

// Undo of a group edit: taking a group out and putting it back gives the
// profile as it was (an asymmetric pair included), less the taken group's
// own placed features, which the caller keeps.
TEST(ProfileOperations, RestoreGroupUndoesTakeGroup) {
  for (std::int32_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    Profile p = PlacedProfile();
    // Only one side of pair (0,2) changes, so the bytes show whether RestoreGroup puts both copies
    // back as they were.
    p.Groups[0].RestGroup[2].DistMin = 5;  // the other copy keeps its value
    Profile expected = p;
    // TakeGroup drops the taken group's placed features, so the expected profile drops them too.
    std::erase_if(expected.PlacedFeatures,
                  [index](const PlacedFeature& f) { return f.GroupIndex == index; });
    const auto taken = TakeGroup(p, index);
    ASSERT_TRUE(taken);
    EXPECT_EQ(p.GroupCount(), 2);
    RestoreGroup(p, index, *taken);
    // The written bytes cover every stored field at once, placed features and the matrix included.
    EXPECT_EQ(WriteProfileBytes(p), WriteProfileBytes(expected));
  }
  Profile p = PlacedProfile();
  // Index 3 is past the last group, so nothing is taken.
  EXPECT_FALSE(TakeGroup(p, 3));
}

TEST(ProfileOperations, PlacedFeaturesFollowGroupAndFeatureEdits) {
  struct Case {
    const char* edit;
    void (*apply)(Profile&);
    std::vector<std::string> named;
  };
  // Before any edit: A/a0 A/a2 B/b1 C/c0 A/a1 B/b0 ?7/0 B/?5 C/?-1 ?-1/0 ?3/0
  const std::vector<Case> cases = {
      {"delete the first group", [](Profile& p) { DeleteGroup(p, 0); },
       {"B/b1", "C/c0", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0", "?3/0"}},
      {"delete the middle group", [](Profile& p) { DeleteGroup(p, 1); },
       {"A/a0", "A/a2", "C/c0", "A/a1", "?7/0", "C/?-1", "?-1/0", "?3/0"}},
      {"insert a group first", [](Profile& p) { AddGroup(p, "N", 0); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "C/c0"}},
      {"insert a group in the middle", [](Profile& p) { AddGroup(p, "N", 2); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "C/c0"}},
      {"move the first group last", [](Profile& p) { MoveGroup(p, 0, 2); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
      {"move the last group first", [](Profile& p) { MoveGroup(p, 2, 0); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
      {"rename a group", [](Profile& p) { RenameGroup(p, 0, "Z"); },
       {"Z/a0", "Z/a2", "B/b1", "C/c0", "Z/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
      {"delete a feature name", [](Profile& p) { DeleteFeature(p, 0, 1); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0", "?3/0"}},
      {"delete the last name of a group", [](Profile& p) { DeleteFeature(p, 2, 0); },
       {"A/a0", "A/a2", "B/b1", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0", "?3/0"}},
      {"move a feature name down", [](Profile& p) { MoveFeature(p, 0, 0, 2); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
      {"move a feature name up", [](Profile& p) { MoveFeature(p, 1, 1, 0); },
       {"A/a0", "A/a2", "B/b1", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
      {"rename a feature name", [](Profile& p) { RenameFeature(p, 1, 1, "x"); },
       {"A/a0", "A/a2", "B/x", "C/c0", "A/a1", "B/b0", "?7/0", "B/?5", "C/?-1", "?-1/0",
        "?3/0"}},
  };
  // Each case starts from a fresh PlacedProfile. Entries naming a real group or feature follow it:
  // deleting it removes them, while moving or inserting renumbers them. Entries naming nothing
  // keep their numbers, so after N is inserted first the old ?3/0 names C, and after A is deleted
  // ?3/0 still names nothing.
  for (const Case& c : cases) {
    Profile p = PlacedProfile();
    c.apply(p);
    EXPECT_EQ(Named(p), c.named) << c.edit;
    // Every edit, including those that shift placed features, must also leave the restriction
    // lists and the matrix consistent.
    ExpectInvariants(p);
  }
}

}  // namespace
}  // namespace stmk
