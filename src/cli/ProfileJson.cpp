#include "cli/ProfileJson.h"

namespace stmk::cli {

namespace {

using Json = nlohmann::ordered_json;

Json RestrictionJson(const DistanceRestriction& r) {
  return Json{{"UseDistMin", r.UseDistMin},
              {"DistMin", r.DistMin},
              {"DistMinFadeInset", r.DistMinFadeInset},
              {"DistMinFadeGrad", r.DistMinFadeGrad},
              {"UseDistMax", r.UseDistMax},
              {"DistMax", r.DistMax},
              {"DistMaxFadeInset", r.DistMaxFadeInset},
              {"DistMaxFadeGrad", r.DistMaxFadeGrad}};
}

Json RestrictionsJson(const std::vector<DistanceRestriction>& list) {
  Json array = Json::array();
  for (const auto& r : list) {
    array.push_back(RestrictionJson(r));
  }
  return array;
}

Json GroupJson(const Group& g) {
  return Json{{"Name", g.Name},
              {"Features", g.Features},
              {"FeatureCount", g.FeatureCount()},
              {"DensityType", g.DensityType},
              {"DensityRatio", g.DensityRatio},
              {"DensityAmount", g.DensityAmount},
              {"RestHeight", RestrictionsJson(g.RestHeight)},
              {"RestSlope", RestrictionsJson(g.RestSlope)},
              {"RestGroup", RestrictionsJson(g.RestGroup)},
              {"RestLocation", RestrictionsJson(g.RestLocation)},
              {"RestEdgeUseDistMin", g.RestEdgeUseDistMin},
              {"RestEdgeDistMin", g.RestEdgeDistMin},
              {"RestEdgeDistMinFadeInset", g.RestEdgeDistMinFadeInset},
              {"RestEdgeDistMinFadeGrad", g.RestEdgeDistMinFadeGrad}};
}

Json HeightRangeJson(const HeightRange& r) {
  return Json{{"UseHeightMin", r.UseHeightMin},
              {"HeightMin", r.HeightMin},
              {"HeightMinFadeInset", r.HeightMinFadeInset},
              {"HeightMinFadeGrad", r.HeightMinFadeGrad},
              {"UseHeightMax", r.UseHeightMax},
              {"HeightMax", r.HeightMax},
              {"HeightMaxFadeInset", r.HeightMaxFadeInset},
              {"HeightMaxFadeGrad", r.HeightMaxFadeGrad}};
}

Json SlopeRangeJson(const SlopeRange& r) {
  return Json{{"UseSlopeMin", r.UseSlopeMin},
              {"SlopeMin", r.SlopeMin},
              {"SlopeMinFadeInset", r.SlopeMinFadeInset},
              {"SlopeMinFadeGrad", r.SlopeMinFadeGrad},
              {"UseSlopeMax", r.UseSlopeMax},
              {"SlopeMax", r.SlopeMax},
              {"SlopeMaxFadeInset", r.SlopeMaxFadeInset},
              {"SlopeMaxFadeGrad", r.SlopeMaxFadeGrad}};
}

Json LocationJson(const Location& l) {
  return Json{{"X", l.X}, {"Y", l.Y}, {"AdjustHeight", l.AdjustHeight}};
}

Json AreaJson(const PlacementArea& a) {
  return Json{{"Height", a.Height},
              {"Width", a.Width},
              {"OffsetTop", a.OffsetTop},
              {"OffsetLeft", a.OffsetLeft},
              {"UseHeightmap", a.UseHeightmap}};
}

Json HeightmapJson(const Heightmap& h, bool withCells) {
  Json json{{"Loaded", h.Loaded}, {"Height", h.Height}, {"Width", h.Width}};
  if (withCells) {
    Json cells = Json::array();
    for (const std::uint8_t c : h.Cells) {
      cells.push_back(c);
    }
    json["Cells"] = std::move(cells);
  }
  return json;
}

Json PlacedFeatureJson(const PlacedFeature& p) {
  return Json{{"GroupIndex", p.GroupIndex},
              {"FeatureIndex", p.FeatureIndex},
              {"TileY", p.TileY},
              {"TileX", p.TileX}};
}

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
  return Json{{"Version", version},
              {"Groups", ListJson(profile.Groups, GroupJson)},
              {"HeightRanges", ListJson(profile.HeightRanges, HeightRangeJson)},
              {"SlopeRanges", ListJson(profile.SlopeRanges, SlopeRangeJson)},
              {"Locations", ListJson(profile.Locations, LocationJson)},
              {"Area", AreaJson(profile.Area)},
              {"Heightmap", HeightmapJson(profile.Heightmap, withCells)},
              {"PlacedFeatures", ListJson(profile.PlacedFeatures, PlacedFeatureJson)}};
}

}  // namespace stmk::cli
