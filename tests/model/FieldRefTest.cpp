/*
 * Checks that a FieldRef reaches exactly the record member it names. Each case writes a value
 * through SetFieldValue, reads it back both directly and through FieldValue, then restores the old
 * value and compares serialized bytes to prove nothing else moved. References outside the profile
 * must fail both to read and to write. EditedCopies must return a group-to-group restriction
 * together with its mirrored copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/BoundFields.h"
#include "model/FieldRef.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"

namespace stmk {
namespace {

// Creates a height range, a slope range and a location besides the two groups, so every reference
// kind used below has an entry at index 0. Each call builds a fresh profile, so cases never see
// each other's edits.
Profile TwoGroupsWithEverySource() {
  Profile p;
  Height_Create(p);
  Slope_Create(p);
  Location_Create(p);
  AddGroup(p, "Trees", -1);
  AddGroup(p, "Rocks", -1);
  return p;
}

// Every kind of reference writes the record member it names and reads back
// what it wrote; the rest of the profile stays as it was.
TEST(FieldRef, WritesAndReadsTheFieldItNames) {
  struct Case {
    const char* name;
    FieldRef ref;
    std::int32_t value;
    // Captureless lambdas convert to this plain function pointer. They read the member straight
    // from the record, without going through FieldValue.
    std::int32_t (*member)(const Profile&);
  };
  const std::vector<Case> cases = {
      {"density amount", FieldRef::OfGroup(1, GroupField::DensityAmount), 77,
       [](const Profile& p) -> std::int32_t { return p.Groups[1].DensityAmount; }},
      {"edge inset", FieldRef::OfGroup(0, GroupField::RestEdgeDistMinFadeInset), -12,
       [](const Profile& p) -> std::int32_t { return p.Groups[0].RestEdgeDistMinFadeInset; }},
      {"slope restriction max",
       FieldRef::OfRestriction(RestrictionKind::Slope, 1, 0, BoundField::Max), 300,
       [](const Profile& p) -> std::int32_t { return p.Groups[1].RestSlope[0].DistMax; }},
      {"height range max", FieldRef::OfRange(RangeList::Height, 0, BoundField::Max), 200,
       [](const Profile& p) -> std::int32_t { return p.HeightRanges[0].HeightMax; }},
      {"location y", FieldRef::OfLocation(0, LocationField::Y), 4096,
       [](const Profile& p) -> std::int32_t { return p.Locations[0].Y; }},
      {"area offset", FieldRef::OfArea(AreaField::OffsetLeft), 64,
       [](const Profile& p) -> std::int32_t { return p.Area.OffsetLeft; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile p = TwoGroupsWithEverySource();
    // ASSERT stops this case if the write is refused, because the checks after it would be
    // meaningless.
    ASSERT_TRUE(SetFieldValue(p, c.ref, c.value));
    EXPECT_EQ(c.member(p), c.value);
    EXPECT_EQ(FieldValue(p, c.ref), c.value);
    // Puts back the value the untouched profile holds. Dereferencing FieldValue's result requires
    // the reference to be readable there. Equal bytes afterwards show that the write touched no
    // other member.
    SetFieldValue(p, c.ref, *FieldValue(TwoGroupsWithEverySource(), c.ref));
    EXPECT_EQ(WriteProfileBytes(p), WriteProfileBytes(TwoGroupsWithEverySource()));
  }
}

// Group 2 of two groups and location -1 are out of range, and the other two references are
// expected to fail the same way.
TEST(FieldRef, NamesNothingOutsideTheProfile) {
  Profile p = TwoGroupsWithEverySource();
  const auto before = WriteProfileBytes(p);
  for (const FieldRef& ref :
       {FieldRef::OfGroup(2, GroupField::DensityType),
        FieldRef::OfRestriction(RestrictionKind::Location, 0, 1, 1),
        FieldRef::OfRange(RangeList::Slope, 1, 0), FieldRef::OfLocation(-1, LocationField::X)}) {
    EXPECT_FALSE(FieldValue(p, ref));
    EXPECT_FALSE(SetFieldValue(p, ref, 5));
  }
  // Equal bytes show that each refused write left the profile unchanged.
  EXPECT_EQ(WriteProfileBytes(p), before);
}

// A restriction between two groups is one pair stored twice; a group's
// restriction towards itself is stored once.
TEST(FieldRef, AnEditBetweenGroupsSetsBothCopies) {
  const FieldRef pair = FieldRef::OfRestriction(RestrictionKind::Group, 1, 0, BoundField::Min);
  // The edited reference comes first, followed by its mirror with the two group indexes swapped.
  EXPECT_EQ(EditedCopies(pair),
            (std::vector<FieldRef>{
                pair, FieldRef::OfRestriction(RestrictionKind::Group, 0, 1, BoundField::Min)}));
  const FieldRef self = FieldRef::OfRestriction(RestrictionKind::Group, 1, 1, BoundField::Min);
  EXPECT_EQ(EditedCopies(self), std::vector<FieldRef>{self});
  const FieldRef location = FieldRef::OfRestriction(RestrictionKind::Location, 1, 0, 1);
  EXPECT_EQ(EditedCopies(location), std::vector<FieldRef>{location});
}

}  // namespace
}  // namespace stmk
