// Version 7: the version-6 layout with each group's restriction towards the
// map's features and the map's features appended, written only when some
// group uses that restriction.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"

namespace stmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::int32_t Int32At(const Bytes& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8U) | b[at + static_cast<std::size_t>(i)];
  return static_cast<std::int32_t>(v);
}

/// Two groups, a placed feature, and the map's features with a void and a
/// name outside ASCII; no group uses the map-feature restriction yet.
Profile RuinsProfile() {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddGroup(p, "Rocks", -1);
  AddFeature(p, 0, "oak");
  p.Area = {20, 30, 1, 2, 0};
  p.PlacedFeatures = {{0, 0, 4, 5}};
  p.MapFeatures = {{3, 4, "Ruine Süd"}, {-1, 32767, "Wreck"}, {7, 8, ""}};
  return p;
}

TEST(MapFeaturesFile, WithoutTheRestrictionTheBytesAreVersionSixAsBefore) {
  Profile p = RuinsProfile();
  Profile without = p;
  without.MapFeatures.clear();
  const Bytes bytes = WriteProfileBytes(p);
  EXPECT_EQ(ProfileVersionFor(p), 6);
  EXPECT_EQ(Int32At(bytes, 0), 6);
  EXPECT_EQ(bytes, WriteProfileBytes(without));
  // The map's features are not stored: they stay with the session.
  const ProfileReadResult read = ReadProfileBytes(bytes);
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_TRUE(read.Content.MapFeatures.empty());
  EXPECT_TRUE(read.Content.SameContent(p));
}

TEST(MapFeaturesFile, VersionSevenAppendsToVersionSixAndReadsBackEqual) {
  Profile p = RuinsProfile();
  p.Groups[1].RestMapFeatures = {1, 48, 32, 2, 1, 185364, 7, 1};
  const Bytes bytes = WriteProfileBytes(p);
  EXPECT_EQ(ProfileVersionFor(p), 7);
  ASSERT_EQ(Int32At(bytes, 0), 7);

  // The version-6 bytes of the same profile, then the records appended.
  Profile off = p;
  off.Groups[1].RestMapFeatures = {};
  const Bytes v6 = WriteProfileBytes(off);
  ASSERT_LT(v6.size(), bytes.size());
  EXPECT_EQ(Bytes(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(v6.size())),
            Bytes(v6.begin() + 4, v6.end()));
  const std::size_t groupsEnd = v6.size() + 2 * 20;
  EXPECT_EQ(Int32At(bytes, v6.size() + 20 + 1), 48);  // group 1's DistMin
  EXPECT_EQ(Int32At(bytes, groupsEnd), 3);            // three map features
  EXPECT_EQ(bytes[groupsEnd + 4 + 4], 9);             // "Ruine Süd" in Windows-1252: 9 bytes
  EXPECT_EQ(bytes[groupsEnd + 4 + 4 + 2 + 7], 0xFC);  // ü

  const ProfileReadResult read = ReadProfileBytes(bytes);
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok) << read.Error;
  EXPECT_EQ(read.Version, 7);
  EXPECT_EQ(read.Content.Groups, p.Groups);
  EXPECT_EQ(read.Content.MapFeatures, p.MapFeatures);
  EXPECT_TRUE(read.Content.SameContent(p));
  EXPECT_EQ(WriteProfileBytes(read.Content), bytes);

  // A version-7 file whose groups no longer use the restriction is saved as
  // version 6 again.
  Profile reopened = read.Content;
  reopened.Groups[1].RestMapFeatures.UseDistMin = 0;
  reopened.Groups[1].RestMapFeatures.UseDistMax = 0;
  EXPECT_EQ(Int32At(WriteProfileBytes(reopened), 0), 6);
}

TEST(MapFeaturesFile, ADamagedTailIsDamageThatSaysWhere) {
  Profile p = RuinsProfile();
  p.Groups[0].RestMapFeatures.UseDistMax = 1;
  const Bytes whole = WriteProfileBytes(p);
  for (std::size_t size = whole.size() - 60; size < whole.size(); ++size) {
    const ProfileReadResult read = ReadProfileBytes(Bytes(whole.begin(), whole.begin() + size));
    EXPECT_EQ(read.Status, ProfileReadStatus::Damaged) << "cut at " << size;
  }
  Bytes huge = whole;
  const std::size_t count = whole.size() - (2 + 2 + 2 + 9) - (2 + 2 + 2 + 5) - (2 + 2 + 2) - 4;
  ASSERT_EQ(Int32At(huge, count), 3);
  huge[count + 3] = 0x40;  // a count of a billion map features in a few bytes
  const ProfileReadResult read = ReadProfileBytes(huge);
  EXPECT_EQ(read.Status, ProfileReadStatus::Damaged);
  EXPECT_NE(read.Error.find("map feature"), std::string::npos) << read.Error;
  const ProfileReadResult cut = ReadProfileBytes(Bytes(whole.begin(), whole.end() - 3));
  EXPECT_NE(cut.Error.find("inside map feature 2"), std::string::npos) << cut.Error;
}

}  // namespace
}  // namespace stmk
