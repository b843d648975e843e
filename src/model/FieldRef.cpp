/*
 * Reads and writes the single profile number that a FieldRef names, dispatching on its owner.
 * Group and location indices are checked here. Restrictions are found through RestrictionEntry and
 * ranges through the BoundFields range functions, which report a missing record themselves.
 * EditedCopies lists every reference that one edit sets, so a change to a restriction between two
 * groups can also be applied to the other group's view of the same pair.
 */
#include "model/FieldRef.h"

#include "model/BoundFields.h"

namespace stmk {

namespace {

// A negative index, or one at or past count, names no record.
bool InList(std::int32_t index, std::int32_t count) { return index >= 0 && index < count; }

// The three density values are plain members. Every other GroupField is an edge field, reached
// through GroupEdgeFields at FieldIndex(field), which subtracts RestEdgeUseDistMin; for example,
// RestEdgeDistMin maps to table field 1.
std::int32_t GroupValue(const Group& group, GroupField field) {
  switch (field) {
    case GroupField::DensityType:
      return group.DensityType;
    case GroupField::DensityRatio:
      return group.DensityRatio;
    case GroupField::DensityAmount:
      return group.DensityAmount;
    default:
      return ReadField<GroupEdgeFields>(group, FieldIndex(field));
  }
}

void SetGroupValue(Group& group, GroupField field, std::int32_t value) {
  switch (field) {
    case GroupField::DensityType:
      // The member is one byte, so only the low 8 bits are kept. For example, 258 is stored as 2.
      group.DensityType = static_cast<std::uint8_t>(value);
      break;
    case GroupField::DensityRatio:
      group.DensityRatio = value;
      break;
    case GroupField::DensityAmount:
      group.DensityAmount = value;
      break;
    default:
      WriteField<GroupEdgeFields>(group, FieldIndex(field), value);
      break;
  }
}

}  // namespace

std::optional<std::int32_t> FieldValue(const Profile& profile, const FieldRef& ref) {
  switch (ref.owner) {
    case FieldRef::Owner::Group:
      if (!InList(ref.record, profile.GroupCount())) {
        return std::nullopt;
      }
      return GroupValue(profile.Groups[static_cast<std::size_t>(ref.record)],
                        static_cast<GroupField>(ref.field));
    case FieldRef::Owner::Restriction:
      if (const DistanceRestriction* r =
              RestrictionEntry(profile, ref.kind, ref.record, ref.entry)) {
        // Here ref.field is a BoundField position within the eight values of the frame.
        return FieldsOf(*r)[static_cast<std::size_t>(ref.field)];
      }
      return std::nullopt;
    case FieldRef::Owner::Range:
      if (const auto fields = RangeFields(profile, ref.kind, ref.record)) {
        return (*fields)[static_cast<std::size_t>(ref.field)];
      }
      return std::nullopt;
    case FieldRef::Owner::Location:
      if (!InList(ref.record, profile.LocationCount())) {
        return std::nullopt;
      }
      return ReadField<RecordFields<Location>>(
          profile.Locations[static_cast<std::size_t>(ref.record)], ref.field);
    case FieldRef::Owner::Area:
      // The profile has a single placement area, so record and entry are not consulted.
      return ReadField<RecordFields<PlacementArea>>(profile.Area, ref.field);
  }
  // Reached only for an owner value outside the enum.
  return std::nullopt;
}

bool SetFieldValue(Profile& profile, const FieldRef& ref, std::int32_t value) {
  switch (ref.owner) {
    case FieldRef::Owner::Group:
      if (!InList(ref.record, profile.GroupCount())) {
        return false;
      }
      SetGroupValue(profile.Groups[static_cast<std::size_t>(ref.record)],
                    static_cast<GroupField>(ref.field), value);
      return true;
    case FieldRef::Owner::Restriction:
      if (DistanceRestriction* r = RestrictionEntry(profile, ref.kind, ref.record, ref.entry)) {
        StoreField(*r, ref.field, value);
        return true;
      }
      return false;
    case FieldRef::Owner::Range:
      // Range fields are bytes, so only the low byte is stored. For example, 300 becomes 44.
      return StoreRangeField(profile, ref.kind, ref.record, ref.field,
                             static_cast<std::uint8_t>(value));
    case FieldRef::Owner::Location:
      if (!InList(ref.record, profile.LocationCount())) {
        return false;
      }
      WriteField<RecordFields<Location>>(profile.Locations[static_cast<std::size_t>(ref.record)],
                                         ref.field, value);
      return true;
    case FieldRef::Owner::Area:
      WriteField<RecordFields<PlacementArea>>(profile.Area, ref.field, value);
      return true;
  }
  return false;
}

std::vector<FieldRef> EditedCopies(const FieldRef& ref) {
  // For example, a field of group 2's restriction towards group 5 also sets the same field of
  // group 5's entry for group 2. A group's restriction towards itself is one pair, so it gets a
  // single reference.
  if (ref.owner == FieldRef::Owner::Restriction && ref.kind == RestrictionKind::Group &&
      ref.record != ref.entry) {
    // The same pair seen from the other group: entry `record` of group `entry`.
    return {ref, FieldRef::OfRestriction(ref.kind, ref.entry, ref.record, ref.field)};
  }
  return {ref};
}

}  // namespace stmk
