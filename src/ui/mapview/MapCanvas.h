#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "mapfiles/MapPicture.h"
#include "model/Profile.h"
#include "ui/mapview/ImagePyramid.h"
#include "ui/mapview/LatestJob.h"

namespace stmk {

/// Which layers the canvas draws above the shaded heights.
struct MapLayers {
  bool Area = true;
  bool Features = true;
  bool Locations = true;
  bool Circles = true;
  bool Mask = false;
};

struct GroupMasks;

/// The shaded heights of a heightmap as a pyramid, at most kMaxTerrainPixels
/// at level 0 (a larger map gets one pixel a square of tiles); empty when
/// cancelled or when there is no heightmap.
inline constexpr std::int64_t kMaxTerrainPixels = std::int64_t{1} << 26;
ImagePyramid ShadedTerrain(const Heightmap& map, const std::atomic<bool>& cancelled,
                           std::int64_t maxPixels = kMaxTerrainPixels);

/// The zoomable map: the profile's map tiles shaded by height, and the
/// layers above them. Mouse wheel zooms about the cursor, a drag pans,
/// + and - zoom about the centre. Only the visible part is drawn, from the
/// level of the image pyramids that fits the zoom. The shaded heights are
/// built on a thread of their own; the window thread never waits for them.
class MapCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMaxScale = 64.0;

  MapCanvas(const Profile& profile, QWidget* parent = nullptr);

  /// The heightmap changed: the shaded picture is built anew in the
  /// background (and the extent measured again).
  void RebuildTerrain();
  /// The area changed: the extent is measured again.
  void UpdateExtent();
  /// Waits for the shaded picture being built and shows it (tests and
  /// benchmarks).
  void WaitForTerrain();
  /// The placed features changed: the canvas takes a copy of them and
  /// indexes that, so it never reads the profile's list through an index
  /// built for an earlier state of it.
  void RebuildFeatures();
  /// New masks of a group (null: no mask to show).
  void SetMask(std::shared_ptr<const GroupMasks> masks);
  /// The shown chance per area tile, null when none.
  [[nodiscard]] const std::vector<float>* Mask() const;

  void SetLayers(const MapLayers& layers);
  [[nodiscard]] const MapLayers& Layers() const { return layers_; }
  /// Per group whether its features are drawn; groups beyond the list are.
  void SetShownGroups(std::vector<bool> shown);
  [[nodiscard]] bool GroupShown(std::int32_t group) const;
  void SetSelectedGroup(std::int32_t group);

  [[nodiscard]] MapExtent Extent() const { return extent_; }
  [[nodiscard]] double Scale() const { return scale_; }
  /// The map tile shown at the canvas's top-left corner (fractional).
  [[nodiscard]] QPointF Origin() const { return origin_; }
  /// Map tile (row, column) under a canvas position; may lie off the map.
  [[nodiscard]] QPoint TileAt(QPointF position) const;
  /// Index into the features shown (ShownFeature) of the feature on a map
  /// tile, -1 none.
  [[nodiscard]] int FeatureAt(std::int64_t row, std::int64_t col) const;
  /// The features as the canvas last took them from the profile.
  [[nodiscard]] const PlacedFeature& ShownFeature(int index) const {
    return features_[static_cast<std::size_t>(index)];
  }
  /// Whether the map can be drawn (see IsDrawable).
  [[nodiscard]] bool Drawable() const { return IsDrawable(extent_); }

  void FitToWindow();
  void ShowOneToOne();
  /// Multiplies the scale by `factor`, keeping the tile under `anchor`.
  void ZoomAbout(double factor, QPointF anchor);
  void PanBy(QPointF pixels);

  /// The picture pyramid of the heights (for tests and benchmarks).
  [[nodiscard]] const ImagePyramid& Terrain() const { return terrain_; }

 signals:
  /// The mouse is over map tile (row, column); off the map when outside.
  void HoveredTile(int row, int col);
  void ViewChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr int kBucketSide = 64;
  static constexpr double kKeptInView = 48.0;

  void KeepMapInView();
  [[nodiscard]] QRectF VisibleTiles() const;
  [[nodiscard]] QPointF ToScreen(double row, double col) const;
  [[nodiscard]] double MinScale() const;
  void DrawFeatures(QPainter& painter, const QRectF& visible) const;
  void DrawArea(QPainter& painter) const;
  void DrawLocations(QPainter& painter) const;
  void DrawCircles(QPainter& painter) const;
  /// Whether a circle's line passes through the canvas.
  [[nodiscard]] bool CircleCrossesView(QPointF centre, double radius) const;
  void TerrainReady(std::uint64_t request, const std::shared_ptr<ImagePyramid>& terrain);

  const Profile& profile_;
  MapExtent extent_;
  ImagePyramid terrain_;
  LatestJob terrainJob_;
  std::uint64_t terrainRequest_ = 0;
  std::shared_ptr<const GroupMasks> mask_;
  MapLayers layers_;
  std::vector<bool> shownGroups_;
  std::int32_t selectedGroup_ = -1;

  /// The placed features when last rebuilt, and their indices per bucket
  /// of kBucketSide × kBucketSide tiles.
  std::vector<PlacedFeature> features_;
  std::vector<std::vector<std::int32_t>> buckets_;
  std::int32_t bucketRows_ = 0;
  std::int32_t bucketCols_ = 0;

  double scale_ = 1.0;
  QPointF origin_;  ///< x: column, y: row
  bool fitted_ = false;
  std::optional<QPointF> dragFrom_;
};

}  // namespace stmk
