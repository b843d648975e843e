/*
 * Reads a profile file of versions 4 to 7 into the current Profile model and reports the outcome
 * in a ProfileReadResult instead of throwing. ReadProfileBytes checks the version and hands the
 * rest to ReadBody. ReadBody reads versions 5 to 7 through the shared ReadItems layout, with
 * version 7 appending map-feature records, and sends version-5 and version-4 data through the
 * conversion functions. Every list and sub-record is read inside Inside, so a FileFormatError
 * names the record it came from. After the body is read, leftover bytes and ProfileFileProblem are
 * checked, and only a profile that passes both is returned.
 */
#include <cstddef>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "model/BinaryReader.h"
#include "model/FileSystem.h"
#include "model/NumberText.h"
#include "model/ProfileFile.h"
#include "model/ProfileFileConversion.h"
#include "model/ProfileFileRecords.h"
#include "model/ProfileFileShape.h"
#include "model/RecordFields.h"

namespace stmk {
namespace {

// Fewest bytes that each stored element can take; counts are checked
// against them before anything is allocated.
constexpr std::size_t kRestrictionBytes = StoredSize<RecordFields<DistanceRestriction>>();
constexpr std::size_t kRangeBytes = StoredSize<RecordFields<HeightRange>>();
constexpr std::size_t kLocationBytes = StoredSize<RecordFields<Location>>();
// A version-4 location is two int16 values, X and Y, as ReadItemsV4 reads them.
constexpr std::size_t kLocationV4Bytes = 4;
constexpr std::size_t kPlacedFeatureBytes = StoredSize<RecordFields<PlacedFeature>>();
// The extra 2 bytes cover the name string that follows each record's fixed fields, at its shortest
// (kStringMinBytes).
constexpr std::size_t kMapFeatureBytes = StoredSize<RecordFields<ExistingFeature>>() + 2;
static_assert(kRestrictionBytes == 20 && kRangeBytes == 8 && kLocationBytes == 5 &&
              kPlacedFeatureBytes == 12);
static_assert(StoredSize<RecordFields<SlopeRange>>() == kRangeBytes);
constexpr std::size_t kStringMinBytes = 2;
// The terms follow ReadGroupCommon's order, each at its smallest: name, feature array, feature
// count, density type, ratio and amount, then the four restriction arrays.
constexpr std::size_t kGroupV5MinBytes = 2 + 2 + 4 + 1 + 4 + 4 + 4 * 2;
// Adds the fields that ReadGroupV6 reads through GroupEdgeFields after the common part.
constexpr std::size_t kGroupV6MinBytes = kGroupV5MinBytes + 1 + 4 + 4 + 1;
// The terms follow ReadGroupV4: name, density, three byte limits, three int16 distances, the
// group-distance array, the feature array, the feature count, then the unused array, byte and
// int16.
constexpr std::size_t kGroupV4MinBytes = 2 + 4 + 3 + 3 * 2 + 2 + 2 + 4 + 2 + 1 + 2;

// Padding entries a version-4 conversion may create per byte of the file
// (every group gets one entry per location), beyond a fixed allowance.
constexpr std::size_t kPaddingPerByte = 4;
// 2^20 = 1,048,576 entries are allowed regardless of file size.
constexpr std::size_t kPaddingAllowance = std::size_t{1} << 20U;

// Only the three specialised types can be read; a field of any other type has no definition and
// will not link.
template <typename Value>
Value ReadValue(BinaryReader& in);
template <>
std::uint8_t ReadValue(BinaryReader& in) {
  return in.Byte();
}
template <>
std::int16_t ReadValue(BinaryReader& in) {
  return in.Int16();
}
template <>
std::int32_t ReadValue(BinaryReader& in) {
  return in.Int32();
}

/// The fields of `table` into `record`, in file order.
template <typename Table, typename Record>
void ReadFields(BinaryReader& in, Record& record) {
  // Each field carries a pointer to member, and its ValueType picks the ReadValue specialisation,
  // so the bytes consumed follow the declared field types.
  ForEachField<Table>([&](const auto& field) {
    using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
    record.*field.Member = ReadValue<Value>(in);
  });
}

template <typename Record>
Record ReadRecord(BinaryReader& in) {
  Record record;
  ReadFields<RecordFields<Record>>(in, record);
  return record;
}

std::vector<DistanceRestriction> ReadRestrictionArray(BinaryReader& in) {
  // ArrayHeader receives the smallest stored size of a restriction, so the count is bounded before
  // the vector is sized.
  std::vector<DistanceRestriction> v(in.ArrayHeader(kRestrictionBytes));
  for (auto& r : v) {
    r = ReadRecord<DistanceRestriction>(in);
  }
  return v;
}

std::vector<std::string> ReadStringArray(BinaryReader& in) {
  std::vector<std::string> v(in.ArrayHeader(kStringMinBytes));
  for (auto& s : v) {
    s = in.String();
  }
  return v;
}

std::vector<std::uint8_t> ReadByteArray(BinaryReader& in) {
  const auto bytes = in.Bytes(in.ArrayHeader(1));
  std::vector<std::uint8_t> out;
  ReserveLargeBytes(out, bytes.size());
  out.insert(out.end(), bytes.begin(), bytes.end());
  return out;
}

// A negative count is rejected before the cast, so it cannot wrap into a huge size. For example, a
// count of 3 with 2 names throws "feature count 3 for 2 feature names".
void ReadFeatureCount(BinaryReader& in, const std::vector<std::string>& features) {
  const std::int32_t count = in.Int32();
  if (count < 0 || static_cast<std::size_t>(count) != features.size()) {
    throw FileFormatError("feature count " + std::to_string(count) + " for " +
                          std::to_string(features.size()) + " feature names");
  }
}

// A group record up to and including RestLocation (all that version 5 has).
Group ReadGroupCommon(BinaryReader& in) {
  Group g;
  g.Name = in.String();
  g.Features = ReadStringArray(in);
  ReadFeatureCount(in, g.Features);
  g.DensityType = in.Byte();
  g.DensityRatio = in.Int32();
  g.DensityAmount = in.Int32();
  g.RestHeight = ReadRestrictionArray(in);
  g.RestSlope = ReadRestrictionArray(in);
  g.RestGroup = ReadRestrictionArray(in);
  g.RestLocation = ReadRestrictionArray(in);
  return g;
}

// A version-6 or version-7 group is the common record followed by the edge fields.
Group ReadGroupV6(BinaryReader& in) {
  Group g = ReadGroupCommon(in);
  ReadFields<GroupEdgeFields>(in, g);
  return g;
}

/// Runs `read`; a FileFormatError it raises says where: " inside `where`".
template <typename Read>
auto Inside(const std::string& where, Read read) -> decltype(read()) {
  try {
    return read();
  } catch (const FileFormatError& e) {
    throw FileFormatError(std::string(e.what()) + " inside " + where);
  }
}

/// A counted list of `name` records ("group 3" names the fourth).
template <typename ReadOne>
auto ReadList(BinaryReader& in, std::string_view name, std::size_t minElementBytes,
              ReadOne readOne) {
  // The plural name ("groups") is passed to Count for its messages. The count is bounded by
  // minElementBytes before reserve allocates.
  const std::size_t count = in.Count(minElementBytes, std::string(name) + "s");
  // The element type is whatever readOne returns, so one helper serves groups, ranges, locations
  // and features.
  std::vector<decltype(readOne(in))> v;
  v.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    v.push_back(Inside(std::string(name) + " " + std::to_string(i), [&] { return readOne(in); }));
  }
  return v;
}

// Fields are read in the order Loaded, Height, Width. The number of cells is not checked here but
// by ProfileFileProblem after the whole body is read.
Heightmap ReadHeightmap(BinaryReader& in) {
  Heightmap map;
  map.Loaded = in.Byte();
  map.Height = in.Int32();
  map.Width = in.Int32();
  map.Cells = ReadByteArray(in);
  return map;
}

// Height comes before Width here. The trailing byte must still be consumed so that the heightmap
// starts at the right position.
StoredAreaV5 ReadAreaV5(BinaryReader& in) {
  StoredAreaV5 area;
  area.Height = in.Int32();
  area.Width = in.Int32();
  area.OffsetLeft = in.Int16();
  area.OffsetTop = in.Int16();
  area.UseHeightmap = in.Byte();
  area.EdgeFlag = in.Byte();
  in.Byte();  // read and not used
  return area;
}

// Items 2 to 13 of versions 5 and 6, which differ in the group record and
// the area only.
template <typename Stored, typename ReadGroup, typename ReadArea>
Stored ReadItems(BinaryReader& in, std::size_t groupMinBytes, ReadGroup readGroup,
                 ReadArea readArea) {
  // Stored is Profile or StoredProfileV5; both have members with these names, so one body serves
  // both.
  Stored p;
  p.Groups = ReadList(in, "group", groupMinBytes, readGroup);
  p.HeightRanges = ReadList(in, "height range", kRangeBytes, ReadRecord<HeightRange>);
  p.SlopeRanges = ReadList(in, "slope range", kRangeBytes, ReadRecord<SlopeRange>);
  p.Locations = ReadList(in, "location", kLocationBytes, ReadRecord<Location>);
  // The area and the heightmap are single records rather than lists, so they are wrapped in Inside
  // explicitly to get a location in errors.
  p.Area = Inside("the placement area", [&] { return readArea(in); });
  p.Heightmap = Inside("the heightmap", [&] { return ReadHeightmap(in); });
  p.PlacedFeatures = ReadList(in, "placed feature", kPlacedFeatureBytes, ReadRecord<PlacedFeature>);
  return p;
}

StoredGroupV4 ReadGroupV4(BinaryReader& in) {
  StoredGroupV4 g;
  g.Name = in.String();
  g.Density = in.Int32();
  g.MaxHeight = in.Byte();
  g.MinHeight = in.Byte();
  g.MinSlope = in.Byte();
  g.MaxHeightDistance = in.Int16();
  g.MinHeightDistance = in.Int16();
  g.MinSlopeDistance = in.Int16();
  // Elements are int16, hence a minimum of 2 bytes each for the header check.
  g.GroupDistances.resize(in.ArrayHeader(2));
  for (auto& d : g.GroupDistances) {
    d = in.Int16();
  }
  g.Features = ReadStringArray(in);
  ReadFeatureCount(in, g.Features);
  // A counted array of int16, a byte and an int16 that are not used.
  in.Skip(in.ArrayHeader(2) * 2);
  in.Byte();
  in.Int16();
  return g;
}

// Version 4 stores only groups, locations, area and heightmap; ranges and placed features appear
// only after conversion.
StoredProfileV4 ReadItemsV4(BinaryReader& in) {
  StoredProfileV4 p;
  p.Groups = ReadList(in, "group", kGroupV4MinBytes, ReadGroupV4);
  p.Locations = ReadList(in, "location", kLocationV4Bytes, [](BinaryReader& r) {
    StoredLocationV4 l;
    l.X = r.Int16();
    l.Y = r.Int16();
    return l;
  });
  Inside("the placement area", [&] {
    // Unlike later versions, Width comes before Height and both flags are int16.
    p.Area.Width = in.Int32();
    p.Area.Height = in.Int32();
    p.Area.OffsetLeft = in.Int16();
    p.Area.OffsetTop = in.Int16();
    p.Area.EdgeFlag = in.Int16();
    p.Area.UseHeightmap = in.Int16();
  });
  Inside("the heightmap", [&] {
    // Here too Width precedes Height, the reverse of ReadHeightmap.
    p.Heightmap.Loaded = in.Int16();
    p.Heightmap.Width = in.Int32();
    p.Heightmap.Height = in.Int32();
    p.Heightmap.Cells = ReadByteArray(in);
  });
  return p;
}

/// What version 7 appends to the version-6 layout: each group's restriction
/// towards the map's features, then the map's features.
void ReadMapFeatureRecords(BinaryReader& in, Profile& p) {
  // The file holds no count for these records; one is read per group in group order, so the groups
  // must already be read.
  for (std::size_t i = 0; i < p.Groups.size(); ++i) {
    p.Groups[i].RestMapFeatures =
        Inside("the map-feature restriction of group " + std::to_string(i),
               [&] { return ReadRecord<DistanceRestriction>(in); });
  }
  // Each feature's fixed fields are followed by its name string.
  p.MapFeatures = ReadList(in, "map feature", kMapFeatureBytes, [](BinaryReader& r) {
    auto f = ReadRecord<ExistingFeature>(r);
    f.Name = r.String();
    return f;
  });
}

// fileSize is used only to bound the version-4 conversion.
Profile ReadBody(BinaryReader& in, std::int32_t version, std::size_t fileSize) {
  switch (version) {
    case 7: {
      auto p = ReadItems<Profile>(in, kGroupV6MinBytes, ReadGroupV6, ReadRecord<PlacementArea>);
      ReadMapFeatureRecords(in, p);
      return p;
    }
    case 6:
      return ReadItems<Profile>(in, kGroupV6MinBytes, ReadGroupV6, ReadRecord<PlacementArea>);
    case 5:
      return ConvertFromVersion5(
          ReadItems<StoredProfileV5>(in, kGroupV5MinBytes, ReadGroupCommon, ReadAreaV5));
    // Only version 4 reaches this branch, because ReadProfileBytes rejects every version outside 4
    // to 7.
    default: {
      const StoredProfileV4 stored = ReadItemsV4(in);
      // Each group gets an entry per location that the file does not hold.
      const std::size_t locations = stored.Locations.size();
      // Dividing the bound by the location count, instead of multiplying groups by locations,
      // avoids overflow. For example, a 1,000-byte file with 10 locations allows (1,048,576 +
      // 4,000) / 10 = 105,257 groups.
      if (locations != 0 &&
          stored.Groups.size() > (kPaddingAllowance + kPaddingPerByte * fileSize) / locations) {
        throw FileFormatError("too many groups and locations for the size of the file");
      }
      return ConvertFromVersion5(ConvertFromVersion4(stored));
    }
  }
}

}  // namespace

// Any std::exception thrown while reading ends as a Damaged result carrying its message; the
// function itself does not rethrow.
ProfileReadResult ReadProfileBytes(const std::vector<std::uint8_t>& bytes) {
  ProfileReadResult result;
  try {
    BinaryReader in(bytes);
    result.Version = in.Int32();
    // A version above the newest readable one gets LaterVersion and one below 4 gets
    // UnsupportedVersion. Both return early, leaving Content default.
    if (result.Version < 4 || result.Version > MapFeaturesProfileVersion) {
      result.Status = result.Version > MapFeaturesProfileVersion
                          ? ProfileReadStatus::LaterVersion
                          : ProfileReadStatus::UnsupportedVersion;
      result.Error = "the file is of version " + std::to_string(result.Version) +
                     "; versions 4 to " + std::to_string(MapFeaturesProfileVersion) +
                     " can be read";
      return result;
    }
    // The whole file size is passed so the version-4 padding bound scales with it.
    Profile profile = ReadBody(in, result.Version, bytes.size());
    // A profile that parses but leaves bytes unread is treated as damaged.
    if (in.Remaining() != 0) {
      throw FileFormatError("the profile ends at byte " +
                            GroupedNumber(static_cast<std::int64_t>(in.Position())) +
                            ", before the end of the file at byte " +
                            GroupedNumber(static_cast<std::int64_t>(bytes.size())));
    }
    // The shape check runs on the fully read and converted profile, so restriction counts are
    // compared against the current model's lists.
    if (const std::string problem = ProfileFileProblem(profile); !problem.empty()) {
      throw FileFormatError(problem);
    }
    result.Content = std::move(profile);
    result.Status = ProfileReadStatus::Ok;
  } catch (const std::bad_alloc&) {
    // An allocation the checks above did not foresee: the file does not read
    // as a profile either.
    result.Status = ProfileReadStatus::Damaged;
    result.Error = "there is not enough memory to read the file";
    // Content is reset to an empty Profile on every failure.
    result.Content = Profile{};
  } catch (const std::exception& e) {
    result.Status = ProfileReadStatus::Damaged;
    result.Error = e.what();
    result.Content = Profile{};
  }
  return result;
}

}  // namespace stmk
