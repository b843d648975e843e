/*
 * Turns profile geometry into the pixel positions and edge distances the distance rules measure. A
 * location gets a pixel point that may be lifted by its terrain. Each area tile gets an edge
 * distance and an edge-stage keep weight. The map's own features yield the tiles they take and the
 * points distances are measured from. Area coordinates become heightmap coordinates by adding the
 * area offsets before any terrain lookup.
 */
#include "placement/MapGeometry.h"

#include <algorithm>

#include "placement/Fade.h"
#include "placement/TileMeasures.h"

namespace stmk {

PixelPoint LocationPoint(const Profile& p, const Location& location) {
  PixelPoint point{16 * std::int64_t{location.Y}, 16 * std::int64_t{location.X}};
  if (location.AdjustHeight == 1) {
    const std::int64_t r = std::int64_t{location.Y} + p.Area.OffsetTop;
    const std::int64_t c = std::int64_t{location.X} + p.Area.OffsetLeft;
    if (HasCell(p.Heightmap, r, c)) {
      // Subtracting the lift from Y moves the point upward; a location whose cell is off the
      // heightmap keeps its flat position.
      point.Y -= HeightLift(CellAt(p.Heightmap, r, c));
    }
  }
  return point;
}

std::int64_t EdgeDistance(const Profile& p, std::int32_t i, std::int32_t j) {
  const std::int64_t r = std::int64_t{i} + p.Area.OffsetTop;
  const std::int64_t c = std::int64_t{j} + p.Area.OffsetLeft;
  const std::int64_t lift = HasCell(p.Heightmap, r, c) ? HeightLift(CellAt(p.Heightmap, r, c)) : 0;
  // Each side is measured from the tile's centre (16·r + 8). The lift moves the tile toward the
  // top and away from the bottom, and the bottom and right edges sit 8 rows and 2 columns in. For
  // example, r = 0 with no lift gives top = 8.
  const std::int64_t top = 16 * r + 8 - lift;
  const std::int64_t left = 16 * c + 8;
  const std::int64_t bottom = 16 * (std::int64_t{p.Heightmap.Height} - 8 - r) - 8 + lift;
  const std::int64_t right = 16 * (std::int64_t{p.Heightmap.Width} - 2 - c) - 8;
  return std::min({top, left, bottom, right});
}

EdgeOutcome EdgeWeight(const Profile& p, const Group& group, std::int32_t i, std::int32_t j) {
  const std::int64_t e = EdgeDistance(p, i, j);
  const std::int64_t min = group.RestEdgeDistMin;
  const std::int64_t inset = group.RestEdgeDistMinFadeInset;
  // A tile closer than the minimum is barred.
  if (e < min) {
    return {0.0, false};
  }
  // In the next `inset` pixels the weight fades in by the fraction covered, e.g. min 32, inset 64
  // and e 48 give 0.25; with inset 0 the band is empty, so the division never sees zero.
  if (e < min + inset) {
    return {EdgeFadeIn(group.RestEdgeDistMinFadeGrad,
                       static_cast<double>(e - min) / static_cast<double>(inset)),
            true};
  }
  return {1.0, false};
}

MapFeatureSources MapFeatureSourcesOf(const Profile& profile) {
  MapFeatureSources sources;
  const PlacementArea& area = profile.Area;
  for (std::size_t k = 0; k < profile.MapFeatures.size(); ++k) {
    const ExistingFeature& f = profile.MapFeatures[k];
    const std::int64_t a = std::int64_t{f.TileY} - area.OffsetTop;
    const std::int64_t b = std::int64_t{f.TileX} - area.OffsetLeft;
    // Only features inside the area mark a tile as taken.
    if (a >= 0 && a < area.Height && b >= 0 && b < area.Width) {
      sources.Taken.push_back(static_cast<std::size_t>(a * area.Width + b));
    }
    // A void still takes its tile but is no distance source, while a non-void feature outside the
    // area still is one.
    if (!f.IsVoid()) {
      sources.Points.emplace_back(a, b);
      sources.FeatureOf.push_back(k);
    }
  }
  return sources;
}

bool RunsMapFeatureStage(const Profile& profile, const Group& group) {
  const DistanceRestriction& e = group.RestMapFeatures;
  return (e.UseDistMin == 1 || e.UseDistMax == 1) && !profile.MapFeatures.empty();
}

}  // namespace stmk
