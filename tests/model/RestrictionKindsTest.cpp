/*
 * Checks the restriction kind table in two ways. For the height, slope and location kinds,
 * creating then removing a source, and taking then restoring one, must give back the profile's
 * written bytes exactly. For the six stages, each must sit in table order with its own bit and
 * name. The name lookup, KindInfo and RestrictionEntry must agree with that table, with
 * RestrictionEntry returning null whenever no entry exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "model/RestrictionKinds.h"

namespace stmk {
namespace {

/// Two groups, two ranges of each kind and two locations, every restriction
/// entry different, so that a column put back in the wrong place shows.
Profile SourcesProfile() {
  Profile p;
  AddGroup(p, "Trees", 0);
  AddGroup(p, "Rocks", 1);
  for (int k = 0; k < 2; ++k) {
    Height_Create(p);
    Slope_Create(p);
    Location_Create(p);
  }
  // n numbers every entry in turn over both groups and all three columns, 1 to 12, so no two
  // DistMin values are equal.
  std::int32_t n = 1;
  for (Group& g : p.Groups) {
    for (auto* column : {&g.RestHeight, &g.RestSlope, &g.RestLocation}) {
      for (DistanceRestriction& r : *column) r.DistMin = n++;
    }
  }
  // The second range of each kind and the second location also get values of their own, so
  // restoring index 1 must put back the source itself as well as the group columns.
  p.HeightRanges[1].HeightMin = 40;
  p.SlopeRanges[1].SlopeMin = 7;
  p.Locations[1] = {12, 34, 0};
  return p;
}

TEST(RestrictionKinds, EachListKindsOperationsAndTheirInversesRestoreTheProfileByteForByte) {
  for (const RestrictionKind kind :
       {RestrictionKind::Height, RestrictionKind::Slope, RestrictionKind::Location}) {
    SCOPED_TRACE(std::string(KindInfo(kind).SourceNoun));
    const RestrictionKindInfo& info = KindInfo(kind);
    const Profile original = SourcesProfile();
    // The bytes of the untouched profile are the target that every inverse below must reproduce.
    const std::vector<std::uint8_t> bytes = WriteProfileBytes(original);

    Profile p = original;
    info.Create(p);
    EXPECT_EQ(info.SourceCount(p), 3);
    // Member is a pointer to the group's column for this kind; each column must have grown to
    // three entries.
    for (const Group& g : p.Groups) EXPECT_EQ((g.*info.Member).size(), 3U);
    info.RemoveLast(p);
    EXPECT_EQ(WriteProfileBytes(p), bytes);

    // Taking either of the two sources leaves one, and the bytes must differ meanwhile; restoring
    // at the same index must give back the exact original bytes.
    for (std::int32_t index : {0, 1}) {
      const auto taken = info.Take(p, index);
      ASSERT_TRUE(taken);
      EXPECT_EQ(info.SourceCount(p), 1);
      EXPECT_NE(WriteProfileBytes(p), bytes);
      info.Restore(p, index, *taken);
      EXPECT_EQ(WriteProfileBytes(p), bytes) << "index " << index;
    }
    // One past the end and a negative index both yield an empty result.
    EXPECT_FALSE(info.Take(p, 2));
    EXPECT_FALSE(info.Take(p, -1));
  }
}

TEST(RestrictionKinds, StagesComeInOrderWithOneBitAndOneNameEach) {
  const std::vector<std::string> names = {"edge",   "height",    "slope",
                                          "groups", "locations", "map-features"};
  // With six stages on bits 1 << 0 to 1 << 5, the OR of all of them is 63.
  std::uint32_t all = 0;
  for (std::size_t s = 0; s < kRestrictionKinds.size(); ++s) {
    const RestrictionKindInfo& info = kRestrictionKinds[s];
    EXPECT_EQ(info.StageBit, 1U << s);
    EXPECT_EQ(info.StageName, names[s]);
    EXPECT_EQ(KindOfStage(names[s]), info.Kind);
    // Addresses are compared: KindInfo must hand back the table element itself.
    EXPECT_EQ(&KindInfo(info.Kind), &info);
    all |= info.StageBit;
  }
  EXPECT_EQ(all, 63U);
  EXPECT_FALSE(KindOfStage("all"));
  Profile p = SourcesProfile();
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::Group, 1, 0), &p.Groups[1].RestGroup[0]);
  // The profile has two height ranges, so index 2 is past the end.
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::Height, 0, 2), nullptr);
  // The edge kind yields no entry pointer even at index 0.
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::Edge, 0, 0), nullptr);
  // The map's features are one source: entry 0 is the group's one restriction.
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::MapFeatures, 1, 0), &p.Groups[1].RestMapFeatures);
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::MapFeatures, 1, 1), nullptr);
  // Group 9 does not exist in a two-group profile.
  EXPECT_EQ(RestrictionEntry(p, RestrictionKind::MapFeatures, 9, 0), nullptr);
}

}  // namespace
}  // namespace stmk
