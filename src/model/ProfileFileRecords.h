#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// The version-5 area: 15 bytes, the offsets in the opposite order from the
/// current area, an edge flag, and one byte that is read and not used.
struct StoredAreaV5 {
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int16_t OffsetLeft = 0;  ///< offset 8
  std::int16_t OffsetTop = 0;   ///< offset 10
  std::uint8_t UseHeightmap = 0;
  std::uint8_t EdgeFlag = 0;  ///< 1 gives every group an edge restriction
};

/// A version-5 profile as stored, before its conversion. Its groups carry no
/// edge fields, and their group restrictions need not be symmetric.
struct StoredProfileV5 {
  std::vector<Group> Groups;
  std::vector<HeightRange> HeightRanges;
  std::vector<SlopeRange> SlopeRanges;
  std::vector<Location> Locations;
  StoredAreaV5 Area;
  ::stmk::Heightmap Heightmap;
  std::vector<PlacedFeature> PlacedFeatures;
};

/// A version-4 group: one density in hundredths of a percent and fixed
/// height and slope limits instead of ranges.
struct StoredGroupV4 {
  std::string Name;
  std::int32_t Density = 0;
  std::uint8_t MaxHeight = 0;    ///< 0 = none
  std::uint8_t MinHeight = 255;  ///< 255 = none
  std::uint8_t MinSlope = 255;   ///< 255 = none
  std::int16_t MaxHeightDistance = 0;
  std::int16_t MinHeightDistance = 0;
  std::int16_t MinSlopeDistance = 0;
  std::vector<std::int16_t> GroupDistances;  ///< one per group
  std::vector<std::string> Features;
};

struct StoredLocationV4 {
  std::int16_t X = 0;
  std::int16_t Y = 0;
};

/// The version-4 area: 16 bytes, width first, flags as int16 (-1 true).
struct StoredAreaV4 {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int16_t OffsetLeft = 0;
  std::int16_t OffsetTop = 0;
  std::int16_t EdgeFlag = 0;
  std::int16_t UseHeightmap = 0;
};

struct StoredHeightmapV4 {
  std::int16_t Loaded = 0;  ///< -1 true
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::vector<std::uint8_t> Cells;
};

struct StoredProfileV4 {
  std::vector<StoredGroupV4> Groups;
  std::vector<StoredLocationV4> Locations;
  StoredAreaV4 Area;
  StoredHeightmapV4 Heightmap;
};

}  // namespace stmk
