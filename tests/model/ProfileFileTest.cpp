/*
 * Checks the profile file format by writing profiles with WriteProfileBytes and reading them back
 * with ReadProfileBytes. It compares whole layouts byte for byte, the place of each field, and
 * round trips through SameContent. The builder functions make profiles through the model
 * operations, so every group's restriction lists already match the range, group and location
 * counts before writing. Damage tests patch a written buffer with PutInt32 or std::copy. They then
 * expect a Damaged, LaterVersion or UnsupportedVersion status, an empty Content and, where
 * checked, an exact Error text that names a byte offset.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/BinaryReader.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"

namespace stmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Overwrites the four bytes at `at` with v, least significant byte first, the order the file uses
// for counts and the version: v = 8 gives 8, 0, 0, 0 and v = -1 gives four 0xFF. Indexing is
// unchecked, so at + 4 must stay within b.
void PutInt32(Bytes& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
}

// A profile that uses every record and field, with names outside ASCII.
Profile RichProfile() {
  Profile p;
  // Ranges are created before any group, so each group made afterwards gets two RestHeight
  // entries; the RestHeight[1] assignment below depends on that.
  Height_Create(p);
  Height_Create(p);
  Slope_Create(p);
  Location_Create(p);
  // Both "ä" and "€" exist in Windows-1252, so these names come back unchanged after a round trip.
  AddGroup(p, "Bäume", -1);
  AddGroup(p, "Rocks €", -1);
  AddGroup(p, "Empty", -1);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "tree2");
  AddFeature(p, 1, "rock");
  Group& g = p.Groups[1];
  g.DensityType = DensityType::Amount;
  // DensityRatio and DensityAmount take four bytes each in the group record, so values past 16
  // bits exercise their full width.
  g.DensityRatio = 12345;
  g.DensityAmount = 9999999;
  g.RestHeight[1] = {1, -40, 16, 2, 1, 185364, 7, 1};
  g.RestEdgeDistMin = -192;
  g.RestEdgeDistMinFadeInset = 33;
  g.RestEdgeDistMinFadeGrad = EdgeFadeGradient::CircularIn;
  // The group-to-group matrix must stay symmetric, so the pair (0,2) is set on both sides.
  p.Groups[0].RestGroup[2] = p.Groups[2].RestGroup[0] = {0, 1, 2, 0, 1, 5000, 6, 2};
  p.HeightRanges[0] = {1, 10, 5, 1, 1, 200, 20, 2};
  p.SlopeRanges[0] = {1, 3, 0, 0, 0, 255, 9, 1};
  p.Locations[0] = {-3, 8192, 1};
  p.Area = {60, 70, -2, 3, 1};
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 2;
  p.Heightmap.Width = 3;
  // Six cells for Height 2 × Width 3; a cell count that differs from the product is rejected on
  // read.
  p.Heightmap.Cells = {0, 1, 127, 128, 254, 255};
  // Fields are GroupIndex, FeatureIndex, TileY, TileX; the second entry names feature -1 and still
  // has to be written and read back.
  p.PlacedFeatures = {{1, 0, 4, 5}, {0, -1, -7, 32767}};
  return p;
}

// One group with one feature, one range of each kind, a location, a 2x2
// heightmap and a placed feature: small, but every list is non-empty.
Profile SmallProfile() {
  Profile p;
  Height_Create(p);
  Slope_Create(p);
  Location_Create(p);
  AddGroup(p, "G", -1);
  AddFeature(p, 0, "f");
  p.Heightmap = {1, 2, 2, {1, 2, 3, 4}};
  p.PlacedFeatures = {{0, 0, 1, 1}};
  return p;
}

TEST(ProfileFile, EmptyProfileIsTheFortyEightByteFile) {
  // From the labels, the counts sit at offsets 4, 8, 12 and 16, the 13 area bytes at 20, the
  // heightmap at 33 and the placed-feature count at 44; the damage tests below patch these
  // offsets.
  const Bytes expected = {6, 0, 0, 0,                                      // version
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // four counts
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,           // area
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                 // heightmap
                          0, 0, 0, 0};                                     // placed features
  EXPECT_EQ(WriteProfileBytes(Profile{}), expected);
  const ProfileReadResult read = ReadProfileBytes(expected);
  EXPECT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_TRUE(read.Content.SameContent(Profile{}));
}

TEST(ProfileFile, GroupRecordIsEightyThreeBytesFieldByField) {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "Pine1");
  p.Groups[0].DensityRatio = 0x01020304;
  const Bytes bytes = WriteProfileBytes(p);
  // One group adds exactly 83 bytes, and its record starts at offset 8, right after the version
  // and the group count.
  ASSERT_EQ(bytes.size(), 48u + 83u);
  const Bytes group(bytes.begin() + 8, bytes.begin() + 8 + 83);
  // An empty list such as RestHeight takes only a two-byte dimension count of 0. A filled one adds
  // a four-byte length and a four-byte lower bound of 0 before its elements. A lone group
  // restricts itself with UseDistMin 1 and DistMin 16.
  const Bytes expected = {
      5, 0,  'T', 'r', 'e', 'e', 's',                                          // Name
      1, 0,  1,   0,   0,   0,   0,   0, 0, 0, 5, 0, 'P', 'i', 'n', 'e', '1',  // Features
      1, 0,  0,   0,                                                           // FeatureCount
      0,                                                                       // DensityType
      4, 3,  2,   1,                                                           // DensityRatio
      0, 0,  0,   0,                                                           // DensityAmount
      0, 0,                                                                    // RestHeight
      0, 0,                                                                    // RestSlope
      1, 0,  1,   0,   0,   0,   0,   0, 0, 0,                                 // RestGroup header
      1, 16, 0,   0,   0,   0,   0,   0, 0, 0, 0, 0, 0,   0,   0,   0,   0,
      0, 0,  0,                                  // RestGroup[0]
      0, 0,                                      // RestLocation
      1, 0,  0,   0,   0,   0,   0,   0, 0, 0};  // edge fields
  EXPECT_EQ(group, expected);
  // The leading 8 bytes are version 6 and a group count of 1.
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{6, 0, 0, 0, 1, 0, 0, 0}));
}

// Each field gets a distinct value, so a field at the wrong offset or width shows up in the byte
// comparison; negatives are two's complement, so Location's Y of -2 is 0xFE, 0xFF.
TEST(ProfileFile, EveryRecordFieldHasItsPlaceInTheFile) {
  Profile p;
  p.HeightRanges = {{1, 2, 3, 4, 5, 6, 7, 8}};
  p.SlopeRanges = {{9, 10, 11, 12, 13, 14, 15, 16}};
  p.Locations = {{0x0102, -2, 1}};
  p.Area = {0x01020304, 5, -6, 7, 1};
  p.Heightmap = {1, 1, 1, {9}};
  // GroupIndex and FeatureIndex take four bytes each, TileY and TileX two bytes each.
  p.PlacedFeatures = {{0x11, -1, 0x0203, -4}};
  const Bytes expected = {
      6,    0,    0,    0,    0,    0,    0, 0,                       // version, groups
      1,    0,    0,    0,    1,    2,    3, 4, 5, 6, 7, 8,           // height ranges
      1,    0,    0,    0,    9,    10,   11, 12, 13, 14, 15, 16,     // slope ranges
      1,    0,    0,    0,    2,    1,    0xFE, 0xFF, 1,              // locations
      4,    3,    2,    1,    5,    0,    0, 0, 0xFA, 0xFF, 7, 0, 1,  // area
      1,    1,    0,    0,    0,    1,    0, 0, 0,                    // heightmap sizes
      1,    0,    1,    0,    0,    0,    0, 0, 0, 0, 9,              // cells
      1,    0,    0,    0,    0x11, 0,    0, 0,                       // placed features
      0xFF, 0xFF, 0xFF, 0xFF, 3,    2,    0xFC, 0xFF};
  EXPECT_EQ(WriteProfileBytes(p), expected);
  const ProfileReadResult read = ReadProfileBytes(expected);
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_TRUE(read.Content.SameContent(p));
}

TEST(ProfileFile, PlacedFeaturesNamingNothingAreKeptAsRead) {
  Profile p = SmallProfile();
  // In this one-group profile, group 7, feature 5 of group 0 and group -1 name nothing, yet the
  // reader keeps these entries exactly as stored.
  p.PlacedFeatures = {{7, 0, 1, 1}, {0, 5, 2, 2}, {-1, -1, 3, 3}, {0, 0, 4, 4}};
  const ProfileReadResult read = ReadProfileBytes(WriteProfileBytes(p));
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_EQ(read.Content.PlacedFeatures, p.PlacedFeatures);
}

TEST(ProfileFile, RichProfileSurvivesARoundTrip) {
  const Profile p = RichProfile();
  const ProfileReadResult read = ReadProfileBytes(WriteProfileBytes(p));
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_EQ(read.Version, 6);
  EXPECT_TRUE(read.Content.SameContent(p));
  EXPECT_EQ(read.Content.Groups[0].Name, "Bäume");
  // The path is not part of the bytes, so a profile read from memory has it empty.
  EXPECT_TRUE(read.Content.ProfilePath.empty());
}

TEST(ProfileFile, StringsAreWindows1252InTheFile) {
  Profile p;
  AddGroup(p, "é€Ω", -1);  // Ω has no place in the code page
  const Bytes bytes = WriteProfileBytes(p);
  // The length counts encoded bytes, 3, not the 7 UTF-8 bytes of the source string.
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 13), (Bytes{3, 0, 0xE9, 0x80, '?'}));
  const ProfileReadResult read = ReadProfileBytes(bytes);
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  // The substitution is lossy: the name read back has "?" where Ω was.
  EXPECT_EQ(read.Content.Groups[0].Name, "é€?");
}

TEST(ProfileFile, OutOfListEnumerationValuesAreKeptAsStored) {
  Profile p = SmallProfile();
  // DensityType and the fade gradients travel as raw numbers, so values no enumerator names, such
  // as 9 or 255, must come back unchanged rather than fail the read.
  p.Groups[0].DensityType = 9;
  p.Groups[0].RestGroup[0].DistMinFadeGrad = 7;
  p.Groups[0].RestHeight[0].DistMaxFadeGrad = 255;
  p.Groups[0].RestEdgeDistMinFadeGrad = 3;
  p.HeightRanges[0].HeightMinFadeGrad = 4;
  p.SlopeRanges[0].SlopeMaxFadeGrad = 200;
  const ProfileReadResult read = ReadProfileBytes(WriteProfileBytes(p));
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_TRUE(read.Content.SameContent(p));
}

TEST(ProfileFile, VersionOutsideFourToSevenIsReportedWithItsNumber) {
  struct Case {
    std::int32_t version;
    ProfileReadStatus status;
  };
  // Versions above 7 give LaterVersion; 3, 0 and negatives give UnsupportedVersion. In each case
  // Version still reports the number read and Content stays empty.
  for (const Case c :
       {Case{8, ProfileReadStatus::LaterVersion}, Case{0x7FFFFFFF, ProfileReadStatus::LaterVersion},
        Case{3, ProfileReadStatus::UnsupportedVersion},
        Case{0, ProfileReadStatus::UnsupportedVersion},
        Case{-6, ProfileReadStatus::UnsupportedVersion}}) {
    Bytes bytes = WriteProfileBytes(SmallProfile());
    // Only the version changes; the rest stays a valid version-6 body, so the status comes from
    // the version check alone.
    PutInt32(bytes, 0, c.version);
    const ProfileReadResult read = ReadProfileBytes(bytes);
    EXPECT_EQ(read.Status, c.status) << c.version;
    EXPECT_EQ(read.Version, c.version);
    EXPECT_TRUE(read.Content.SameContent(Profile{}));
  }
}

TEST(ProfileFile, EveryTruncationAndAnyTrailingByteIsDamage) {
  const Bytes whole = WriteProfileBytes(SmallProfile());
  ASSERT_EQ(ReadProfileBytes(whole).Status, ProfileReadStatus::Ok);
  // Every prefix shorter than the whole, the empty one included, must be Damaged with empty
  // Content, so a failed read never returns part of a profile.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    const ProfileReadResult read = ReadProfileBytes(Bytes(whole.begin(), whole.begin() + size));
    EXPECT_EQ(read.Status, ProfileReadStatus::Damaged) << "cut at " << size;
    EXPECT_TRUE(read.Content.SameContent(Profile{}));
  }
  // The profile must end exactly at the end of the data; one extra byte is damage as well.
  Bytes longer = whole;
  longer.push_back(0);
  EXPECT_EQ(ReadProfileBytes(longer).Status, ProfileReadStatus::Damaged);
}

TEST(ProfileFile, TheReasonSaysWhatIsWrongAndWhere) {
  // SmallProfile: version and group count (8 bytes), group 0 (its name, its
  // features, the density, then RestHeight's array header at byte 37); the
  // file ends with the heightmap's width, height, cell array header and 4
  // cells, the placed-feature count and the one 12-byte placed feature.
  const Bytes whole = WriteProfileBytes(SmallProfile());
  const std::size_t end = whole.size();
  const auto at = [](std::size_t n) { return std::to_string(n); };
  Bytes later = whole;
  PutInt32(later, 0, 8);
  Bytes seven = whole;
  PutInt32(seven, 0, 7);
  Bytes longer = whole;
  longer.push_back(0);
  Bytes negative = WriteProfileBytes(Profile{});
  PutInt32(negative, 4, -1);
  const auto cut = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + size); };
  struct Case {
    const char* what;
    Bytes bytes;
    ProfileReadStatus status;
    std::string reason;
  };
  // Offsets in SmallProfile: RestHeight's header starts at 37 and its length follows the two-byte
  // dimension count, at 39. The heightmap cut drops 16 bytes (placed count plus entry), 4 cells,
  // the 10-byte cell header and a four-byte size, then two bytes of the size before it: the file
  // ends at end - 36. Relabelled as version 7, the same bytes are read with a map-feature
  // restriction per group and run out inside it.
  const Case cases[] = {
      {"no room for the group", cut(10), ProfileReadStatus::Damaged,
       "the file ends at byte 10, too soon for the 1 groups counted at byte 4"},
      {"cut in group 0", cut(48), ProfileReadStatus::Damaged,
       "the file ends at byte 48, too soon for the 1 entries counted at byte 39 inside group 0"},
      {"cut in the heightmap's width", cut(end - 16 - 4 - 10 - 4 - 2), ProfileReadStatus::Damaged,
       "the file ends at byte " + at(end - 36) + " inside the heightmap"},
      {"cut in the placed feature", cut(end - 1), ProfileReadStatus::Damaged,
       "the file ends at byte " + at(end - 1) + ", too soon for the 1 placed features counted " +
           "at byte " + at(end - 16)},
      {"a byte too many", longer, ProfileReadStatus::Damaged,
       "the profile ends at byte " + at(end) + ", before the end of the file at byte " +
           at(end + 1)},
      {"negative group count", negative, ProfileReadStatus::Damaged,
       "the count -1 at byte 4 is negative"},
      {"version 8", later, ProfileReadStatus::LaterVersion,
       "the file is of version 8; versions 4 to 7 can be read"},
      {"version 7 without its records", seven, ProfileReadStatus::Damaged,
       "the file ends at byte " + at(end) + " inside the map-feature restriction of group 0"},
      {"three bytes", Bytes{6, 0, 0}, ProfileReadStatus::Damaged, "the file ends at byte 3"},
  };
  for (const Case& c : cases) {
    const ProfileReadResult read = ReadProfileBytes(c.bytes);
    EXPECT_EQ(read.Status, c.status) << c.what;
    EXPECT_EQ(read.Error, c.reason) << c.what;
  }
  // A successful read leaves Error empty.
  EXPECT_EQ(ReadProfileBytes(whole).Error, "");
}

TEST(ProfileFile, AbsurdOrNegativeCountsAreDamageWithoutAllocating) {
  // Offsets in the empty profile's 48 bytes.
  constexpr std::size_t kGroupCount = 4, kHeightCount = 8, kLocationCount = 16, kPlacedCount = 44;
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t value;
  };
  // A count of 1 placed feature is damage because the 48-byte file has no bytes left for its
  // 12-byte entry.
  for (const Case c : {Case{"groups", kGroupCount, 0x7FFFFFFF}, Case{"groups", kGroupCount, -1},
                       Case{"height ranges", kHeightCount, 0x10000000},
                       Case{"locations", kLocationCount, -2147483647 - 1},
                       Case{"placed features", kPlacedCount, 1}}) {
    Bytes bytes = WriteProfileBytes(Profile{});
    PutInt32(bytes, c.at, c.value);
    EXPECT_EQ(ReadProfileBytes(bytes).Status, ProfileReadStatus::Damaged)
        << c.what << " " << c.value;
  }
}

TEST(ProfileFile, CountsAreCheckedAgainstTheRemainingBytesBeforeUse) {
  // Count(n) throws FileFormatError unless count × n bytes remain after the count. `fits` has
  // count 3 and 3 bytes left, so n = 1 passes and n = 2, which needs 6 bytes, fails.
  const Bytes huge = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
  EXPECT_THROW(BinaryReader(huge).Count(1), FileFormatError);
  const Bytes fits = {3, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(BinaryReader(fits).Count(1), 3u);
  EXPECT_THROW(BinaryReader(fits).Count(2), FileFormatError);
  // Dimensions 1, length 2, lower bound 0, then 4 bytes: enough for 2 elements of 2 bytes each,
  // not of 3 bytes each (6 bytes).
  const Bytes array = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(BinaryReader(array).ArrayHeader(2), 2u);
  EXPECT_THROW(BinaryReader(array).ArrayHeader(3), FileFormatError);
}

TEST(ProfileFile, BrokenArrayHeadersAndStringsAreDamage) {
  // The group of one 5-letter name and no features: the name length is at
  // offset 8, the features array header at 15, FeatureCount at 17.
  Profile p;
  AddGroup(p, "Trees", -1);
  const Bytes good = WriteProfileBytes(p);
  // Guards the offsets the patches rely on: with no features, only a zero dimension count is
  // written at 15.
  ASSERT_EQ(good[15], 0);
  struct Case {
    const char* what;
    std::size_t at;
    Bytes patch;
  };
  for (const Case& c :
       {Case{"two dimensions", 15, {2, 0}}, Case{"negative dimensions", 15, {0xFF, 0xFF}},
        Case{"name longer than the file", 8, {0xFF, 0xFF}},
        Case{"feature count 1 for no features", 17, {1, 0, 0, 0}}}) {
    Bytes bytes = good;
    std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<long>(c.at));
    EXPECT_EQ(ReadProfileBytes(bytes).Status, ProfileReadStatus::Damaged) << c.what;
  }

  // A one-element array with a lower bound of 1, and one with a count of -1.
  Profile withFeature;
  AddGroup(withFeature, "Trees", -1);
  AddFeature(withFeature, 0, "x");
  Bytes lower = WriteProfileBytes(withFeature);
  ASSERT_EQ(lower[15], 1);
  // Offset 21 holds the lower bound, after the dimension count at 15 and the length at 17; a lower
  // bound of 1 is damage.
  PutInt32(lower, 21, 1);
  EXPECT_EQ(ReadProfileBytes(lower).Status, ProfileReadStatus::Damaged);
  Bytes negative = WriteProfileBytes(withFeature);
  // The features length at 17 becomes -1.
  PutInt32(negative, 17, -1);
  EXPECT_EQ(ReadProfileBytes(negative).Status, ProfileReadStatus::Damaged);
}

// Lists whose sizes disagree with the range, group or location counts, and heightmaps whose cells
// don't fit their sizes, are written as given; the reader must reject them.
TEST(ProfileFile, ContentThatBreaksTheProfilesShapeIsDamage) {
  struct Case {
    const char* what;
    void (*spoil)(Profile&);
  };
  const Case cases[] = {
      {"height restrictions", [](Profile& p) { p.Groups[0].RestHeight.clear(); }},
      {"slope restrictions", [](Profile& p) { p.Groups[0].RestSlope.push_back({}); }},
      {"group restrictions", [](Profile& p) { p.Groups[0].RestGroup.push_back({}); }},
      {"location restrictions", [](Profile& p) { p.Groups[0].RestLocation.clear(); }},
      {"cells", [](Profile& p) { p.Heightmap.Cells.pop_back(); }},
      {"negative size",
       [](Profile& p) {
         // Negative sizes are damage even when Loaded is 0.
         p.Heightmap = {0, -1, -1, {1}};
       }},
      {"loaded without cells",
       [](Profile& p) {
         // A 0 × 5 size matches zero cells, yet a loaded heightmap with no cells is still damage.
         p.Heightmap = {1, 0, 5, {}};
       }},
  };
  for (const Case& c : cases) {
    Profile p = SmallProfile();
    c.spoil(p);
    EXPECT_EQ(ReadProfileBytes(WriteProfileBytes(p)).Status, ProfileReadStatus::Damaged) << c.what;
  }
}

}  // namespace
}  // namespace stmk
