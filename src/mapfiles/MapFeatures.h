#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mapfiles/TntPicture.h"

namespace stmk {

class FileSystem;

/// A feature that stands on a cell of a TNT map. Row and Column are the
/// cell's place in the same grid as a placed feature's TileY and TileX: the
/// implant writes a placed feature into cell TileY · Width + TileX.
struct MapFeature {
  std::int32_t Row = 0;
  std::int32_t Column = 0;
  /// The text of the FeatureNames record the cell names (FeatureNameText:
  /// Windows-1252, as the map stores it).
  std::string Name;

  bool operator==(const MapFeature&) const = default;
};

/// How reading a map's features ended.
enum class MapFeaturesStatus {
  Read,
  FileUnreadable,  ///< the file could not be read from the disk
  NotTnt,          ///< the bytes are not a TNT map the program reads
  OutOfMemory,
};

/// The features of a map and what its picture is drawn from, or why there
/// are none: one read gives both. The map is never written.
struct MapFeaturesResult {
  MapFeaturesStatus Status = MapFeaturesStatus::Read;
  /// Why the map was not read, for a message's details (empty when read).
  std::string Details;
  /// The map's size in cells (0 when not read).
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  /// Every cell whose value names a record of the FeatureNames block, row
  /// after row, left to right.
  std::vector<MapFeature> Features;
  /// Cells whose value is a name index past the end of the FeatureNames
  /// block; they are left out of Features.
  std::int64_t IndicesPastNames = 0;
  /// What the map's own picture is drawn from (empty when not read).
  TntPicture Picture;
};

/// The features standing on the cells of a map's bytes. Free cells
/// (TileAttribute::FeatureNone), voids (FeatureVoid) and the other special
/// values from 0x8000 up stand for no feature.
MapFeaturesResult ReadMapFeatures(std::span<const std::uint8_t> file);

/// The same for the map at `path`, read through `files`.
MapFeaturesResult ReadMapFeaturesFile(FileSystem& files, const std::string& path);

}  // namespace stmk
