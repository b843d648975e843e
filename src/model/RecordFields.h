#pragma once

// Each record of the profile described once: its fields in file order, each
// with its name. The profile reader and writer, the JSON output of the
// command-line tool and the dialogs' bindings all walk these tables, so a
// field is named and ordered in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "model/Profile.h"

namespace stmk {

/// One field of `Record`: its name and the member it is.
template <typename Record, typename Value>
struct Field {
  using RecordType = Record;
  using ValueType = Value;
  const char* Name;
  Value Record::*Member;
};

template <typename Record>
struct RecordFields;  // specialised below for every described record

/// The members of DistanceRestriction in file order.
template <>
struct RecordFields<DistanceRestriction> {
  using R = DistanceRestriction;
  static constexpr auto kFields =
      std::make_tuple(Field<R, std::uint8_t>{"UseDistMin", &R::UseDistMin},
                      Field<R, std::int32_t>{"DistMin", &R::DistMin},
                      Field<R, std::int32_t>{"DistMinFadeInset", &R::DistMinFadeInset},
                      Field<R, std::uint8_t>{"DistMinFadeGrad", &R::DistMinFadeGrad},
                      Field<R, std::uint8_t>{"UseDistMax", &R::UseDistMax},
                      Field<R, std::int32_t>{"DistMax", &R::DistMax},
                      Field<R, std::int32_t>{"DistMaxFadeInset", &R::DistMaxFadeInset},
                      Field<R, std::uint8_t>{"DistMaxFadeGrad", &R::DistMaxFadeGrad});
};

template <>
struct RecordFields<HeightRange> {
  using R = HeightRange;
  static constexpr auto kFields =
      std::make_tuple(Field<R, std::uint8_t>{"UseHeightMin", &R::UseHeightMin},
                      Field<R, std::uint8_t>{"HeightMin", &R::HeightMin},
                      Field<R, std::uint8_t>{"HeightMinFadeInset", &R::HeightMinFadeInset},
                      Field<R, std::uint8_t>{"HeightMinFadeGrad", &R::HeightMinFadeGrad},
                      Field<R, std::uint8_t>{"UseHeightMax", &R::UseHeightMax},
                      Field<R, std::uint8_t>{"HeightMax", &R::HeightMax},
                      Field<R, std::uint8_t>{"HeightMaxFadeInset", &R::HeightMaxFadeInset},
                      Field<R, std::uint8_t>{"HeightMaxFadeGrad", &R::HeightMaxFadeGrad});
};

template <>
struct RecordFields<SlopeRange> {
  using R = SlopeRange;
  static constexpr auto kFields =
      std::make_tuple(Field<R, std::uint8_t>{"UseSlopeMin", &R::UseSlopeMin},
                      Field<R, std::uint8_t>{"SlopeMin", &R::SlopeMin},
                      Field<R, std::uint8_t>{"SlopeMinFadeInset", &R::SlopeMinFadeInset},
                      Field<R, std::uint8_t>{"SlopeMinFadeGrad", &R::SlopeMinFadeGrad},
                      Field<R, std::uint8_t>{"UseSlopeMax", &R::UseSlopeMax},
                      Field<R, std::uint8_t>{"SlopeMax", &R::SlopeMax},
                      Field<R, std::uint8_t>{"SlopeMaxFadeInset", &R::SlopeMaxFadeInset},
                      Field<R, std::uint8_t>{"SlopeMaxFadeGrad", &R::SlopeMaxFadeGrad});
};

template <>
struct RecordFields<Location> {
  using R = Location;
  static constexpr auto kFields =
      std::make_tuple(Field<R, std::int16_t>{"X", &R::X}, Field<R, std::int16_t>{"Y", &R::Y},
                      Field<R, std::uint8_t>{"AdjustHeight", &R::AdjustHeight});
};

template <>
struct RecordFields<PlacementArea> {
  using R = PlacementArea;
  static constexpr auto kFields = std::make_tuple(
      Field<R, std::int32_t>{"Height", &R::Height}, Field<R, std::int32_t>{"Width", &R::Width},
      Field<R, std::int16_t>{"OffsetTop", &R::OffsetTop},
      Field<R, std::int16_t>{"OffsetLeft", &R::OffsetLeft},
      Field<R, std::uint8_t>{"UseHeightmap", &R::UseHeightmap});
};

template <>
struct RecordFields<PlacedFeature> {
  using R = PlacedFeature;
  static constexpr auto kFields = std::make_tuple(
      Field<R, std::int32_t>{"GroupIndex", &R::GroupIndex},
      Field<R, std::int32_t>{"FeatureIndex", &R::FeatureIndex},
      Field<R, std::int16_t>{"TileY", &R::TileY}, Field<R, std::int16_t>{"TileX", &R::TileX});
};

/// The position of one of the map's own features; its name follows it in
/// the file.
template <>
struct RecordFields<ExistingFeature> {
  using R = ExistingFeature;
  static constexpr auto kFields = std::make_tuple(Field<R, std::int16_t>{"TileY", &R::TileY},
                                                  Field<R, std::int16_t>{"TileX", &R::TileX});
};

/// The edge restriction that ends a group record (the group's other fields
/// are names and lists, written out where the group is).
struct GroupEdgeFields {
  using R = Group;
  static constexpr auto kFields = std::make_tuple(
      Field<R, std::uint8_t>{"RestEdgeUseDistMin", &R::RestEdgeUseDistMin},
      Field<R, std::int32_t>{"RestEdgeDistMin", &R::RestEdgeDistMin},
      Field<R, std::int32_t>{"RestEdgeDistMinFadeInset", &R::RestEdgeDistMinFadeInset},
      Field<R, std::uint8_t>{"RestEdgeDistMinFadeGrad", &R::RestEdgeDistMinFadeGrad});
};

/// Calls `visit(field)` for every field of a table, in file order.
template <typename Table, typename Visit>
constexpr void ForEachField(Visit&& visit) {
  std::apply([&](const auto&... field) { (visit(field), ...); }, Table::kFields);
}

/// Bytes a record of the table takes in the file.
template <typename Table>
constexpr std::size_t StoredSize() {
  std::size_t size = 0;
  ForEachField<Table>([&](const auto& field) {
    size += sizeof(typename std::remove_cvref_t<decltype(field)>::ValueType);
  });
  return size;
}

/// The record a table describes.
template <typename Table>
using RecordOf = typename Table::R;

/// Number of fields in a table.
template <typename Table>
inline constexpr int kFieldCount =
    static_cast<int>(std::tuple_size_v<std::remove_cvref_t<decltype(Table::kFields)>>);

/// Calls `visit(field)` for field #`index` of a table (file order); does
/// nothing for an index outside the table.
template <typename Table, typename Visit>
constexpr void VisitField(int index, Visit&& visit) {
  int k = 0;
  ForEachField<Table>([&](const auto& field) {
    if (k++ == index) visit(field);
  });
}

/// Name of field #`index`, or an empty name outside the table.
template <typename Table>
constexpr std::string_view FieldName(int index) noexcept {
  std::string_view name;
  VisitField<Table>(index, [&](const auto& field) { name = field.Name; });
  return name;
}

/// Value of field #`index` of `record`, widened to 32 bits; 0 outside the
/// table.
template <typename Table>
constexpr std::int32_t ReadField(const RecordOf<Table>& record, int index) noexcept {
  std::int32_t value = 0;
  VisitField<Table>(index, [&](const auto& field) { value = record.*field.Member; });
  return value;
}

/// Stores `value` into field #`index` of `record`, cut to the field's type
/// as a cast does; does nothing outside the table.
template <typename Table>
constexpr void WriteField(RecordOf<Table>& record, int index, std::int32_t value) noexcept {
  VisitField<Table>(index, [&](const auto& field) {
    using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
    record.*field.Member = static_cast<Value>(value);
  });
}

/// All fields of `record` in file order, each widened to 32 bits.
template <typename Table>
constexpr std::array<std::int32_t, kFieldCount<Table>> FieldValues(
    const RecordOf<Table>& record) noexcept {
  std::array<std::int32_t, kFieldCount<Table>> values{};
  std::size_t k = 0;
  ForEachField<Table>([&](const auto& field) { values[k++] = record.*field.Member; });
  return values;
}

}  // namespace stmk
