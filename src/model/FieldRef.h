#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Profile.h"
#include "model/RecordFields.h"
#include "model/RestrictionKinds.h"

namespace stmk {

/// The fields of a group that its own controls edit (the lists of names and
/// restrictions aside).
enum class GroupField {
  DensityType,
  DensityRatio,
  DensityAmount,
  RestEdgeUseDistMin,
  RestEdgeDistMin,
  RestEdgeDistMinFadeInset,
  RestEdgeDistMinFadeGrad,
};

/// The two lists of ranges; their records have eight byte fields each, in
/// the order of the range dialogs' edit frames.
enum class RangeList { Height, Slope };
constexpr RestrictionKind KindOf(RangeList list) {
  return list == RangeList::Height ? RestrictionKind::Height : RestrictionKind::Slope;
}
/// The list of a range kind (height or slope).
constexpr RangeList RangeListOf(RestrictionKind kind) {
  return kind == RestrictionKind::Height ? RangeList::Height : RangeList::Slope;
}

enum class LocationField { X, Y, AdjustHeight };

enum class AreaField { Height, Width, OffsetTop, OffsetLeft, UseHeightmap };

/// Field numbers in the record tables: a location field in
/// RecordFields<Location>, an area field in RecordFields<PlacementArea> and
/// one of the group's four edge fields in GroupEdgeFields.
constexpr int FieldIndex(LocationField field) { return static_cast<int>(field); }
constexpr int FieldIndex(AreaField field) { return static_cast<int>(field); }
constexpr int FieldIndex(GroupField edgeField) {
  return static_cast<int>(edgeField) - static_cast<int>(GroupField::RestEdgeUseDistMin);
}

namespace detail {
template <typename Table, typename Enum>
constexpr bool Names(Enum field, std::string_view name) {
  return FieldName<Table>(FieldIndex(field)) == name;
}
}  // namespace detail

// The enums count the fields as the tables do: a reordered table fails here
// rather than editing the wrong field.
static_assert(kFieldCount<RecordFields<Location>> == 3 &&
              detail::Names<RecordFields<Location>>(LocationField::X, "X") &&
              detail::Names<RecordFields<Location>>(LocationField::Y, "Y") &&
              detail::Names<RecordFields<Location>>(LocationField::AdjustHeight, "AdjustHeight"));
static_assert(kFieldCount<RecordFields<PlacementArea>> == 5 &&
              detail::Names<RecordFields<PlacementArea>>(AreaField::Height, "Height") &&
              detail::Names<RecordFields<PlacementArea>>(AreaField::Width, "Width") &&
              detail::Names<RecordFields<PlacementArea>>(AreaField::OffsetTop, "OffsetTop") &&
              detail::Names<RecordFields<PlacementArea>>(AreaField::OffsetLeft, "OffsetLeft") &&
              detail::Names<RecordFields<PlacementArea>>(AreaField::UseHeightmap, "UseHeightmap"));
static_assert(kFieldCount<GroupEdgeFields> == 4 &&
              detail::Names<GroupEdgeFields>(GroupField::RestEdgeUseDistMin,
                                             "RestEdgeUseDistMin") &&
              detail::Names<GroupEdgeFields>(GroupField::RestEdgeDistMin, "RestEdgeDistMin") &&
              detail::Names<GroupEdgeFields>(GroupField::RestEdgeDistMinFadeInset,
                                             "RestEdgeDistMinFadeInset") &&
              detail::Names<GroupEdgeFields>(GroupField::RestEdgeDistMinFadeGrad,
                                             "RestEdgeDistMinFadeGrad"));

/// One number of the profile that a control edits: a field of a group, of a
/// group's restriction towards a source, of a height or slope range, of a
/// location or of the placement area. Built with the functions below.
struct FieldRef {
  enum class Owner : std::uint8_t { Group, Restriction, Range, Location, Area };

  Owner owner = Owner::Area;
  RestrictionKind kind = RestrictionKind::Height;  ///< of a restriction or a range
  std::int32_t record = 0;                         ///< the group, range or location
  std::int32_t entry = 0;                          ///< the source a restriction points to
  int field = 0;  ///< GroupField, BoundField, LocationField or AreaField number

  bool operator==(const FieldRef&) const = default;

  static FieldRef OfGroup(std::int32_t group, GroupField field) {
    return {Owner::Group, RestrictionKind::Edge, group, 0, static_cast<int>(field)};
  }
  /// `field` is a BoundField position (use min, min, inset, gradient, then
  /// the same for the maximum).
  static FieldRef OfRestriction(RestrictionKind kind, std::int32_t group, std::int32_t entry,
                                int field) {
    return {Owner::Restriction, kind, group, entry, field};
  }
  static FieldRef OfRange(RangeList list, std::int32_t range, int field) {
    return {Owner::Range, KindOf(list), range, 0, field};
  }
  static FieldRef OfLocation(std::int32_t location, LocationField field) {
    return {Owner::Location, RestrictionKind::Location, location, 0, static_cast<int>(field)};
  }
  static FieldRef OfArea(AreaField field) {
    return {Owner::Area, RestrictionKind::Edge, 0, 0, static_cast<int>(field)};
  }
};

/// The stored value, nothing when the reference names no field of `profile`.
std::optional<std::int32_t> FieldValue(const Profile& profile, const FieldRef& ref);
/// Stores `value` (a range's byte fields take its low byte); false when the
/// reference names no field of `profile`.
bool SetFieldValue(Profile& profile, const FieldRef& ref, std::int32_t value);
/// The fields one edit of `ref` sets: the field itself and, for a
/// restriction between two groups, the same field of the pair seen from the
/// other group.
std::vector<FieldRef> EditedCopies(const FieldRef& ref);

}  // namespace stmk
