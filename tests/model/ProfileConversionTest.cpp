/*
 * Builds version-5 and version-4 profile files byte by byte with BinaryWriter, following each
 * layout, and checks that ReadProfileBytes turns them into the current Profile model.
 * Group-distance matrices are mirrored from their lower triangle, and the edge flag becomes an
 * edge restriction. In version 4, density becomes a ratio and an amount, and per-group height and
 * slope limits become shared ranges. Every truncated prefix and every list whose length disagrees
 * with the counts must come back Damaged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/BinaryWriter.h"
#include "model/ProfileFile.h"

namespace stmk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Only the minimum is switched on; every other member keeps its default. That is what lets
// expectations compare it with `{}` entries.
DistanceRestriction Min(std::int32_t distance) {
  DistanceRestriction r;
  r.UseDistMin = 1;
  r.DistMin = distance;
  return r;
}

// Field order is use, distance, fade inset and fade gradient, first for the minimum and then for
// the maximum. It matches brace initialisation, so c = {0, 30, 3, 2, 1, 300, 4, 1} has an unused
// minimum of 30 and a used maximum of 300.
void PutRestriction(BinaryWriter& w, const DistanceRestriction& r) {
  w.Byte(r.UseDistMin);
  w.Int32(r.DistMin);
  w.Int32(r.DistMinFadeInset);
  w.Byte(r.DistMinFadeGrad);
  w.Byte(r.UseDistMax);
  w.Int32(r.DistMax);
  w.Int32(r.DistMaxFadeInset);
  w.Byte(r.DistMaxFadeGrad);
}

// Each list is a count header followed by its entries, one per range, group or location.
void PutRestrictions(BinaryWriter& w, const std::vector<DistanceRestriction>& v) {
  w.ArrayHeader(v.size());
  for (const auto& r : v) PutRestriction(w, r);
}

// --- version 5 ---------------------------------------------------------------

struct V5Group {
  std::string name;
  std::vector<std::string> features;
  std::vector<DistanceRestriction> height, group, location;
};

// Two groups, one height range, no slope ranges, one location, a 1x2
// heightmap, one placed feature; the group matrix is not symmetric.
Bytes Version5File(std::uint8_t edgeFlag, std::size_t heightEntriesOfSecondGroup = 1) {
  // c and b differ, so the test can see which of the two stored triangle entries survives
  // mirroring.
  const DistanceRestriction a = Min(10), b = Min(20), c = {0, 30, 3, 2, 1, 300, 4, 1}, d = Min(40);
  // The second group's height list length is a parameter. With one height range in the file, a
  // length of 0 or 2 makes the file inconsistent.
  const std::vector<V5Group> groups = {
      {"Trees", {"pine", "oak"}, {Min(16)}, {a, b}, {Min(5)}},
      {"Rocks", {}, std::vector<DistanceRestriction>(heightEntriesOfSecondGroup), {c, d}, {{}}}};
  BinaryWriter w;
  w.Int32(5);
  w.Int32(2);
  for (const V5Group& g : groups) {
    w.String(g.name);
    w.ArrayHeader(g.features.size());
    for (const auto& f : g.features) w.String(f);
    // The feature count is stored a second time as an Int32 after the feature list.
    w.Int32(static_cast<std::int32_t>(g.features.size()));
    w.Byte(1);       // DensityType
    w.Int32(50000);  // DensityRatio
    w.Int32(77);     // DensityAmount
    PutRestrictions(w, g.height);
    // Empty because the file declares zero slope ranges.
    PutRestrictions(w, {});  // slope
    PutRestrictions(w, g.group);
    PutRestrictions(w, g.location);
  }
  // One height range of eight byte fields; it is read back as HeightRange{1, ..., 8}.
  w.Int32(1);
  for (std::uint8_t v : {1, 2, 3, 4, 5, 6, 7, 8}) w.Byte(v);
  // Zero slope ranges, then one location at 11, 12 with flag byte 1, which becomes Location{11,
  // 12, 1}.
  w.Int32(0);
  w.Int32(1);
  w.Int16(11);
  w.Int16(12);
  w.Byte(1);
  // The 15-byte area: height, width, left, top, use-heightmap, edge flag, unused.
  w.Int32(40);
  w.Int32(50);
  // Left 3 and top 4. The expected PlacementArea below lists them as 4, 3.
  w.Int16(3);
  w.Int16(4);
  w.Byte(1);
  w.Byte(edgeFlag);
  // The unused trailing area byte is given a non-zero value to show that the reader ignores it.
  w.Byte(0x77);
  // Heightmap present, width 1, height 2, two cells 9 and 200, which is expected as Heightmap{1,
  // 1, 2, {9, 200}}.
  w.Byte(1);  // heightmap
  w.Int32(1);
  w.Int32(2);
  w.ArrayHeader(2);
  w.Byte(9);
  w.Byte(200);
  // One placed feature with fields 1, -1, 5, 6, read back unchanged.
  w.Int32(1);
  w.Int32(1);
  w.Int32(-1);
  w.Int16(5);
  w.Int16(6);
  return w.Take();
}

TEST(ProfileConversion, Version5BecomesTheCurrentModel) {
  const ProfileReadResult read = ReadProfileBytes(Version5File(1));
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_EQ(read.Version, 5);
  const Profile& p = read.Content;
  ASSERT_EQ(p.GroupCount(), 2);
  const Group& g0 = p.Groups[0];
  const Group& g1 = p.Groups[1];
  EXPECT_EQ(g0.Name, "Trees");
  EXPECT_EQ(g0.Features, (std::vector<std::string>{"pine", "oak"}));
  EXPECT_EQ(g0.DensityType, 1);
  EXPECT_EQ(g0.DensityRatio, 50000);
  EXPECT_EQ(g0.DensityAmount, 77);
  EXPECT_EQ(g0.RestHeight, std::vector<DistanceRestriction>{Min(16)});
  EXPECT_TRUE(g0.RestSlope.empty());
  EXPECT_EQ(g0.RestLocation, std::vector<DistanceRestriction>{Min(5)});
  // The lower triangle wins: stored Rocks→Trees (c) is mirrored over Trees→Rocks (b).
  const DistanceRestriction c = {0, 30, 3, 2, 1, 300, 4, 1};
  // Trees keeps its diagonal a = Min(10), but its Trees→Rocks entry b is replaced by the stored
  // Rocks→Trees entry c. Rocks keeps c and d.
  EXPECT_EQ(g0.RestGroup, (std::vector<DistanceRestriction>{Min(10), c}));
  EXPECT_EQ(g1.RestGroup, (std::vector<DistanceRestriction>{c, Min(40)}));
  for (const Group& g : p.Groups) {
    EXPECT_EQ(g.RestEdgeUseDistMin, 1);
    // Edge flag 1 becomes a used minimum edge distance of -8 with no fade.
    EXPECT_EQ(g.RestEdgeDistMin, -8);
    EXPECT_EQ(g.RestEdgeDistMinFadeInset, 0);
    EXPECT_EQ(g.RestEdgeDistMinFadeGrad, 0);
  }
  EXPECT_EQ(p.HeightRanges, (std::vector<HeightRange>{{1, 2, 3, 4, 5, 6, 7, 8}}));
  EXPECT_EQ(p.Locations, (std::vector<Location>{{11, 12, 1}}));
  // Stored left (offset 8) and top (offset 10) go to their own fields.
  EXPECT_EQ(p.Area, (PlacementArea{40, 50, 4, 3, 1}));
  EXPECT_EQ(p.Heightmap, (Heightmap{1, 1, 2, {9, 200}}));
  EXPECT_EQ(p.PlacedFeatures, (std::vector<PlacedFeature>{{1, -1, 5, 6}}));
}

TEST(ProfileConversion, OnlyEdgeFlagOneGivesAnEdgeRestriction) {
  // Any flag other than 1, including 2 and 255, leaves the edge restriction off.
  for (std::uint8_t flag : {0, 2, 255}) {
    const ProfileReadResult read = ReadProfileBytes(Version5File(flag));
    ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
    for (const Group& g : read.Content.Groups) {
      EXPECT_EQ(g.RestEdgeUseDistMin, 0) << int{flag};
      EXPECT_EQ(g.RestEdgeDistMin, 0) << int{flag};
    }
  }
}

TEST(ProfileConversion, DamagedVersion5IsRefused) {
  const Bytes whole = Version5File(1);
  // Every prefix, from the bare four-byte version up to one byte short, must be refused rather
  // than read with defaults.
  for (std::size_t size = 4; size < whole.size(); ++size) {
    EXPECT_EQ(ReadProfileBytes(Bytes(whole.begin(), whole.begin() + size)).Status,
              ProfileReadStatus::Damaged)
        << "cut at " << size;
  }
  // Zero or two height entries for the single height range must both be refused.
  for (std::size_t entries : {0, 2}) {
    EXPECT_EQ(ReadProfileBytes(Version5File(1, entries)).Status, ProfileReadStatus::Damaged)
        << entries << " height entries for one range";
  }
}

// --- version 4 ---------------------------------------------------------------

struct V4Group {
  // Fields are listed in the order Version4Bytes writes them.
  std::string name;
  std::int32_t density;
  std::uint8_t maxHeight, minHeight, minSlope;
  std::int16_t maxHeightDistance, minHeightDistance, minSlopeDistance;
  std::vector<std::int16_t> groupDistances;
  std::vector<std::string> features;
};

// The area defaults to 10 × 10 and the edge flag to 0 (no edge restriction), unless a test
// overrides them.
struct V4File {
  std::vector<V4Group> groups;
  std::vector<std::pair<std::int16_t, std::int16_t>> locations;
  std::int32_t areaWidth = 10, areaHeight = 10;
  std::int16_t edgeFlag = 0;
};

Bytes Version4Bytes(const V4File& f) {
  BinaryWriter w;
  w.Int32(4);
  w.Int32(static_cast<std::int32_t>(f.groups.size()));
  for (const V4Group& g : f.groups) {
    w.String(g.name);
    w.Int32(g.density);
    w.Byte(g.maxHeight);
    w.Byte(g.minHeight);
    w.Byte(g.minSlope);
    w.Int16(g.maxHeightDistance);
    w.Int16(g.minHeightDistance);
    w.Int16(g.minSlopeDistance);
    w.ArrayHeader(g.groupDistances.size());
    for (std::int16_t d : g.groupDistances) w.Int16(d);
    w.ArrayHeader(g.features.size());
    for (const auto& name : g.features) w.String(name);
    w.Int32(static_cast<std::int32_t>(g.features.size()));
    // These trailing per-group values carry nothing the conversion uses, so the reader must skip
    // them exactly.
    w.ArrayHeader(2);  // not used
    w.Int16(-5);
    w.Int16(-6);
    w.Byte(0xAB);
    w.Int16(0x1234);
  }
  w.Int32(static_cast<std::int32_t>(f.locations.size()));
  for (const auto& [x, y] : f.locations) {
    w.Int16(x);
    w.Int16(y);
  }
  // The 16-byte area: width, height, left, top, edge flag, use-heightmap.
  w.Int32(f.areaWidth);
  w.Int32(f.areaHeight);
  w.Int16(5);
  w.Int16(6);
  // TwoGroupVersion4 stores -1 here, which yields the -8 edge restriction; the default 0 yields
  // none. The -1 after it is the use-heightmap field.
  w.Int16(f.edgeFlag);
  w.Int16(-1);
  // Heightmap: loaded, width, height, cells.
  w.Int16(-1);
  w.Int32(3);
  w.Int32(2);
  w.ArrayHeader(6);
  for (std::uint8_t v : {0, 10, 20, 30, 40, 50}) w.Byte(v);
  return w.Take();
}

V4File TwoGroupVersion4() {
  V4File f;
  // A has maximum height 100, no minimum height (255), minimum slope 10 and distances 32 and 48. B
  // has no maximum height (0), minimum height 20, no minimum slope (255) and distance 64. The
  // group distances are {40, 50} and {60, 70}.
  f.groups = {{"A", 250, 100, 255, 10, 32, 0, 48, {40, 50}, {"a1"}},
              {"B", 1, 0, 20, 255, 0, 64, 0, {60, 70}, {}}};
  f.locations = {{7, 9}};
  f.areaWidth = 10;
  f.areaHeight = 12;
  f.edgeFlag = -1;
  return f;
}

TEST(ProfileConversion, Version4BecomesRangesAndRestrictionsPerGroup) {
  const ProfileReadResult read = ReadProfileBytes(Version4Bytes(TwoGroupVersion4()));
  ASSERT_EQ(read.Status, ProfileReadStatus::Ok);
  EXPECT_EQ(read.Version, 4);
  const Profile& p = read.Content;
  ASSERT_EQ(p.GroupCount(), 2);
  const Group& a = p.Groups[0];
  const Group& b = p.Groups[1];
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.Features, std::vector<std::string>{"a1"});
  EXPECT_TRUE(b.Features.empty());
  EXPECT_EQ(a.DensityType, DensityType::Amount);
  EXPECT_EQ(a.DensityRatio, 2500);
  // The ratio is the stored density × 10 (250 → 2500, 1 → 10). The amount is width × height ×
  // density / 10000; for B that is 120 / 10000, which rounds to 0.
  EXPECT_EQ(a.DensityAmount, 3);  // 12 × 10 × 250 / 10000 = 3.0
  EXPECT_EQ(b.DensityRatio, 10);
  EXPECT_EQ(b.DensityAmount, 0);

  // A's maximum height, then B's minimum height; only A has a minimum slope.
  HeightRange below;
  below.UseHeightMax = 1;
  below.HeightMax = 99;
  HeightRange above;
  above.UseHeightMin = 1;
  above.HeightMin = 21;
  // Each limit becomes its own range, moved by one to an inclusive bound: maximum 100 → HeightMax
  // 99 and minimum 20 → HeightMin 21.
  EXPECT_EQ(p.HeightRanges, (std::vector<HeightRange>{below, above}));
  SlopeRange steep;
  steep.UseSlopeMin = 1;
  steep.SlopeMin = 11;
  EXPECT_EQ(p.SlopeRanges, std::vector<SlopeRange>{steep});
  // Each group gets one restriction per range, with the stored distance + 1 only on its own range:
  // 32 → 33 and 64 → 65.
  EXPECT_EQ(a.RestHeight, (std::vector<DistanceRestriction>{Min(33), {}}));
  EXPECT_EQ(b.RestHeight, (std::vector<DistanceRestriction>{{}, Min(65)}));
  EXPECT_EQ(a.RestSlope, std::vector<DistanceRestriction>{Min(49)});
  EXPECT_EQ(b.RestSlope, std::vector<DistanceRestriction>{{}});

  // Stored distance + 1 on and below the diagonal, mirrored upwards.
  EXPECT_EQ(a.RestGroup, (std::vector<DistanceRestriction>{Min(41), Min(61)}));
  EXPECT_EQ(b.RestGroup, (std::vector<DistanceRestriction>{Min(61), Min(71)}));
  // Locations come without entries of their own: all-0 ones.
  EXPECT_EQ(a.RestLocation, std::vector<DistanceRestriction>{{}});
  EXPECT_EQ(b.RestLocation, std::vector<DistanceRestriction>{{}});
  EXPECT_EQ(p.Locations, (std::vector<Location>{{7, 9, 0}}));
  for (const Group& g : p.Groups) {
    EXPECT_EQ(g.RestEdgeUseDistMin, 1);
    EXPECT_EQ(g.RestEdgeDistMin, -8);
  }

  // Width 10, height 12, left 5 and top 6 are expected in this order as {12, 10, 6, 5, 1}.
  EXPECT_EQ(p.Area, (PlacementArea{12, 10, 6, 5, 1}));
  EXPECT_EQ(p.Heightmap, (Heightmap{1, 2, 3, {0, 10, 20, 30, 40, 50}}));
  EXPECT_TRUE(p.PlacedFeatures.empty());
}

// 46341² = 2147488281 exceeds 2³¹ − 1, and / 10000 gives 214748.83 → 214749. 50000² × 100 / 10000
// = 25,000,000.
TEST(ProfileConversion, Version4AmountIsRoundedHalfUpIn64Bits) {
  struct Case {
    std::int32_t width, height, density, amount;
  };
  for (const Case c : {Case{10, 10, 250, 3},               // 2.5: half up, not to even
                       Case{10, 10, 249, 2},               // 2.49
                       Case{10, 10, 350, 4},               // 3.5
                       Case{50000, 50000, 100, 25000000},  // the product passes 2^31
                       Case{46341, 46341, 1, 214749}}) {
    V4File f;
    // Limits 0, 255, 255 mean none, and the single diagonal distance is 0. So neither ranges nor,
    // with edge flag 0, an edge restriction may appear.
    f.groups = {{"G", c.density, 0, 255, 255, 0, 0, 0, {0}, {}}};
    f.areaWidth = c.width;
    f.areaHeight = c.height;
    const ProfileReadResult read = ReadProfileBytes(Version4Bytes(f));
    ASSERT_EQ(read.Status, ProfileReadStatus::Ok) << c.density;
    EXPECT_EQ(read.Content.Groups[0].DensityAmount, c.amount)
        << c.width << "x" << c.height << " at " << c.density;
    EXPECT_TRUE(read.Content.HeightRanges.empty());
    EXPECT_EQ(read.Content.Groups[0].RestEdgeUseDistMin, 0);
  }
}

TEST(ProfileConversion, DamagedVersion4IsRefused) {
  const Bytes whole = Version4Bytes(TwoGroupVersion4());
  for (std::size_t size = 4; size < whole.size(); ++size) {
    EXPECT_EQ(ReadProfileBytes(Bytes(whole.begin(), whole.begin() + size)).Status,
              ProfileReadStatus::Damaged)
        << "cut at " << size;
  }

  V4File shortDistances = TwoGroupVersion4();
  // Two groups need two distances each; one distance must make the file Damaged.
  shortDistances.groups[1].groupDistances = {60};
  EXPECT_EQ(ReadProfileBytes(Version4Bytes(shortDistances)).Status, ProfileReadStatus::Damaged);

  V4File hugeAmount = TwoGroupVersion4();
  // 2·10⁹ × 2·10⁹ × 250 / 10000 gives an amount of 10¹⁷, which the read must refuse rather than
  // keep.
  hugeAmount.areaWidth = hugeAmount.areaHeight = 2000000000;
  EXPECT_EQ(ReadProfileBytes(Version4Bytes(hugeAmount)).Status, ProfileReadStatus::Damaged);
}

// Each group gets one location entry per location: 100 × 20000 = 2,000,000 is refused, while 100 ×
// 2000 = 200,000 is accepted.
TEST(ProfileConversion, Version4LocationEntriesStayInProportionToTheFile) {
  // 100 groups and 20000 locations take about 100 kB but would need two
  // million location entries: more than the file justifies.
  V4File f;
  for (int i = 0; i < 100; ++i) {
    // Each group stores 100 zero distances, one for each of the 100 groups, so the matrix is
    // complete.
    f.groups.push_back({"G", 0, 0, 255, 255, 0, 0, 0, std::vector<std::int16_t>(100), {}});
  }
  f.locations.resize(20000);
  EXPECT_EQ(ReadProfileBytes(Version4Bytes(f)).Status, ProfileReadStatus::Damaged);
  f.locations.resize(2000);
  EXPECT_EQ(ReadProfileBytes(Version4Bytes(f)).Status, ProfileReadStatus::Ok);
}

}  // namespace
}  // namespace stmk
