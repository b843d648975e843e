/*
 * Builds a Profile from JSON by strict validation: each record must be an object with exactly its
 * expected keys, each number a whole number within its range, and each name representable in
 * Windows-1252 and short enough for the file. Readers throw FieldError with a path such as
 * "Groups[2].Name"; ProfileFromJson catches the first one and returns its path and problem.
 * ProfileFromJsonText adds JSON parsing in front. Key lists for fixed records come from
 * RecordFields tables through ForEachField, so accepted keys and struct members stay in step.
 */
#include "cli/ProfileFromJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/BinaryWriter.h"
#include "model/ProfileFileShape.h"
#include "model/RecordFields.h"
#include "model/RestrictionKinds.h"
#include "model/TextEncoding.h"

namespace stmk::cli {

namespace {

using Json = nlohmann::ordered_json;

/// A field that is wrong: where, and why.
struct FieldError {
  std::string Path;
  std::string Problem;
};

struct Range {
  std::int64_t Low;
  std::int64_t High;
};

constexpr Range kFlag{0, 1};
constexpr Range kFadeGradient{0, bounds::kMaxFadeGradient};
constexpr Range kByte{0, std::numeric_limits<std::uint8_t>::max()};
constexpr Range kInt16{std::numeric_limits<std::int16_t>::min(),
                       std::numeric_limits<std::int16_t>::max()};
constexpr Range kNonNegative{0, std::numeric_limits<std::int32_t>::max()};
constexpr Range kInt32{std::numeric_limits<std::int32_t>::min(),
                       std::numeric_limits<std::int32_t>::max()};

// An empty path gives the bare key, so top-level errors read "Version", not ".Version".
std::string Member(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// "Groups" and 2 give "Groups[2]".
std::string Element(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

/// What the JSON holds, for a message: "a string", "an array", ...
std::string KindOf(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "true or false";
    case Json::value_t::number_float:
      return "a fraction";
    default:
      return "a number";
  }
}

/// The object at `path`, whose keys must be `keys` exactly (order free).
const Json& Object(const Json& value, const std::string& path,
                   const std::vector<std::string_view>& keys) {
  // Checks run in order (kind, then missing keys, then unknown keys), and the first problem is
  // thrown.
  if (!value.is_object()) {
    throw FieldError{path, "an object is needed, not " + KindOf(value)};
  }
  for (const std::string_view key : keys) {
    if (!value.contains(key)) {
      throw FieldError{Member(path, key), "missing"};
    }
  }
  for (const auto& item : value.items()) {
    if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
      throw FieldError{Member(path, item.key()), "not a field of this record"};
    }
  }
  return value;
}

const Json& Array(const Json& value, const std::string& path) {
  if (!value.is_array()) {
    throw FieldError{path, "an array is needed, not " + KindOf(value)};
  }
  return value;
}

std::int64_t Number(const Json& value, const std::string& path, Range range) {
  // A float is rejected even when whole: 3.0 gives "a whole number is needed, not a fraction".
  if (!value.is_number_integer()) {
    throw FieldError{path, "a whole number is needed, not " + KindOf(value)};
  }
  // An unsigned value above the int64 range would wrap in get<std::int64_t>, so it is compared as
  // uint64 first, and the || stops before the signed reads.
  const bool tooLarge = value.is_number_unsigned() &&
                        value.get<std::uint64_t>() > static_cast<std::uint64_t>(range.High);
  if (tooLarge || value.get<std::int64_t>() < range.Low || value.get<std::int64_t>() > range.High) {
    throw FieldError{path, value.dump() + " is out of bounds (" + std::to_string(range.Low) +
                               " to " + std::to_string(range.High) + ")"};
  }
  return value.get<std::int64_t>();
}

/// A name the file can hold: Windows-1252 characters, at most the bytes a
/// name's length can count.
std::string Name(const Json& value, const std::string& path) {
  if (!value.is_string()) {
    throw FieldError{path, "a string is needed, not " + KindOf(value)};
  }
  std::string name = value.get<std::string>();
  // A string that changes on the round trip holds a character Windows-1252 lacks. The length limit
  // applies to the encoded bytes, so "é" counts as one.
  const std::string stored = Utf8ToCp1252(name);
  if (Cp1252ToUtf8(stored) != name) {
    throw FieldError{path, "holds a character that Windows-1252 cannot hold"};
  }
  if (stored.size() > BinaryWriter::MaxStringBytes) {
    throw FieldError{
        path, "is longer than " + std::to_string(BinaryWriter::MaxStringBytes) + " characters"};
  }
  return name;
}

template <typename Table>
std::vector<std::string_view> FieldNames() {
  std::vector<std::string_view> names;
  // Names come in table order.
  ForEachField<Table>([&](const auto& field) { names.emplace_back(field.Name); });
  return names;
}

/// Every field of `table` from `json` into `record`, each within the range
/// `bounds(name)` gives.
template <typename Table, typename Record, typename Bounds>
void ReadFields(const Json& json, const std::string& path, Record& record, Bounds bounds) {
  ForEachField<Table>([&](const auto& field) {
    using Value = typename std::remove_cvref_t<decltype(field)>::ValueType;
    const std::string fieldPath = Member(path, field.Name);
    // json.at cannot miss here, since every caller first checks the keys with Object. The range
    // must fit Value, as the cast does not check it.
    record.*field.Member =
        static_cast<Value>(Number(json.at(field.Name), fieldPath, bounds(field.Name)));
  });
}

/// A record whose keys are exactly its table's fields.
template <typename Record, typename Bounds>
Record ReadRecord(const Json& json, const std::string& path, Bounds bounds) {
  using Table = RecordFields<Record>;
  // Built once for each Record type.
  static const std::vector<std::string_view> names = FieldNames<Table>();
  Object(json, path, names);
  Record record;
  ReadFields<Table>(json, path, record, bounds);
  return record;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

/// The bounds of a restriction's or a range's field: a switch, a curve, or
/// a value in `values`.
auto BoundedBy(Range values) {
  // A name starting with "Use" is a switch of 0 or 1, one ending in "FadeGrad" a fade gradient,
  // and any other takes `values`.
  return [values](std::string_view name) {
    if (name.substr(0, 3) == "Use") return kFlag;
    if (EndsWith(name, "FadeGrad")) return kFadeGradient;
    return values;
  };
}

const Range kDistance{bounds::kMinDistance, bounds::kMaxDistance};

std::vector<DistanceRestriction> ReadRestrictions(const Json& json, const std::string& path,
                                                  std::size_t sources, std::string_view noun) {
  Array(json, path);
  // The count must equal the sources: 3 entries for 2 height ranges gives "holds 3 restrictions
  // for 2 height ranges".
  if (json.size() != sources) {
    throw FieldError{path, "holds " + std::to_string(json.size()) + " restrictions for " +
                               std::to_string(sources) + " " + std::string(noun) + "s"};
  }
  std::vector<DistanceRestriction> list;
  for (std::size_t i = 0; i < json.size(); ++i) {
    list.push_back(
        ReadRecord<DistanceRestriction>(json[i], Element(path, i), BoundedBy(kDistance)));
  }
  return list;
}

std::vector<std::string_view> GroupKeys() {
  std::vector<std::string_view> keys = {
      "Name",          "Features",   "FeatureCount", "DensityType", "DensityRatio",
      "DensityAmount", "RestHeight", "RestSlope",    "RestGroup",   "RestLocation"};
  // The edge table's keys are added so Object accepts them; ReadFields reads them after.
  for (const std::string_view name : FieldNames<GroupEdgeFields>()) {
    keys.push_back(name);
  }
  keys.emplace_back("RestMapFeatures");
  return keys;
}

/// A group; its restriction lists must match the counts of their sources.
Group ReadGroup(const Json& json, const std::string& path, const Json& profile) {
  static const std::vector<std::string_view> keys = GroupKeys();
  Object(json, path, keys);
  Group g;
  g.Name = Name(json["Name"], Member(path, "Name"));
  const std::string featuresPath = Member(path, "Features");
  const Json& features = Array(json["Features"], featuresPath);
  for (std::size_t i = 0; i < features.size(); ++i) {
    g.Features.push_back(Name(features[i], Element(featuresPath, i)));
  }
  const std::string countPath = Member(path, "FeatureCount");
  // FeatureCount repeats the length of Features and must agree with it.
  if (Number(json["FeatureCount"], countPath, kNonNegative) != g.FeatureCount()) {
    throw FieldError{
        countPath, "is not the number of feature names (" + std::to_string(g.FeatureCount()) + ")"};
  }
  g.DensityType =
      static_cast<std::uint8_t>(Number(json["DensityType"], Member(path, "DensityType"), kFlag));
  g.DensityRatio = static_cast<std::int32_t>(
      Number(json["DensityRatio"], Member(path, "DensityRatio"), {0, bounds::kMaxDensityRatio}));
  g.DensityAmount = static_cast<std::int32_t>(
      Number(json["DensityAmount"], Member(path, "DensityAmount"), {0, bounds::kMaxDensityAmount}));
  // The counts come from the raw profile JSON, which ReadProfile has by then confirmed to be
  // arrays for the ranges and locations.
  g.RestHeight = ReadRestrictions(json["RestHeight"], Member(path, "RestHeight"),
                                  profile["HeightRanges"].size(), "height range");
  g.RestSlope = ReadRestrictions(json["RestSlope"], Member(path, "RestSlope"),
                                 profile["SlopeRanges"].size(), "slope range");
  // One entry for each group, this group included.
  g.RestGroup = ReadRestrictions(json["RestGroup"], Member(path, "RestGroup"),
                                 profile["Groups"].size(), "group");
  g.RestLocation = ReadRestrictions(json["RestLocation"], Member(path, "RestLocation"),
                                    profile["Locations"].size(), "location");
  // A switch, a fade gradient, a minimum distance with its own lower bound, and 0 to the maximum
  // distance for the rest.
  ReadFields<GroupEdgeFields>(json, path, g, [](std::string_view name) {
    if (name == "RestEdgeUseDistMin") return kFlag;
    if (name == "RestEdgeDistMinFadeGrad") return kFadeGradient;
    if (name == "RestEdgeDistMin") return Range{bounds::kMinEdgeDistance, bounds::kMaxDistance};
    return Range{0, bounds::kMaxDistance};
  });
  g.RestMapFeatures = ReadRecord<DistanceRestriction>(
      json["RestMapFeatures"], Member(path, "RestMapFeatures"), BoundedBy(kDistance));
  return g;
}

Heightmap ReadHeightmap(const Json& json, const std::string& path) {
  // A non-object takes the first branch, so Object reports its kind. Cells may be absent only when
  // Height × Width is 0.
  if (!json.is_object() || json.contains("Cells")) {
    Object(json, path, {"Loaded", "Height", "Width", "Cells"});
  } else {
    Object(json, path, {"Loaded", "Height", "Width"});
  }
  Heightmap map;
  map.Loaded = static_cast<std::uint8_t>(Number(json["Loaded"], Member(path, "Loaded"), kFlag));
  map.Height =
      static_cast<std::int32_t>(Number(json["Height"], Member(path, "Height"), kNonNegative));
  map.Width = static_cast<std::int32_t>(Number(json["Width"], Member(path, "Width"), kNonNegative));
  // Multiplied in uint64, as two int32 maximums would overflow a 32-bit product.
  const auto expected =
      static_cast<std::uint64_t>(map.Height) * static_cast<std::uint64_t>(map.Width);
  const std::string cellsPath = Member(path, "Cells");
  if (!json.contains("Cells")) {
    if (expected != 0) {
      throw FieldError{cellsPath, "missing (strewmark-cli info --cells lists the cells)"};
    }
    return map;
  }
  const Json& cells = Array(json["Cells"], cellsPath);
  if (cells.size() != expected) {
    throw FieldError{cellsPath, "holds " + std::to_string(cells.size()) + " cells for " +
                                    std::to_string(map.Height) + " x " + std::to_string(map.Width)};
  }
  map.Cells.reserve(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    map.Cells.push_back(static_cast<std::uint8_t>(Number(cells[i], Element(cellsPath, i), kByte)));
  }
  return map;
}

/// A list of records of one kind.
template <typename ReadOne>
auto ReadList(const Json& json, const std::string& path, ReadOne readOne) {
  Array(json, path);
  // The element type comes from readOne's return type in an unevaluated context; no call happens
  // there.
  std::vector<decltype(readOne(json, path))> list;
  list.reserve(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    list.push_back(readOne(json[i], Element(path, i)));
  }
  return list;
}

/// One of the map's features: its position and its name (empty for a void).
ExistingFeature ReadMapFeature(const Json& json, const std::string& path) {
  Object(json, path, {"TileY", "TileX", "Name"});
  ExistingFeature f;
  // Every table field, the tile position included, is read within the int16 range.
  ReadFields<RecordFields<ExistingFeature>>(json, path, f, [](std::string_view) { return kInt16; });
  f.Name = Name(json["Name"], Member(path, "Name"));
  return f;
}

/// A group's restriction towards group j is the same record as group j's
/// towards it: the windows edit both copies as one.
void CheckGroupPairs(const Profile& p) {
  // Each unordered pair is checked once, with j above i. ReadGroup has already made each RestGroup
  // as long as Groups, so both indexes are valid, and the lower group's entry is named.
  for (std::size_t i = 0; i < p.Groups.size(); ++i) {
    for (std::size_t j = i + 1; j < p.Groups.size(); ++j) {
      if (!(p.Groups[i].RestGroup[j] == p.Groups[j].RestGroup[i])) {
        throw FieldError{Element(Member(Element("Groups", i), "RestGroup"), j),
                         "differs from Groups[" + std::to_string(j) + "].RestGroup[" +
                             std::to_string(i) + "], the same pair's restriction"};
      }
    }
  }
}

Profile ReadProfile(const Json& json) {
  Object(json, "",
         {"Version", "Groups", "HeightRanges", "SlopeRanges", "Locations", "Area", "Heightmap",
          "PlacedFeatures", "MapFeatures"});
  // Versions 4 through MapFeaturesProfileVersion are accepted; the value itself is not kept.
  Number(json["Version"], "Version", {4, MapFeaturesProfileVersion});
  // The sources come before the groups that hold one restriction each.
  Profile p;
  p.HeightRanges =
      ReadList(json["HeightRanges"], "HeightRanges", [](const Json& j, const std::string& path) {
        return ReadRecord<HeightRange>(j, path, BoundedBy(kByte));
      });
  p.SlopeRanges =
      ReadList(json["SlopeRanges"], "SlopeRanges", [](const Json& j, const std::string& path) {
        return ReadRecord<SlopeRange>(j, path, BoundedBy(kByte));
      });
  p.Locations =
      ReadList(json["Locations"], "Locations", [](const Json& j, const std::string& path) {
        return ReadRecord<Location>(j, path, [](std::string_view name) {
          return name == "AdjustHeight" ? kFlag : Range{0, bounds::kMaxLocationPosition};
        });
      });
  // Captures the whole JSON so each group can count its restriction sources.
  p.Groups = ReadList(json["Groups"], "Groups", [&](const Json& j, const std::string& path) {
    return ReadGroup(j, path, json);
  });
  // Runs only after all groups are read, since each pair needs both groups.
  CheckGroupPairs(p);
  p.Area = ReadRecord<PlacementArea>(json["Area"], "Area", [](std::string_view name) {
    return name == "UseHeightmap" ? kFlag : Range{0, bounds::kMaxAreaSide};
  });
  p.Heightmap = ReadHeightmap(json["Heightmap"], "Heightmap");
  p.PlacedFeatures = ReadList(
      json["PlacedFeatures"], "PlacedFeatures", [](const Json& j, const std::string& path) {
        // Entries naming no group are kept, as the
        // file keeps them.
        return ReadRecord<PlacedFeature>(j, path, [](std::string_view name) {
          // Fields starting with "Tile" are int16, the others int32.
          return name.substr(0, 4) == "Tile" ? kInt16 : kInt32;
        });
      });
  p.MapFeatures = ReadList(json["MapFeatures"], "MapFeatures", ReadMapFeature);
  // A whole-profile problem carries an empty path.
  if (std::string problem = ProfileFileProblem(p); !problem.empty()) {
    throw FieldError{"", std::move(problem)};
  }
  return p;
}

}  // namespace

// Only FieldError is caught, and on failure Content is not assigned; Path and Problem describe the
// first bad field.
ProfileFromJsonResult ProfileFromJson(const nlohmann::ordered_json& json) {
  ProfileFromJsonResult result;
  try {
    result.Content = ReadProfile(json);
  } catch (const FieldError& e) {
    result.Path = e.Path;
    result.Problem = e.Problem;
  }
  return result;
}

ProfileFromJsonResult ProfileFromJsonText(std::string_view text) {
  Json json;
  try {
    // A syntax error reports only its byte offset and leaves Path empty.
    json = Json::parse(text);
  } catch (const Json::parse_error& e) {
    ProfileFromJsonResult result;
    result.Problem = "not JSON: syntax error at byte " + std::to_string(e.byte);
    return result;
  }
  return ProfileFromJson(json);
}

}  // namespace stmk::cli
