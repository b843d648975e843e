#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "model/Profile.h"

namespace stmk {

// Where the map edge and the locations lie for the distance rules. Distances
// are measured in pixels of the area: area tile (i, j) stands at pixel
// (16·i, 16·j), and terrain lifts what stands on it upwards by HeightLift.

/// A point in the area's pixels.
struct PixelPoint {
  std::int64_t Y = 0;
  std::int64_t X = 0;
};

/// A location's source point: its tile, lifted by the terrain under it when
/// the location adjusts to the height.
PixelPoint LocationPoint(const Profile& profile, const Location& location);

/// Squared pixel distance from area tile (i, j) to `point`.
inline std::int64_t SquaredPixels(const PixelPoint& point, std::int64_t i, std::int64_t j) {
  const std::int64_t dy = 16 * i - point.Y;
  const std::int64_t dx = 16 * j - point.X;
  return dy * dy + dx * dx;
}

/// Pixels from area tile (i, j), lifted by its terrain, to the nearest edge
/// of the map as the edge restriction measures it.
std::int64_t EdgeDistance(const Profile& profile, std::int32_t i, std::int32_t j);

/// The edge stage at area tile (i, j): the keep weight (0 barred, 1
/// untouched) and whether the tile lies in the fade band, where it is rolled.
struct EdgeOutcome {
  double Weight = 1.0;
  bool Rolled = false;
};
EdgeOutcome EdgeWeight(const Profile& profile, const Group& group, std::int32_t i, std::int32_t j);

/// The map's own features as a group's map-feature stage sees them.
struct MapFeatureSources {
  /// Area tiles (row-major index) that hold a map feature or a void, in the
  /// order of the profile's list; no new feature goes there.
  std::vector<std::size_t> Taken;
  /// Area tile (row, column) of every map feature that is not a void, also
  /// those outside the area: the sources the distances are measured from.
  std::vector<std::pair<std::int64_t, std::int64_t>> Points;
  /// The feature each point stands for (an index into Profile::MapFeatures).
  std::vector<std::size_t> FeatureOf;
};
MapFeatureSources MapFeatureSourcesOf(const Profile& profile);

/// Whether a run gives group its map-feature stage: the group uses its
/// restriction towards the map's features and the map has some.
bool RunsMapFeatureStage(const Profile& profile, const Group& group);

}  // namespace stmk
