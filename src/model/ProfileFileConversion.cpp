/*
 * Brings profiles read from older file versions into the current model in two steps.
 * ConvertFromVersion4 maps a version 4 record to the version 5 shape, and ConvertFromVersion5 maps
 * that shape to a Profile, so a version 4 file passes through both in that order. Both check that
 * each group's restriction lists match the counts of ranges, groups and locations, and throw
 * FileFormatError with a message naming the group when they do not.
 */
#include "model/ProfileFileConversion.h"

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "model/BinaryReader.h"

namespace stmk {
namespace {

std::vector<DistanceRestriction> CopyRestrictions(std::vector<DistanceRestriction>& stored,
                                                  std::size_t count, const char* what,
                                                  std::size_t group) {
  // Each group needs exactly one entry per range, group or location, e.g. "group 2 has 3 height
  // restriction entries for 4". The list is moved out, so each stored list can be taken only once.
  if (stored.size() != count) {
    throw FileFormatError("group " + std::to_string(group) + " has " +
                          std::to_string(stored.size()) + " " + what + " entries for " +
                          std::to_string(count));
  }
  return std::move(stored);
}

std::int32_t ToInt32(std::int64_t value, const char* what) {
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw FileFormatError(std::string(what) + " out of range");
  }
  return static_cast<std::int32_t>(value);
}

// floor(a / b) for b > 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division truncates towards zero, so a negative quotient with a remainder comes out one too
  // high: -7 / 2 gives -3, which is corrected to -4.
  if (a % b != 0 && a < 0) {
    --q;
  }
  return q;
}

// height × width × density / 10000, rounded half up, without overflow.
std::int32_t AmountFromDensity(const StoredAreaV4& area, std::int32_t density) {
  // Example: 10 by 15 cells is 150, and at density 100 that is 15000; adding 5000 and dividing by
  // 10000 gives 2, so 1.5 rounds up. The 5000 margin in the overflow test keeps the addition in
  // range.
  const std::int64_t cells = static_cast<std::int64_t>(area.Height) * area.Width;
  std::int64_t product = 0;
  if (__builtin_mul_overflow(cells, static_cast<std::int64_t>(density), &product) ||
      product > std::numeric_limits<std::int64_t>::max() - 5000) {
    throw FileFormatError("density amount out of range");
  }
  return ToInt32(FloorDivide(product + 5000, 10000), "density amount");
}

}  // namespace

Profile ConvertFromVersion5(StoredProfileV5 stored) {
  Profile profile;
  profile.HeightRanges = std::move(stored.HeightRanges);
  profile.SlopeRanges = std::move(stored.SlopeRanges);
  profile.Locations = std::move(stored.Locations);
  profile.Heightmap = std::move(stored.Heightmap);
  profile.PlacedFeatures = std::move(stored.PlacedFeatures);

  const std::size_t groupCount = stored.Groups.size();
  // The stored edge flag becomes, in every group, a minimum edge distance that is turned on and
  // set to -8.
  const bool edge = stored.Area.EdgeFlag == 1;
  profile.Groups.reserve(groupCount);
  for (std::size_t i = 0; i < groupCount; ++i) {
    Group& from = stored.Groups[i];
    Group g;
    g.Name = std::move(from.Name);
    g.Features = std::move(from.Features);
    g.DensityType = from.DensityType;
    g.DensityRatio = from.DensityRatio;
    g.DensityAmount = from.DensityAmount;
    g.RestHeight =
        CopyRestrictions(from.RestHeight, profile.HeightRanges.size(), "height restriction", i);
    g.RestSlope =
        CopyRestrictions(from.RestSlope, profile.SlopeRanges.size(), "slope restriction", i);
    // Copied, not moved: the mirror below reads the stored matrix.
    std::vector<DistanceRestriction> rest = from.RestGroup;
    g.RestGroup = CopyRestrictions(rest, groupCount, "group restriction", i);
    g.RestLocation =
        CopyRestrictions(from.RestLocation, profile.Locations.size(), "location restriction", i);
    g.RestEdgeUseDistMin = edge ? 1 : 0;
    g.RestEdgeDistMin = edge ? -8 : 0;
    profile.Groups.push_back(std::move(g));
  }
  // The entries at or below the diagonal of the stored matrix win.
  for (std::size_t j = 0; j < groupCount; ++j) {
    for (std::size_t i = 0; i < j; ++i) {
      // Makes the matrix symmetric: for groups 0 and 2, group 0's entry towards group 2 becomes
      // group 2's stored entry towards group 0.
      profile.Groups[i].RestGroup[j] = stored.Groups[j].RestGroup[i];
    }
  }

  // EdgeFlag has no field in PlacementArea; it lives on only as the groups' edge restriction set
  // above.
  profile.Area.Height = stored.Area.Height;
  profile.Area.Width = stored.Area.Width;
  profile.Area.OffsetTop = stored.Area.OffsetTop;
  profile.Area.OffsetLeft = stored.Area.OffsetLeft;
  profile.Area.UseHeightmap = stored.Area.UseHeightmap;
  return profile;
}

// Version 4 gave each group one maximum height, minimum height and minimum slope, plus a distance
// to each group. Each limit in use becomes a new range in the shared lists, with this group's
// restriction towards it.
StoredProfileV5 ConvertFromVersion4(const StoredProfileV4& stored) {
  StoredProfileV5 out;
  const std::size_t groupCount = stored.Groups.size();
  out.Groups.reserve(groupCount);
  for (std::size_t i = 0; i < groupCount; ++i) {
    const StoredGroupV4& from = stored.Groups[i];
    if (from.GroupDistances.size() != groupCount) {
      throw FileFormatError("group " + std::to_string(i) + " has " +
                            std::to_string(from.GroupDistances.size()) + " group distances for " +
                            std::to_string(groupCount) + " groups");
    }
    Group g;
    g.Name = from.Name;
    g.Features = from.Features;
    g.DensityType = DensityType::Amount;
    // The stored density is scaled by 10 into DensityRatio and also turned into an amount for the
    // area. The group is set to use the amount.
    g.DensityRatio = ToInt32(static_cast<std::int64_t>(from.Density) * 10, "density ratio");
    g.DensityAmount = AmountFromDensity(stored.Area, from.Density);

    // A MaxHeight of 0 adds no range. Otherwise the range ends one below it, e.g. 100 gives
    // HeightMax 99, and the stored distance grows by one.
    if (from.MaxHeight != 0) {
      HeightRange range;
      range.UseHeightMax = 1;
      range.HeightMax = static_cast<std::uint8_t>(from.MaxHeight - 1);
      out.HeightRanges.push_back(range);
      // The resize makes the new range's entry the last one, and gives ranges added by earlier
      // groups all-0 entries.
      g.RestHeight.resize(out.HeightRanges.size());
      g.RestHeight.back().UseDistMin = 1;
      g.RestHeight.back().DistMin = from.MaxHeightDistance + 1;
    }
    // A MinHeight of 255 adds no range; otherwise the range starts one above it, e.g. 40 gives
    // HeightMin 41.
    if (from.MinHeight != 255) {
      HeightRange range;
      range.UseHeightMin = 1;
      range.HeightMin = static_cast<std::uint8_t>(from.MinHeight + 1);
      out.HeightRanges.push_back(range);
      g.RestHeight.resize(out.HeightRanges.size());
      g.RestHeight.back().UseDistMin = 1;
      g.RestHeight.back().DistMin = from.MinHeightDistance + 1;
    }
    if (from.MinSlope != 255) {
      SlopeRange range;
      range.UseSlopeMin = 1;
      range.SlopeMin = static_cast<std::uint8_t>(from.MinSlope + 1);
      out.SlopeRanges.push_back(range);
      g.RestSlope.resize(out.SlopeRanges.size());
      g.RestSlope.back().UseDistMin = 1;
      g.RestSlope.back().DistMin = from.MinSlopeDistance + 1;
    }

    g.RestGroup.resize(groupCount);
    for (std::size_t j = 0; j < groupCount; ++j) {
      g.RestGroup[j].UseDistMin = 1;
      // Entries above the diagonal get 16 only as a placeholder: ConvertFromVersion5 overwrites
      // them with the mirrored entries at or below the diagonal, which come from the file.
      g.RestGroup[j].DistMin = j > i ? 16 : from.GroupDistances[j] + 1;
    }
    // Version 4 had no location restrictions: every location gets an all-0 entry.
    g.RestLocation.resize(stored.Locations.size());
    out.Groups.push_back(std::move(g));
  }
  // Ranges created for later groups reach the earlier ones as all-0 entries.
  for (Group& g : out.Groups) {
    g.RestHeight.resize(out.HeightRanges.size());
    g.RestSlope.resize(out.SlopeRanges.size());
  }

  out.Locations.reserve(stored.Locations.size());
  for (const StoredLocationV4& l : stored.Locations) {
    out.Locations.push_back({l.X, l.Y, 0});
  }

  out.Area.Height = stored.Area.Height;
  out.Area.Width = stored.Area.Width;
  out.Area.OffsetLeft = stored.Area.OffsetLeft;
  out.Area.OffsetTop = stored.Area.OffsetTop;
  // Version 4 stores a set flag as -1; any other value reads as off.
  out.Area.UseHeightmap = stored.Area.UseHeightmap == -1 ? 1 : 0;
  out.Area.EdgeFlag = stored.Area.EdgeFlag == -1 ? 1 : 0;

  out.Heightmap.Loaded = stored.Heightmap.Loaded == -1 ? 1 : 0;
  out.Heightmap.Height = stored.Heightmap.Height;
  out.Heightmap.Width = stored.Heightmap.Width;
  out.Heightmap.Cells = stored.Heightmap.Cells;
  return out;
}

}  // namespace stmk
