/*
 * Writes a Profile as version-6 or version-7 bytes, in the same order in which ProfileFileReader
 * reads them: version, groups, height ranges, slope ranges, locations, area, heightmap and placed
 * features, plus per-group map-feature restrictions and map features for version 7. Records go
 * through WriteFields, which visits RecordFields in file order. The overloaded WriteValue picks
 * the writer from each field's type, mirroring the reader's ReadValue.
 */
#include <string>

#include "model/BinaryWriter.h"
#include "model/ProfileFile.h"
#include "model/RecordFields.h"

namespace stmk {
namespace {

void WriteValue(BinaryWriter& out, std::uint8_t value) { out.Byte(value); }
void WriteValue(BinaryWriter& out, std::int16_t value) { out.Int16(value); }
void WriteValue(BinaryWriter& out, std::int32_t value) { out.Int32(value); }

/// The fields of `table` of `record`, in file order.
template <typename Table, typename Record>
void WriteFields(BinaryWriter& out, const Record& record) {
  ForEachField<Table>([&](const auto& field) { WriteValue(out, record.*field.Member); });
}

template <typename Record>
void WriteRecord(BinaryWriter& out, const Record& record) {
  WriteFields<RecordFields<Record>>(out, record);
}

/// A count, then the records.
template <typename Record>
void WriteList(BinaryWriter& out, const std::vector<Record>& records) {
  // The count is written as int32 before the records; the reader's ReadList reads it back through
  // Count.
  out.Int32(static_cast<std::int32_t>(records.size()));
  for (const Record& r : records) {
    WriteRecord(out, r);
  }
}

void WriteRestrictions(BinaryWriter& out, const std::vector<DistanceRestriction>& v) {
  out.ArrayHeader(v.size());
  for (const auto& r : v) {
    WriteRecord(out, r);
  }
}

void WriteGroup(BinaryWriter& out, const Group& g) {
  out.String(g.Name);
  // The name count comes from the array header, and FeatureCount follows it; the reader throws
  // unless that int32 equals the number of names.
  out.ArrayHeader(g.Features.size());
  for (const std::string& f : g.Features) {
    out.String(f);
  }
  out.Int32(g.FeatureCount());
  out.Byte(g.DensityType);
  out.Int32(g.DensityRatio);
  out.Int32(g.DensityAmount);
  WriteRestrictions(out, g.RestHeight);
  WriteRestrictions(out, g.RestSlope);
  WriteRestrictions(out, g.RestGroup);
  WriteRestrictions(out, g.RestLocation);
  WriteFields<GroupEdgeFields>(out, g);
}

}  // namespace

// Version 7 is chosen only when UsesMapFeatures holds; otherwise the profile is written in the
// ProfileVersion layout without the map-feature records.
std::int32_t ProfileVersionFor(const Profile& profile) {
  return profile.UsesMapFeatures() ? MapFeaturesProfileVersion : ProfileVersion;
}

std::vector<std::uint8_t> WriteProfileBytes(const Profile& profile) {
  BinaryWriter out;
  const std::int32_t version = ProfileVersionFor(profile);
  out.Int32(version);
  out.Int32(profile.GroupCount());
  for (const Group& g : profile.Groups) {
    WriteGroup(out, g);
  }
  WriteList(out, profile.HeightRanges);
  WriteList(out, profile.SlopeRanges);
  WriteList(out, profile.Locations);
  WriteRecord(out, profile.Area);
  const Heightmap& map = profile.Heightmap;
  // Loaded, Height, Width must stay in this order to match ReadHeightmap.
  out.Byte(map.Loaded);
  out.Int32(map.Height);
  out.Int32(map.Width);
  out.ArrayHeader(map.Cells.size());
  out.Bytes(map.Cells);
  WriteList(out, profile.PlacedFeatures);
  // This test matches the reader's case 7, which reads exactly these records after the placed
  // features.
  if (version == MapFeaturesProfileVersion) {
    // Appended to the version-6 layout: each group's restriction towards the
    // map's features, then the map's features.
    for (const Group& g : profile.Groups) {
      WriteRecord(out, g.RestMapFeatures);
    }
    out.Int32(static_cast<std::int32_t>(profile.MapFeatures.size()));
    for (const ExistingFeature& f : profile.MapFeatures) {
      WriteRecord(out, f);
      out.String(f.Name);
    }
  }
  return out.Take();
}

}  // namespace stmk
