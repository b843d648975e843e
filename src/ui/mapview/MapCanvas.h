#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mapfiles/FeatureCheck.h"
#include "mapfiles/MapFeatures.h"
#include "mapfiles/MapPicture.h"
#include "model/Profile.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/ImagePyramid.h"
#include "ui/mapview/LatestJob.h"
#include "ui/mapview/MapPictureLayer.h"

namespace stmk {

/// Which layers the canvas draws above its base.
struct MapLayers {
  /// The base: the map's own picture (when one is set) in place of the
  /// shaded heights.
  bool MapPicture = false;
  /// Share of the mask colour over the base.
  double MaskOpacity = kMaskOpacity;
  bool Area = true;
  bool Features = true;
  bool Locations = true;
  bool Circles = true;
  bool Mask = false;
  bool Preview = false;
  bool MapFeatures = false;
};

/// A set of features on the map with their indices per bucket of
/// kSide × kSide tiles, for drawing the visible ones and finding the one on
/// a tile, and their count per group. It holds its own copy of the features,
/// so an index it gives always names the feature it was built from.
class FeatureBuckets {
 public:
  static constexpr int kSide = 64;

  /// Indexes `features`; those outside `drawn` are kept but not indexed.
  void Build(std::vector<PlacedFeature> features, MapExtent drawn);
  /// What Extend did.
  enum class Extended { No, All, Part };
  /// Takes up to `most` features of `all` past those held when `all` begins
  /// with them and the extent is the one built for (a run placing more):
  /// All when none is left, Part when some are. No, changing nothing,
  /// otherwise. With `grewOnly` the list is known to have only grown, and
  /// only its last held feature is compared.
  Extended Extend(const std::vector<PlacedFeature>& all, MapExtent drawn, std::size_t most,
                  bool grewOnly);
  void Clear() { Build({}, {}); }
  [[nodiscard]] const std::vector<PlacedFeature>& Features() const { return features_; }
  [[nodiscard]] bool Empty() const { return buckets_.empty(); }
  /// The extent the features were indexed for.
  [[nodiscard]] MapExtent Drawn() const { return drawn_; }
  /// Changes at every Build, and differs between any two sets: what was
  /// drawn of the features before is of no use after it. Extend keeps it:
  /// the features held stay as they were.
  [[nodiscard]] std::uint64_t Generation() const { return generation_; }
  /// The number of features of each group (by index; none below 0).
  [[nodiscard]] const std::vector<std::int64_t>& GroupCounts() const { return groupCounts_; }
  /// The last feature on tile (row, column) for which `shown` is true, -1 none.
  template <typename Shown>
  [[nodiscard]] int At(std::int64_t row, std::int64_t col, Shown&& shown) const;
  /// Calls visit(feature) for every feature in the buckets that meet the
  /// tile rectangle `visible` (x: columns, y: rows).
  template <typename Visit>
  void ForEachIn(const QRectF& visible, Visit&& visit) const;
  /// The same for the features below index `limit`, from the `entry`-th of
  /// the `bucket`-th bucket meeting `visible` on, stopping after `most`
  /// visits; `bucket` and `entry` say where to go on. True when done.
  template <typename Visit>
  bool WalkIn(const QRectF& visible, std::size_t limit, std::size_t& bucket, std::size_t& entry,
              std::size_t most, Visit&& visit) const;

 private:
  /// Indexes and counts features_ from `first` on.
  void Index(std::size_t first);

  std::vector<PlacedFeature> features_;
  std::vector<std::vector<std::int32_t>> buckets_;
  std::vector<std::int64_t> groupCounts_;
  MapExtent drawn_;
  std::uint64_t generation_ = 0;
  std::int32_t rows_ = 0;
  std::int32_t cols_ = 0;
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

  MapCanvas(const ProfileDocument& document, QWidget* parent = nullptr);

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
  /// built for an earlier state of it. When the list only grew, only the new
  /// ones are copied and indexed, kFeaturesPerStep at most; true when some
  /// are left for TakeRunFeatures.
  bool RebuildFeatures();
  /// A run placed more features: at most kFeaturesPerStep of the new ones
  /// are taken; true when more are left for the next step.
  bool TakeRunFeatures();
  /// The most features one step of the window thread takes or draws
  /// zoomed out: a few milliseconds' work, whatever the run places.
  static constexpr std::size_t kFeaturesPerStep = 200000;
  /// Features per group as drawn: placed and previewed.
  [[nodiscard]] const std::vector<std::int64_t>& PlacedCounts() const {
    return placed_.GroupCounts();
  }
  [[nodiscard]] const std::vector<std::int64_t>& PreviewCounts() const {
    return preview_.GroupCounts();
  }
  /// New masks of a group (null: no mask to show).
  void SetMask(std::shared_ptr<const GroupMasks> masks);
  /// The shown chance per area tile, null when none.
  [[nodiscard]] const std::vector<float>* Mask() const;

  /// The map's own picture drawn as the base with MapLayers::MapPicture
  /// (null: none, the heights are drawn).
  void SetMapPicture(std::shared_ptr<const MapPictureLayer> picture);
  [[nodiscard]] const std::shared_ptr<const MapPictureLayer>& MapPicture() const {
    return mapPicture_;
  }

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
    return placed_.Features()[static_cast<std::size_t>(index)];
  }
  /// The features a preview run would place (drawn hollow with the Preview
  /// layer); empty clears them.
  void SetPreview(std::vector<PlacedFeature> features);
  /// The same, indexed already (on the preview's own thread); indexed again
  /// when built for another extent.
  void SetPreviewBuckets(FeatureBuckets preview);
  /// The cells a feature covers, from the feature library's footprint of its
  /// name (one cell without a library or footprint).
  [[nodiscard]] FootprintRect FootprintOf(const PlacedFeature& feature) const;
  /// The feature library or the names changed: footprints are looked up again.
  void RebuildFootprints();
  /// Index into PreviewFeature of the preview's feature on a tile, -1 none.
  [[nodiscard]] int PreviewFeatureAt(std::int64_t row, std::int64_t col) const;
  [[nodiscard]] const PlacedFeature& PreviewFeature(int index) const {
    return preview_.Features()[static_cast<std::size_t>(index)];
  }
  /// The features that already stand on a TNT map (their names by index);
  /// drawn in kMapFeatureColour under the placed ones with the MapFeatures
  /// layer.
  void SetMapFeatures(const std::vector<MapFeature>& features);
  /// Index into MapFeatureName of the map's feature on a tile, -1 none.
  [[nodiscard]] int MapFeatureAt(std::int64_t row, std::int64_t col) const;
  [[nodiscard]] const std::string& MapFeatureName(int index) const {
    return mapFeatureNames_[static_cast<std::size_t>(index)];
  }
  [[nodiscard]] std::size_t MapFeatureCount() const { return mapFeatures_.Features().size(); }
  /// The colour of each group by list position (the window keeps a group's
  /// colour while groups move); groups beyond the list use GroupColour.
  void SetGroupColours(std::vector<Rgb> colours);
  [[nodiscard]] Rgb ColourOf(std::int32_t group) const;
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
  void resizeEvent(QResizeEvent* event) override;

 private:
  static constexpr double kKeptInView = 48.0;
  /// Placed features are solid, a preview's hollow, the map's own in
  /// kMapFeatureColour with a dark edge.
  enum class Marker { Solid, Hollow, Map };

  void KeepMapInView();
  [[nodiscard]] QRectF VisibleTiles() const;
  [[nodiscard]] QPointF ToScreen(double row, double col) const;
  [[nodiscard]] double MinScale() const;
  void DrawFeatures(QPainter& painter, const QRectF& visible, const FeatureBuckets& set,
                    Marker marker) const;
  /// Zoomed out: each screen pixel shows the share of its tiles that hold a
  /// feature, in the mix of their groups' colours. The picture of each
  /// kind of marker is kept for the view it was made for, and a paint adds
  /// only the features appended since.
  void DrawFeatureShares(QPainter& painter, const FeatureBuckets& set, Marker marker) const;
  void DrawArea(QPainter& painter) const;
  void DrawLocations(QPainter& painter) const;
  void DrawCircles(QPainter& painter) const;
  /// Whether a circle's line passes through the canvas.
  [[nodiscard]] bool CircleCrossesView(QPointF centre, double radius) const;
  /// The last shown feature of `set` whose footprint covers the tile, -1 none.
  [[nodiscard]] int FootprintAt(const FeatureBuckets& set, std::int64_t row,
                                std::int64_t col) const;
  void TerrainReady(std::uint64_t request, const std::shared_ptr<ImagePyramid>& terrain);

  /// The profile as the windows show it: a run's own copy while it is under way.
  [[nodiscard]] const Profile& profile() const { return document_.profile(); }

  const ProfileDocument& document_;
  MapExtent extent_;
  ImagePyramid terrain_;
  LatestJob terrainJob_;
  std::uint64_t terrainRequest_ = 0;
  std::shared_ptr<const GroupMasks> mask_;
  std::shared_ptr<const MapPictureLayer> mapPicture_;
  MapLayers layers_;
  std::vector<bool> shownGroups_;
  std::int32_t selectedGroup_ = -1;

  /// The placed features when last rebuilt, and a preview run's.
  FeatureBuckets placed_;
  FeatureBuckets preview_;
  /// The map's own features, FeatureIndex naming an entry of mapFeatureNames_.
  FeatureBuckets mapFeatures_;
  std::vector<std::string> mapFeatureNames_;
  std::vector<Rgb> groupColours_;
  /// Per group and feature name the footprint's columns and rows, and the
  /// widest or longest of them.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> footprints_;
  std::int32_t largestFootprint_ = 1;
  /// DrawFeatureShares' picture of one kind of marker: the sums per screen
  /// pixel and the picture made of them, for the features counted so far of
  /// one generation of a set, at one view.
  struct ShareSum {
    std::uint32_t Count = 0;
    std::uint32_t R = 0, G = 0, B = 0;
  };
  struct SharePicture {
    std::uint64_t Generation = 0;
    /// The features of the visible buckets below Limit are walked first,
    /// from bucket Bucket, entry Entry on; then those from Limit on.
    std::size_t Limit = 0;
    std::size_t Bucket = 0;
    std::size_t Entry = 0;
    bool Walked = false;
    std::size_t Counted = 0;
    QPointF Origin;
    double Scale = 0.0;
    QSize Size;
    std::vector<bool> Shown;
    std::vector<Rgb> Colours;
    std::vector<ShareSum> Sums;
    QImage Picture;
  };
  mutable std::array<SharePicture, 3> sharePictures_;
  /// A transparent picture of the canvas's size for a layer, drawn at once;
  /// kept between paints.
  [[nodiscard]] QImage& Scratch() const;
  mutable QImage scratch_;
  mutable std::vector<std::uint32_t> shareTouched_;
  mutable std::vector<std::uint8_t> shareMarked_;
  /// A share picture is not finished: paintEvent asks for another paint.
  mutable bool sharesLeft_ = false;

  double scale_ = 1.0;
  QPointF origin_;  ///< x: column, y: row
  bool fitted_ = false;
  /// The whole map is shown as Fit left it: a resize fits it again.
  bool atFit_ = false;
  std::optional<QPointF> dragFrom_;
};

template <typename Shown>
int FeatureBuckets::At(std::int64_t row, std::int64_t col, Shown&& shown) const {
  if (row < 0 || col < 0 || row >= std::int64_t{rows_} * kSide ||
      col >= std::int64_t{cols_} * kSide) {
    return -1;
  }
  const auto& bucket =
      buckets_[static_cast<std::size_t>(row / kSide) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col / kSide)];
  // The last one placed on the tile is the one drawn on top.
  for (auto it = bucket.rbegin(); it != bucket.rend(); ++it) {
    const PlacedFeature& f = features_[static_cast<std::size_t>(*it)];
    if (f.TileY == row && f.TileX == col && shown(f)) {
      return *it;
    }
  }
  return -1;
}

template <typename Visit>
void FeatureBuckets::ForEachIn(const QRectF& visible, Visit&& visit) const {
  if (buckets_.empty()) {
    return;
  }
  const auto bucketOf = [](double tile) {
    return static_cast<std::int64_t>(std::floor(std::max(tile, 0.0))) / kSide;
  };
  const std::int64_t r0 = bucketOf(visible.top());
  const std::int64_t c0 = bucketOf(visible.left());
  const std::int64_t r1 = std::min<std::int64_t>(rows_ - 1, bucketOf(visible.bottom()));
  const std::int64_t c1 = std::min<std::int64_t>(cols_ - 1, bucketOf(visible.right()));
  for (std::int64_t br = r0; br <= r1; ++br) {
    for (std::int64_t bc = c0; bc <= c1; ++bc) {
      for (const std::int32_t i : buckets_[static_cast<std::size_t>(br * cols_ + bc)]) {
        visit(features_[static_cast<std::size_t>(i)]);
      }
    }
  }
}

template <typename Visit>
bool FeatureBuckets::WalkIn(const QRectF& visible, std::size_t limit, std::size_t& bucket,
                            std::size_t& entry, std::size_t most, Visit&& visit) const {
  if (buckets_.empty()) {
    return true;
  }
  const auto bucketOf = [](double tile) {
    return static_cast<std::int64_t>(std::floor(std::max(tile, 0.0))) / kSide;
  };
  const std::int64_t r0 = bucketOf(visible.top());
  const std::int64_t c0 = bucketOf(visible.left());
  const std::int64_t r1 = std::min<std::int64_t>(rows_ - 1, bucketOf(visible.bottom()));
  const std::int64_t c1 = std::min<std::int64_t>(cols_ - 1, bucketOf(visible.right()));
  if (r1 < r0 || c1 < c0) {
    return true;
  }
  const auto across = static_cast<std::size_t>(c1 - c0 + 1);
  const std::size_t count = static_cast<std::size_t>(r1 - r0 + 1) * across;
  std::size_t visited = 0;
  for (; bucket < count; ++bucket, entry = 0) {
    const std::int64_t br = r0 + static_cast<std::int64_t>(bucket / across);
    const std::int64_t bc = c0 + static_cast<std::int64_t>(bucket % across);
    const auto& indices = buckets_[static_cast<std::size_t>(br * cols_ + bc)];
    // A bucket's entries grow in index order: those below the limit come first.
    for (; entry < indices.size(); ++entry) {
      const auto i = static_cast<std::size_t>(indices[entry]);
      if (i >= limit) {
        break;
      }
      if (visited == most) {
        return false;
      }
      visit(features_[i]);
      ++visited;
    }
  }
  return true;
}

}  // namespace stmk
