#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/RecordFields.h"

namespace stmk {
namespace {

template <typename Pointer>
struct MemberType;
template <typename Record, typename Value>
struct MemberType<Value Record::*> {
  using Type = Value;
};

/// Checks the accessors of `Table` against the record's members listed here
/// in file order: writing field #k through the table changes that member
/// alone, cut to the member's own type, and reads back as it is stored.
template <typename Table, typename... Members>
void CheckTable(const char* table, Members... members) {
  using Record = RecordOf<Table>;
  constexpr int kCount = static_cast<int>(sizeof...(Members));
  ASSERT_EQ(kFieldCount<Table>, kCount) << table;

  const auto snapshot = [&](const Record& r) {
    return std::vector<std::int64_t>{static_cast<std::int64_t>(r.*members)...};
  };
  // What a member of each field's own type keeps of a written value.
  const std::array<std::int64_t (*)(std::int32_t), sizeof...(Members)> kept = {
      [](std::int32_t v) -> std::int64_t {
        return static_cast<typename MemberType<Members>::Type>(v);
      }...};

  Record base{};
  int next = 1;
  ((base.*members = static_cast<typename MemberType<Members>::Type>(next++)), ...);
  const std::vector<std::int64_t> before = snapshot(base);

  // Values that do not fit a byte or a 16-bit number, one of them negative.
  for (const std::int32_t written : {0x18765, -0x2345FE}) {
    for (int k = 0; k < kCount; ++k) {
      SCOPED_TRACE(std::string(table) + " field " + std::to_string(k) + " (" +
                   std::string(FieldName<Table>(k)) + ")");
      Record r = base;
      const std::int32_t value = written + k;
      WriteField<Table>(r, k, value);
      std::vector<std::int64_t> expected = before;
      expected[static_cast<std::size_t>(k)] = kept[static_cast<std::size_t>(k)](value);
      const std::vector<std::int64_t> after = snapshot(r);
      EXPECT_EQ(after, expected);
      EXPECT_EQ(ReadField<Table>(r, k), after[static_cast<std::size_t>(k)]);

      const auto values = FieldValues<Table>(r);
      ASSERT_EQ(values.size(), after.size());
      for (std::size_t j = 0; j < values.size(); ++j) {
        EXPECT_EQ(values[j], after[j]) << "value " << j;
      }
    }
  }

  // An index outside the table neither reads nor writes anything.
  for (const int outside : {-1, kCount}) {
    Record r = base;
    WriteField<Table>(r, outside, 77);
    EXPECT_EQ(snapshot(r), before) << table << " index " << outside;
    EXPECT_EQ(ReadField<Table>(r, outside), 0) << table << " index " << outside;
    EXPECT_TRUE(FieldName<Table>(outside).empty()) << table << " index " << outside;
  }
}

TEST(RecordFieldsTest, EachFieldIndexWritesItsOwnMemberWithItsOwnType) {
  using DR = DistanceRestriction;
  CheckTable<RecordFields<DR>>("DistanceRestriction", &DR::UseDistMin, &DR::DistMin,
                               &DR::DistMinFadeInset, &DR::DistMinFadeGrad, &DR::UseDistMax,
                               &DR::DistMax, &DR::DistMaxFadeInset, &DR::DistMaxFadeGrad);
  using HR = HeightRange;
  CheckTable<RecordFields<HR>>("HeightRange", &HR::UseHeightMin, &HR::HeightMin,
                               &HR::HeightMinFadeInset, &HR::HeightMinFadeGrad, &HR::UseHeightMax,
                               &HR::HeightMax, &HR::HeightMaxFadeInset, &HR::HeightMaxFadeGrad);
  using SR = SlopeRange;
  CheckTable<RecordFields<SR>>("SlopeRange", &SR::UseSlopeMin, &SR::SlopeMin,
                               &SR::SlopeMinFadeInset, &SR::SlopeMinFadeGrad, &SR::UseSlopeMax,
                               &SR::SlopeMax, &SR::SlopeMaxFadeInset, &SR::SlopeMaxFadeGrad);
  CheckTable<RecordFields<Location>>("Location", &Location::X, &Location::Y,
                                     &Location::AdjustHeight);
  using PA = PlacementArea;
  CheckTable<RecordFields<PA>>("PlacementArea", &PA::Height, &PA::Width, &PA::OffsetTop,
                               &PA::OffsetLeft, &PA::UseHeightmap);
  using PF = PlacedFeature;
  CheckTable<RecordFields<PF>>("PlacedFeature", &PF::GroupIndex, &PF::FeatureIndex, &PF::TileY,
                               &PF::TileX);
  CheckTable<GroupEdgeFields>("GroupEdgeFields", &Group::RestEdgeUseDistMin,
                              &Group::RestEdgeDistMin, &Group::RestEdgeDistMinFadeInset,
                              &Group::RestEdgeDistMinFadeGrad);
}

// The accessors work at compile time, where the dialogs check their field
// positions against the tables.
static_assert(kFieldCount<RecordFields<PlacementArea>> == 5);
static_assert(FieldName<RecordFields<Location>>(2) == "AdjustHeight");
static_assert([] {
  Location location{};
  WriteField<RecordFields<Location>>(location, 1, 0x12345);
  return location.Y == 0x2345 && ReadField<RecordFields<Location>>(location, 1) == 0x2345 &&
         FieldValues<RecordFields<Location>>(location)[1] == 0x2345;
}());

}  // namespace
}  // namespace stmk
