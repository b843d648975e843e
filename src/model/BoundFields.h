#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <tuple>

#include "model/Profile.h"
#include "model/RecordFields.h"
#include "model/RestrictionKinds.h"

namespace stmk {

/// The eight values of a bound pair in frame order: use minimum, minimum,
/// minimum fade inset, minimum gradient, then the same four for the maximum.
using BoundFields = std::array<std::int32_t, 8>;

/// Field positions inside BoundFields.
namespace BoundField {
inline constexpr int UseMin = 0;
inline constexpr int Min = 1;
inline constexpr int MinFadeInset = 2;
inline constexpr int MinFadeGrad = 3;
inline constexpr int UseMax = 4;
inline constexpr int Max = 5;
inline constexpr int MaxFadeInset = 6;
inline constexpr int MaxFadeGrad = 7;

/// True for the four number boxes, false for the check boxes and gradients.
constexpr bool IsNumberBox(int field) { return field % 4 == Min || field % 4 == MinFadeInset; }
}  // namespace BoundField

/// A frame's positions are the field numbers of the restriction and range
/// records, which keep the frame's order.
using RestrictionFields = RecordFields<DistanceRestriction>;

namespace detail {
/// True when field #`at` of `Table` is named `prefix` + `noun` + `suffix`.
template <typename Table>
constexpr bool NamedAs(int at, std::string_view prefix, std::string_view noun,
                       std::string_view suffix) {
  const std::string_view name = FieldName<Table>(at);
  return name.size() == prefix.size() + noun.size() + suffix.size() &&
         name.substr(0, prefix.size()) == prefix &&
         name.substr(prefix.size(), noun.size()) == noun &&
         name.substr(prefix.size() + noun.size()) == suffix;
}

/// True when `Table` holds a bound pair in frame order, its fields named
/// Use<noun>Min, <noun>Min, <noun>MinFadeInset, ... as BoundField counts them.
template <typename Table>
constexpr bool InFrameOrder(std::string_view noun) {
  return kFieldCount<Table> == static_cast<int>(std::tuple_size_v<BoundFields>) &&
         NamedAs<Table>(BoundField::UseMin, "Use", noun, "Min") &&
         NamedAs<Table>(BoundField::Min, "", noun, "Min") &&
         NamedAs<Table>(BoundField::MinFadeInset, "", noun, "MinFadeInset") &&
         NamedAs<Table>(BoundField::MinFadeGrad, "", noun, "MinFadeGrad") &&
         NamedAs<Table>(BoundField::UseMax, "Use", noun, "Max") &&
         NamedAs<Table>(BoundField::Max, "", noun, "Max") &&
         NamedAs<Table>(BoundField::MaxFadeInset, "", noun, "MaxFadeInset") &&
         NamedAs<Table>(BoundField::MaxFadeGrad, "", noun, "MaxFadeGrad");
}
}  // namespace detail

static_assert(detail::InFrameOrder<RestrictionFields>("Dist"));
static_assert(detail::InFrameOrder<RecordFields<HeightRange>>("Height"));
static_assert(detail::InFrameOrder<RecordFields<SlopeRange>>("Slope"));

BoundFields FieldsOf(const DistanceRestriction& restriction);
/// Stores one value of a frame into the matching field of `restriction`.
void StoreField(DistanceRestriction& restriction, int field, std::int32_t value);

/// The fields of source `index` of a range kind (height or slope), nothing
/// when there is no such range.
std::optional<BoundFields> RangeFields(const Profile& profile, RestrictionKind kind,
                                       std::int32_t index);
/// Stores one field of a range; false when there is no such range.
bool StoreRangeField(Profile& profile, RestrictionKind kind, std::int32_t index, int field,
                     std::uint8_t value);

}  // namespace stmk
