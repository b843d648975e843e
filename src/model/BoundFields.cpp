/*
 * Connects distance restrictions and height or slope ranges to the eight-value BoundFields frame
 * through their RecordFields tables. Range access picks the height or slope list by kind and
 * checks the index first. A missing range therefore gives nullopt or false and never touches a
 * record.
 */
#include "model/BoundFields.h"

namespace stmk {

namespace {

// The return type follows ranges.data(), so the result is a const pointer for a const profile and
// a mutable one otherwise. One helper serves both RangeFields and StoreRangeField. A negative
// index, or one at or past the end, gives nullptr.
template <typename Ranges>
auto RangeAt(Ranges& ranges, std::int32_t index) -> decltype(ranges.data()) {
  return index >= 0 && index < static_cast<std::int32_t>(ranges.size()) ? ranges.data() + index
                                                                        : nullptr;
}

}  // namespace

BoundFields FieldsOf(const DistanceRestriction& restriction) {
  return FieldValues<RestrictionFields>(restriction);
}

void StoreField(DistanceRestriction& restriction, int field, std::int32_t value) {
  WriteField<RestrictionFields>(restriction, field, value);
}

std::optional<BoundFields> RangeFields(const Profile& profile, RestrictionKind kind,
                                       std::int32_t index) {
  if (kind == RestrictionKind::Height) {
    if (const HeightRange* r = RangeAt(profile.HeightRanges, index)) {
      return FieldValues<RecordFields<HeightRange>>(*r);
    }
  } else if (kind == RestrictionKind::Slope) {
    if (const SlopeRange* r = RangeAt(profile.SlopeRanges, index)) {
      return FieldValues<RecordFields<SlopeRange>>(*r);
    }
  }
  // Kinds other than Height and Slope also end here, whatever their index.
  return std::nullopt;
}

bool StoreRangeField(Profile& profile, RestrictionKind kind, std::int32_t index, int field,
                     std::uint8_t value) {
  if (kind == RestrictionKind::Height) {
    if (HeightRange* r = RangeAt(profile.HeightRanges, index)) {
      WriteField<RecordFields<HeightRange>>(*r, field, value);
      return true;
    }
  } else if (kind == RestrictionKind::Slope) {
    if (SlopeRange* r = RangeAt(profile.SlopeRanges, index)) {
      WriteField<RecordFields<SlopeRange>>(*r, field, value);
      return true;
    }
  }
  return false;
}

}  // namespace stmk
