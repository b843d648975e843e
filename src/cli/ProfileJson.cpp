/*
 * Turns a loaded profile into an ordered JSON object for the command line. ProfileToJson sets the
 * top-level keys itself and hands each part to a helper. Plain records go through RecordJson,
 * which copies every field that the record's field table lists. Groups, map features and the
 * heightmap add keys of their own around those tables. Because the object is ordered_json, keys
 * come out in the order they are inserted, so the order of these calls is the order a reader sees.
 */
#include "cli/ProfileJson.h"

#include "model/RecordFields.h"

namespace stmk::cli {

namespace {

using Json = nlohmann::ordered_json;

/// The fields of `table` of `record` added to `json`, named and ordered as
/// the table has them.
template <typename Table, typename Record>
void AddFields(Json& json, const Record& record) {
  // Each field is read through its pointer to member. A name already in json keeps its place and
  // takes the new value.
  ForEachField<Table>([&](const auto& field) { json[field.Name] = record.*field.Member; });
}

template <typename Record>
Json RecordJson(const Record& record) {
  Json json = Json::object();
  AddFields<RecordFields<Record>>(json, record);
  return json;
}

Json RestrictionsJson(const std::vector<DistanceRestriction>& list) {
  Json array = Json::array();
  for (const auto& r : list) {
    array.push_back(RecordJson(r));
  }
  return array;
}

Json GroupJson(const Group& g) {
  Json json{{"Name", g.Name},
            {"Features", g.Features},
            {"FeatureCount", g.FeatureCount()},
            {"DensityType", g.DensityType},
            {"DensityRatio", g.DensityRatio},
            {"DensityAmount", g.DensityAmount},
            {"RestHeight", RestrictionsJson(g.RestHeight)},
            {"RestSlope", RestrictionsJson(g.RestSlope)},
            {"RestGroup", RestrictionsJson(g.RestGroup)},
            {"RestLocation", RestrictionsJson(g.RestLocation)}};
  // The edge fields follow the restriction lists and RestMapFeatures comes last, so moving these
  // statements moves the printed keys.
  AddFields<GroupEdgeFields>(json, g);
  json["RestMapFeatures"] = RecordJson(g.RestMapFeatures);
  return json;
}

Json MapFeatureJson(const ExistingFeature& f) {
  Json json = RecordJson(f);
  // Name is set after the table's fields, so it follows them unless the table already wrote one.
  json["Name"] = f.Name;
  return json;
}

Json HeightmapJson(const Heightmap& h, bool withCells) {
  Json json{{"Loaded", h.Loaded}, {"Height", h.Height}, {"Width", h.Width}};
  if (withCells) {
    Json cells = Json::array();
    // There is one JSON number per byte of Cells, in stored order, with no nesting by row.
    for (const std::uint8_t c : h.Cells) {
      cells.push_back(c);
    }
    json["Cells"] = std::move(cells);
  }
  return json;
}

// The record helpers are passed as RecordJson<T>, because a function template cannot be deduced
// when it is given as an argument.
template <typename T, typename F>
Json ListJson(const std::vector<T>& list, F toJson) {
  Json array = Json::array();
  for (const auto& item : list) {
    array.push_back(toJson(item));
  }
  return array;
}

}  // namespace

nlohmann::ordered_json ProfileToJson(const Profile& profile, std::int32_t version, bool withCells) {
  // The version is the caller's, not read from the profile, so the same profile prints with
  // whatever version it was loaded with.
  return Json{{"Version", version},
              {"Groups", ListJson(profile.Groups, GroupJson)},
              {"HeightRanges", ListJson(profile.HeightRanges, RecordJson<HeightRange>)},
              {"SlopeRanges", ListJson(profile.SlopeRanges, RecordJson<SlopeRange>)},
              {"Locations", ListJson(profile.Locations, RecordJson<Location>)},
              {"Area", RecordJson(profile.Area)},
              {"Heightmap", HeightmapJson(profile.Heightmap, withCells)},
              {"PlacedFeatures", ListJson(profile.PlacedFeatures, RecordJson<PlacedFeature>)},
              {"MapFeatures", ListJson(profile.MapFeatures, MapFeatureJson)}};
}

}  // namespace stmk::cli
