#pragma once

#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "mapfiles/MapPicture.h"
#include "model/Profile.h"
#include "ui/mapview/ImagePyramid.h"

namespace stmk {

/// Which layers the canvas draws above the shaded heights.
struct MapLayers {
  bool Area = true;
  bool Features = true;
  bool Locations = true;
  bool Circles = true;
  bool Mask = false;
};

/// The zoomable map: the profile's map tiles shaded by height, and the
/// layers above them. Mouse wheel zooms about the cursor, a drag pans,
/// + and - zoom about the centre. Only the visible part is drawn, from the
/// level of the image pyramids that fits the zoom.
class MapCanvas : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kMaxScale = 64.0;

  MapCanvas(const Profile& profile, QWidget* parent = nullptr);

  /// The heightmap or the area changed: the shaded picture is rebuilt.
  void RebuildTerrain();
  /// The placed features changed: their index is rebuilt.
  void RebuildFeatures();
  /// New chance per area tile (nothing: no mask to show).
  void SetMask(std::optional<std::vector<float>> chance);
  [[nodiscard]] const std::optional<std::vector<float>>& Mask() const { return mask_; }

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
  /// Index into the placed features of the feature on a map tile, -1 none.
  [[nodiscard]] int FeatureAt(std::int32_t row, std::int32_t col) const;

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

  [[nodiscard]] QRectF VisibleTiles() const;
  [[nodiscard]] QPointF ToScreen(double row, double col) const;
  [[nodiscard]] double MinScale() const;
  void DrawFeatures(QPainter& painter, const QRectF& visible) const;
  void DrawArea(QPainter& painter) const;
  void DrawLocations(QPainter& painter) const;
  void DrawCircles(QPainter& painter) const;
  void RebuildMaskPicture();

  const Profile& profile_;
  MapExtent extent_;
  ImagePyramid terrain_;
  ImagePyramid maskPicture_;
  std::optional<std::vector<float>> mask_;
  MapLayers layers_;
  std::vector<bool> shownGroups_;
  std::int32_t selectedGroup_ = -1;

  /// Feature indices per bucket of kBucketSide × kBucketSide tiles.
  std::vector<std::vector<std::int32_t>> buckets_;
  std::int32_t bucketRows_ = 0;
  std::int32_t bucketCols_ = 0;

  double scale_ = 1.0;
  QPointF origin_;  ///< x: column, y: row
  bool fitted_ = false;
  std::optional<QPointF> dragFrom_;
};

}  // namespace stmk
