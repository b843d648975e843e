#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stmk {

/// Version of the profile file that this program writes for every profile
/// that needs nothing newer (and the program's own version).
inline constexpr std::int32_t ProfileVersion = 6;
/// The version written when some group keeps away from (or near to) the
/// map's own features: version 6 with those records appended. The latest
/// version the program reads.
inline constexpr std::int32_t MapFeaturesProfileVersion = 7;

/// Curve of a fade band; stored as a byte. Values outside 0 to 2 can come
/// from a damaged file and are kept as stored.
namespace FadeGradient {
inline constexpr std::uint8_t Linear = 0;
inline constexpr std::uint8_t Wave = 1;
inline constexpr std::uint8_t Circular = 2;
}  // namespace FadeGradient

/// Curve of the map-edge fade band. The same byte means another curve than
/// in FadeGradient.
namespace EdgeFadeGradient {
inline constexpr std::uint8_t Linear = 0;
inline constexpr std::uint8_t Circular = 1;
inline constexpr std::uint8_t CircularIn = 2;
}  // namespace EdgeFadeGradient

namespace DensityType {
inline constexpr std::uint8_t Ratio = 0;   ///< use DensityRatio
inline constexpr std::uint8_t Amount = 1;  ///< use DensityAmount
}  // namespace DensityType

enum class RunState : std::uint8_t { Running = 0, Idle = 1, Paused = 2 };

/// A soft minimum and maximum distance in pixels, each with a fade inset.
struct DistanceRestriction {
  std::uint8_t UseDistMin = 0;
  std::int32_t DistMin = 0;
  std::int32_t DistMinFadeInset = 0;
  std::uint8_t DistMinFadeGrad = 0;
  std::uint8_t UseDistMax = 0;
  std::int32_t DistMax = 0;
  std::int32_t DistMaxFadeInset = 0;
  std::uint8_t DistMaxFadeGrad = 0;

  bool operator==(const DistanceRestriction&) const = default;
};

struct HeightRange {
  std::uint8_t UseHeightMin = 0;
  std::uint8_t HeightMin = 0;
  std::uint8_t HeightMinFadeInset = 0;
  std::uint8_t HeightMinFadeGrad = 0;
  std::uint8_t UseHeightMax = 0;
  std::uint8_t HeightMax = 0;
  std::uint8_t HeightMaxFadeInset = 0;
  std::uint8_t HeightMaxFadeGrad = 0;

  bool operator==(const HeightRange&) const = default;
};

struct SlopeRange {
  std::uint8_t UseSlopeMin = 0;
  std::uint8_t SlopeMin = 0;
  std::uint8_t SlopeMinFadeInset = 0;
  std::uint8_t SlopeMinFadeGrad = 0;
  std::uint8_t UseSlopeMax = 0;
  std::uint8_t SlopeMax = 0;
  std::uint8_t SlopeMaxFadeInset = 0;
  std::uint8_t SlopeMaxFadeGrad = 0;

  bool operator==(const SlopeRange&) const = default;
};

/// A group of feature names placed together. Names are UTF-8 in memory.
/// FeatureCount is the length of Features.
struct Group {
  std::string Name;
  std::vector<std::string> Features;
  std::uint8_t DensityType = 0;
  std::int32_t DensityRatio = 0;                  ///< thousandths of a percent, 0 to 100000
  std::int32_t DensityAmount = 0;                 ///< 0 to 9999999
  std::vector<DistanceRestriction> RestHeight;    ///< one per height range
  std::vector<DistanceRestriction> RestSlope;     ///< one per slope range
  std::vector<DistanceRestriction> RestGroup;     ///< one per group, symmetric
  std::vector<DistanceRestriction> RestLocation;  ///< one per location
  std::uint8_t RestEdgeUseDistMin = 0;
  std::int32_t RestEdgeDistMin = 0;
  std::int32_t RestEdgeDistMinFadeInset = 0;
  std::uint8_t RestEdgeDistMinFadeGrad = 0;
  /// Towards the features that stand on the map already (off by default).
  DistanceRestriction RestMapFeatures;

  [[nodiscard]] std::int32_t FeatureCount() const {
    return static_cast<std::int32_t>(Features.size());
  }
  bool operator==(const Group&) const = default;
};

/// A fixed point, in tiles from the placement area's top-left tile.
struct Location {
  std::int16_t X = 0;
  std::int16_t Y = 0;
  std::uint8_t AdjustHeight = 0;

  bool operator==(const Location&) const = default;
};

/// The rectangle of tiles that a run fills.
struct PlacementArea {
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::int16_t OffsetTop = 0;
  std::int16_t OffsetLeft = 0;
  std::uint8_t UseHeightmap = 0;

  bool operator==(const PlacementArea&) const = default;
};

/// Terrain height per 16-pixel cell, row after row.
struct Heightmap {
  std::uint8_t Loaded = 0;
  std::int32_t Height = 0;
  std::int32_t Width = 0;
  std::vector<std::uint8_t> Cells;

  bool operator==(const Heightmap&) const = default;
};

/// One feature placed by a run; TileY and TileX are map positions.
struct PlacedFeature {
  std::int32_t GroupIndex = 0;
  std::int32_t FeatureIndex = 0;  ///< -1 when the group had no names
  std::int16_t TileY = 0;
  std::int16_t TileX = 0;

  bool operator==(const PlacedFeature&) const = default;
};

/// A feature that stands on the map already, taken from the map with its
/// heights; TileY and TileX are map positions like a placed feature's. An
/// empty name marks a void cell: no feature, and no cell for a new one.
struct ExistingFeature {
  std::int16_t TileY = 0;
  std::int16_t TileX = 0;
  std::string Name;  ///< UTF-8 in memory

  [[nodiscard]] bool IsVoid() const { return Name.empty(); }
  bool operator==(const ExistingFeature&) const = default;
};

/// The one profile of the program.
struct Profile {
  std::string ProfilePath;
  std::string ProfileTitle;
  std::vector<Group> Groups;
  std::vector<HeightRange> HeightRanges;
  std::vector<SlopeRange> SlopeRanges;
  std::vector<Location> Locations;
  PlacementArea Area;
  ::stmk::Heightmap Heightmap;
  std::vector<PlacedFeature> PlacedFeatures;
  /// The map's own features and void cells, row after row. Stored in the
  /// file only while some group uses its map-feature restriction (version
  /// 7); otherwise kept for the session and taken from the map again.
  std::vector<ExistingFeature> MapFeatures;

  [[nodiscard]] std::int32_t GroupCount() const { return Count(Groups); }
  [[nodiscard]] std::int32_t HeightRangeCount() const { return Count(HeightRanges); }
  [[nodiscard]] std::int32_t SlopeRangeCount() const { return Count(SlopeRanges); }
  [[nodiscard]] std::int32_t LocationCount() const { return Count(Locations); }
  [[nodiscard]] std::int32_t PlacedFeatureCount() const { return Count(PlacedFeatures); }

  /// Whether some group uses its restriction towards the map's features,
  /// which makes the file store them (version 7).
  [[nodiscard]] bool UsesMapFeatures() const;
  /// Everything that the profile file stores (path and title excluded): the
  /// map's features only where one of the two profiles stores them.
  [[nodiscard]] bool SameContent(const Profile& other) const;

 private:
  template <typename T>
  static std::int32_t Count(const std::vector<T>& v) {
    return static_cast<std::int32_t>(v.size());
  }
};

}  // namespace stmk
