// "Load..." and "Unload" of the heightmap.

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "model/TextEncoding.h"

namespace stmk {

namespace {

/// The features standing on the map's cells and its void cells, row after
/// row, names in UTF-8, read as the heights are: the header, the feature
/// names and the attribute block a piece at a time. Cells beyond what a
/// feature's tile can name (16 bits) and values naming no record are left
/// out; a map whose names or attributes do not lie in the file gives none.
std::vector<ExistingFeature> ExistingFeaturesOf(FileReader& file) {
  std::vector<ExistingFeature> features;
  std::string error;
  const auto fileSize = static_cast<std::int64_t>(file.Size());
  std::array<std::uint8_t, TntHeaderSize> head{};
  if (fileSize < TntHeaderSize || !file.ReadAt(0, head, error)) {
    return features;
  }
  const TntHeader h = ParseTntHeader(head);
  const std::int64_t cells = std::int64_t{h.Width} * h.Height;
  const std::int64_t nameBytes = std::int64_t{h.FeatureNameCount} * FeatureNameRecordSize;
  const auto fits = [fileSize](std::int64_t offset, std::int64_t size) {
    return offset >= 0 && size >= 0 && offset <= fileSize && size <= fileSize - offset;
  };
  if (h.Width <= 0 || h.Height <= 0 || h.FeatureNameCount < 0 ||
      h.FeatureNameCount > MaxFeatureNameCount || !fits(h.AttributeOffset, cells * 4) ||
      !fits(h.FeatureNameOffset, nameBytes)) {
    return features;
  }
  std::vector<std::uint8_t> records(static_cast<std::size_t>(nameBytes));
  if (!file.ReadAt(static_cast<std::uint64_t>(h.FeatureNameOffset), records, error)) {
    return features;
  }
  std::vector<std::string> names;
  for (std::int64_t k = 0; k < h.FeatureNameCount; ++k) {
    const auto* name = records.data() + k * FeatureNameRecordSize + 4;
    const auto* end = std::find(name, name + FeatureNameLength, std::uint8_t{0});
    names.push_back(Cp1252ToUtf8(std::string(name, end)));
  }
  const auto width = static_cast<std::size_t>(h.Width);
  constexpr std::size_t kLargestTile = 32767;
  constexpr std::size_t kPieceCells = std::size_t{1} << 18;
  std::vector<std::uint8_t> piece(4 * std::min<std::size_t>(kPieceCells, cells));
  for (std::size_t done = 0; done < static_cast<std::size_t>(cells);) {
    const std::size_t n = std::min(kPieceCells, static_cast<std::size_t>(cells) - done);
    if (!file.ReadAt(static_cast<std::uint64_t>(h.AttributeOffset) + 4 * done,
                     std::span<std::uint8_t>(piece.data(), 4 * n), error)) {
      return {};
    }
    for (std::size_t c = 0; c < n; ++c) {
      const auto value = static_cast<std::uint16_t>(piece[4 * c + 1] | (piece[4 * c + 2] << 8U));
      const bool feature = value < TileAttribute::FirstSpecialValue && value < names.size();
      const std::size_t i = done + c;
      if ((feature || value == TileAttribute::FeatureVoid) && i / width <= kLargestTile &&
          i % width <= kLargestTile) {
        features.push_back({static_cast<std::int16_t>(i / width),
                            static_cast<std::int16_t>(i % width),
                            feature ? names[value] : std::string()});
      }
    }
    done += n;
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
  profile.MapFeatures = ExistingFeaturesOf(*file);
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
