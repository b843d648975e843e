// "Load..." and "Unload" of the heightmap.

#include <memory>
#include <string>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "model/TextEncoding.h"

namespace stmk {

namespace {

/// The features standing on the map's cells and its void cells, row after
/// row, names in UTF-8. Cells beyond what a feature's tile can name (16 bits)
/// and values naming no record are left out; a map whose blocks do not read
/// gives none.
std::vector<ExistingFeature> ExistingFeaturesOf(const std::vector<std::uint8_t>& bytes) {
  TntMap map;
  std::string error;
  std::vector<ExistingFeature> features;
  if (!ReadTntMap(bytes, map, error) || map.Header.Width <= 0) {
    return features;
  }
  std::vector<std::string> names;
  names.reserve(map.FeatureNames.size());
  for (const FeatureNameRecord& record : map.FeatureNames) {
    names.push_back(Cp1252ToUtf8(FeatureNameText(record)));
  }
  const auto width = static_cast<std::size_t>(map.Header.Width);
  const std::size_t cells = map.Attributes.size() / 4;
  constexpr std::size_t kLargestTile = 32767;
  for (std::size_t i = 0; i < cells; ++i) {
    const auto value =
        static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8U));
    const bool feature = value < TileAttribute::FirstSpecialValue && value < names.size();
    if ((!feature && value != TileAttribute::FeatureVoid) || i / width > kLargestTile ||
        i % width > kLargestTile) {
      continue;
    }
    features.push_back({static_cast<std::int16_t>(i / width), static_cast<std::int16_t>(i % width),
                        feature ? names[value] : std::string()});
  }
  return features;
}

}  // namespace

bool LoadHeightmapFromFile(Profile& profile, FileSystem& files, const std::string& path,
                           std::string& error) {
  TntHeights heights;
  const std::unique_ptr<FileReader> file = files.OpenForReading(path, error);
  if (file == nullptr || !ReadTntHeights(*file, heights, error)) {
    return false;
  }
  profile.Heightmap.Height = heights.Height;
  profile.Heightmap.Width = heights.Width;
  profile.Heightmap.Cells = std::move(heights.Cells);
  profile.Heightmap.Loaded = 1;
  // The map's own features come with the heights; a run may keep away
  // from them.
  profile.MapFeatures = ExistingFeaturesOf(bytes);
  // The area becomes the whole map, whatever it was.
  profile.Area.UseHeightmap = 1;
  profile.Area.Height = profile.Heightmap.Height;
  profile.Area.Width = profile.Heightmap.Width;
  profile.Area.OffsetTop = 0;
  profile.Area.OffsetLeft = 0;
  return true;
}

void UnloadHeightmap(Profile& profile) {
  profile.MapFeatures.clear();
  profile.Heightmap.Loaded = 0;
  profile.Heightmap.Height = 0;
  profile.Heightmap.Width = 0;
  profile.Heightmap.Cells.clear();
}

}  // namespace stmk
