/*
 * Draws a profile's map and lets the user zoom and pan over it. Shaded terrain is built on a
 * background thread into an ImagePyramid and kept only if it answers the latest request. Three
 * feature sets (the map's own, the placed ones and a preview) are held in FeatureBuckets, which
 * index features by squares of tiles so that a paint or a hit test visits only nearby buckets. The
 * view is origin_ (the tile at the canvas's top-left) and scale_ (screen pixels a tile); ToScreen
 * and TileAt convert between the two, and every zoom or pan ends in KeepMapInView. Below one pixel
 * a tile, features are summed into per-pixel coverage pictures a budget at a time over several
 * paints, with sharesLeft_ asking for the next paint.
 */
#include "ui/mapview/MapCanvas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "mapfiles/FeatureLibrary.h"
#include "placement/MapGeometry.h"
#include "ui/mapview/MaskCalculator.h"

namespace stmk {

namespace {

// Fills the whole canvas first; the widget is marked as painting opaquely, so each paint must
// cover every pixel itself.
constexpr QRgb kBackground = 0xFF202226;
// Zoom factor for one wheel notch; for example, three notches give 1.25³ ≈ 1.95 times the scale.
constexpr double kWheelStep = 1.25;

// An Rgb value is cast straight to QRgb, so it is read as Qt's packed colour.
QColor ToColor(Rgb rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

}  // namespace

// Returns an empty pyramid when no heightmap is loaded, when a side is zero or negative, when the
// image cannot be allocated, or when `cancelled` is seen set.
ImagePyramid ShadedTerrain(const Heightmap& map, const std::atomic<bool>& cancelled,
                           std::int64_t maxPixels) {
  if (map.Loaded == 0 || map.Height <= 0 || map.Width <= 0) {
    return {};
  }
  // One pixel a square of `step` tiles, the smallest power of two that keeps
  // the picture within its budget.
  int step = 1;
  // Pixels needed at `s` tiles a pixel, each side rounded up, in 64 bits; for example, a 5000 ×
  // 3000 map with a budget of 4,000,000 needs 15,000,000 at step 1, and 2500 × 1500 = 3,750,000 at
  // step 2, so step 2 is chosen.
  const auto pixels = [&](int s) {
    return ((std::int64_t{map.Height} + s - 1) / s) * ((std::int64_t{map.Width} + s - 1) / s);
  };
  while (pixels(step) > maxPixels) {
    step *= 2;
  }
  const auto height = static_cast<int>((std::int64_t{map.Height} + step - 1) / step);
  const auto width = static_cast<int>((std::int64_t{map.Width} + step - 1) / step);
  QImage base(width, height, QImage::Format_RGB32);
  // QImage gives a null image when it cannot allocate, which is returned as an empty pyramid
  // rather than written into.
  if (base.isNull()) {
    return {};
  }
  for (int y = 0; y < height; ++y) {
    // Checked once a row, so a cancelled build stops within one row of pixels.
    if (cancelled) {
      return {};
    }
    auto* line = reinterpret_cast<QRgb*>(base.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // Each pixel takes the shade of the top-left tile of its square of `step` tiles; tiles are
      // not averaged.
      line[x] = static_cast<QRgb>(ShadeTile(map, y * step, x * step));
    }
  }
  // The step goes with level 0, so Draw can scale each pixel back to `step` tiles.
  return ImagePyramid(std::move(base), step);
}

// Mouse tracking lets mouseMoveEvent report the hovered tile with no button held, and strong focus
// lets keyPressEvent receive zoom keys.
MapCanvas::MapCanvas(const ProfileDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  setObjectName("picMapView");
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(200, 150);
  // Footprints follow the library and the names the features carry.
  const ProfileDocument* d = &document_;
  // RebuildFootprints reads the feature library and each group's feature names, so a change to any
  // of these recomputes every footprint and largestFootprint_.
  connect(d, &ProfileDocument::featureLibraryChanged, this, &MapCanvas::RebuildFootprints);
  connect(d, &ProfileDocument::groupListChanged, this, &MapCanvas::RebuildFootprints);
  connect(d, &ProfileDocument::featureNamesChanged, this, &MapCanvas::RebuildFootprints);
  connect(d, &ProfileDocument::profileReplaced, this, &MapCanvas::RebuildFootprints);
}

// The extent is refreshed before the request number is raised, so the view is refitted to the new
// size at once while the shading is still being built.
void MapCanvas::RebuildTerrain() {
  UpdateExtent();
  // Raising the counter before starting makes a result that an earlier job has already queued fail
  // the check in TerrainReady.
  const std::uint64_t request = ++terrainRequest_;
  // With no heightmap, the running job is abandoned and the terrain cleared at once, without a
  // thread.
  if (profile().Heightmap.Loaded == 0) {
    terrainJob_.Abandon();
    terrain_ = ImagePyramid();
    update();
    return;
  }
  // A copy held by a shared_ptr, so the thread reads a snapshot and later edits to the profile
  // cannot change it mid-build.
  auto map = std::make_shared<const Heightmap>(profile().Heightmap);
  terrainJob_.Start(this, [this, map, request](const std::atomic<bool>& cancelled,
                                               const LatestJob::Deliver& deliver) {
    // Held in a shared_ptr so the queued callback carries the finished pyramid to the window
    // thread, where TerrainReady moves it out.
    auto terrain = std::make_shared<ImagePyramid>(ShadedTerrain(*map, cancelled));
    // A cancelled build returns an empty pyramid, which is not handed on.
    if (!cancelled) {
      deliver([this, request, terrain] { TerrainReady(request, terrain); });
    }
  });
}

// Runs on the window thread; for example, a result for request 3 that arrives after RebuildTerrain
// has raised the counter to 4 is dropped.
void MapCanvas::TerrainReady(std::uint64_t request, const std::shared_ptr<ImagePyramid>& terrain) {
  if (request == terrainRequest_) {
    terrain_ = std::move(*terrain);
    update();
  }
}

// Joins the job's thread, then runs this widget's queued meta-calls, so the delivery has reached
// TerrainReady when this returns.
void MapCanvas::WaitForTerrain() {
  terrainJob_.Wait();
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void MapCanvas::UpdateExtent() {
  const MapExtent old = extent_;
  extent_ = MapExtentOf(profile());
  // Refits on the first extent and whenever the map's size changes; otherwise the user's zoom and
  // position are kept.
  if (!fitted_ || old.Height != extent_.Height || old.Width != extent_.Width) {
    FitToWindow();
  }
  update();
}

// Takes a new feature list, gives it a new generation and indexes all of it from scratch.
void FeatureBuckets::Build(std::vector<PlacedFeature> features, MapExtent drawn) {
  features_ = std::move(features);
  drawn_ = drawn;
  // Unique over every set, so that one moved into another's place is never
  // taken for the one it replaced.
  static std::atomic<std::uint64_t> generations{0};
  generation_ = ++generations;
  // Bucket rows and columns round up: a height of 3·kSide + 1 tiles gives 4 rows of buckets.
  rows_ = static_cast<std::int32_t>((drawn.Height + kSide - 1) / kSide);
  cols_ = static_cast<std::int32_t>((drawn.Width + kSide - 1) / kSide);
  buckets_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), {});
  groupCounts_.clear();
  Index(0);
}

// Appends up to `most` features from `all` when the held ones are still its start and the extent
// is the same; No tells the caller to Build instead. With `grewOnly`, only the last held feature
// is compared, which is cheap when the list is known only to grow.
FeatureBuckets::Extended FeatureBuckets::Extend(const std::vector<PlacedFeature>& all,
                                                MapExtent drawn, std::size_t most, bool grewOnly) {
  const std::size_t held = features_.size();
  if (drawn.Height != drawn_.Height || drawn.Width != drawn_.Width || all.size() < held) {
    return Extended::No;
  }
  // memcmp gives the same answer as comparing fields only when the type has no padding or other
  // bytes outside its value, which this assertion checks.
  static_assert(std::has_unique_object_representations_v<PlacedFeature>);
  const bool same = grewOnly ? held == 0 || all[held - 1] == features_.back()
                             : held == 0 || std::memcmp(all.data(), features_.data(),
                                                        held * sizeof(PlacedFeature)) == 0;
  if (!same) {
    return Extended::No;
  }
  // For example, with 1000 held, 1500 in `all` and `most` 400, this takes 400 and returns Part;
  // the next call takes the last 100 and returns All.
  const std::size_t taken = std::min(most, all.size() - held);
  features_.insert(features_.end(), all.begin() + static_cast<std::ptrdiff_t>(held),
                   all.begin() + static_cast<std::ptrdiff_t>(held + taken));
  // Only the new features are bucketed, and the generation is kept, so a coverage picture built
  // for this set keeps counting from where it was.
  Index(held);
  return features_.size() == all.size() ? Extended::All : Extended::Part;
}

// Counts each feature under its group, growing the counts as needed, and files each one whose tile
// lies inside the drawn extent under the bucket holding it, row by row of buckets.
void FeatureBuckets::Index(std::size_t first) {
  for (std::size_t i = first; i < features_.size(); ++i) {
    const PlacedFeature& f = features_[i];
    if (f.GroupIndex >= 0) {
      const auto group = static_cast<std::size_t>(f.GroupIndex);
      if (group >= groupCounts_.size()) {
        groupCounts_.resize(group + 1, 0);
      }
      ++groupCounts_[group];
    }
    // Features outside the extent are counted but not bucketed; with an empty extent, used when
    // the map cannot be drawn, no feature is bucketed.
    if (f.TileY < 0 || f.TileX < 0 || f.TileY >= drawn_.Height || f.TileX >= drawn_.Width) {
      continue;
    }
    buckets_[static_cast<std::size_t>(f.TileY / kSide) * static_cast<std::size_t>(cols_) +
             static_cast<std::size_t>(f.TileX / kSide)]
        .push_back(static_cast<std::int32_t>(i));
  }
}

// Returns true when Extend took only part of the placed features, so another call is needed for
// the rest.
bool MapCanvas::RebuildFeatures() {
  // A map too large to draw gets an empty extent, so no features are bucketed for it.
  const MapExtent drawn = Drawable() ? extent_ : MapExtent{};
  const auto taken = placed_.Extend(profile().PlacedFeatures, drawn, kFeaturesPerStep, false);
  if (taken == FeatureBuckets::Extended::No) {
    placed_.Build(profile().PlacedFeatures, drawn);
  }
  // The preview and the map's own features change only with the extent.
  const auto moved = [&drawn](const FeatureBuckets& set) {
    return set.Drawn().Height != drawn.Height || set.Drawn().Width != drawn.Width;
  };
  if (moved(preview_)) {
    // Build takes its list by value and moves it into the set, so the set's own features are
    // copied first rather than handed back to it.
    preview_.Build(std::vector<PlacedFeature>(preview_.Features()), drawn);
  }
  if (moved(mapFeatures_)) {
    mapFeatures_.Build(std::vector<PlacedFeature>(mapFeatures_.Features()), drawn);
  }
  RebuildFootprints();
  return taken == FeatureBuckets::Extended::Part;
}

// Features outside the largest drawable side are dropped; each kept one gets group −1 and, as its
// FeatureIndex, its position in mapFeatureNames_.
void MapCanvas::SetMapFeatures(const std::vector<MapFeature>& features) {
  std::vector<PlacedFeature> tiles;
  mapFeatureNames_.clear();
  for (const MapFeature& f : features) {
    if (f.Row < 0 || f.Column < 0 || f.Row >= kMaxDrawableSide || f.Column >= kMaxDrawableSide) {
      continue;
    }
    tiles.push_back({-1, static_cast<std::int32_t>(mapFeatureNames_.size()),
                     static_cast<std::int16_t>(f.Row), static_cast<std::int16_t>(f.Column)});
    mapFeatureNames_.push_back(f.Name);
  }
  mapFeatures_.Build(std::move(tiles), Drawable() ? extent_ : MapExtent{});
  update();
}

int MapCanvas::MapFeatureAt(std::int64_t row, std::int64_t col) const {
  // Map features are found on their own tile only, and none is hidden by group.
  const int index = mapFeatures_.At(row, col, [](const PlacedFeature&) { return true; });
  return index < 0 ? -1 : mapFeatures_.Features()[static_cast<std::size_t>(index)].FeatureIndex;
}

// Like RebuildFeatures but checks only the last held feature and leaves footprints as they are, so
// it can run often while features are being appended.
bool MapCanvas::TakeRunFeatures() {
  const MapExtent drawn = Drawable() ? extent_ : MapExtent{};
  const auto taken = placed_.Extend(profile().PlacedFeatures, drawn, kFeaturesPerStep, true);
  if (taken == FeatureBuckets::Extended::No) {
    placed_.Build(profile().PlacedFeatures, drawn);
  }
  update();
  return taken == FeatureBuckets::Extended::Part;
}

void MapCanvas::SetPreview(std::vector<PlacedFeature> features) {
  preview_.Build(std::move(features), Drawable() ? extent_ : MapExtent{});
  update();
}

void MapCanvas::SetPreviewBuckets(FeatureBuckets preview) {
  const MapExtent drawn = Drawable() ? extent_ : MapExtent{};
  preview_ = std::move(preview);
  // A set built for another extent is rebuilt here, so its buckets match the tiles this canvas
  // draws.
  if (preview_.Drawn().Height != drawn.Height || preview_.Drawn().Width != drawn.Width) {
    preview_.Build(std::vector<PlacedFeature>(preview_.Features()), drawn);
  }
  update();
}

int MapCanvas::PreviewFeatureAt(std::int64_t row, std::int64_t col) const {
  return FootprintAt(preview_, row, col);
}

void MapCanvas::SetGroupColours(std::vector<Rgb> colours) {
  groupColours_ = std::move(colours);
  update();
}

// A colour set by SetGroupColours wins; groups beyond that list, and negative ones, fall back to
// GroupColour.
Rgb MapCanvas::ColourOf(std::int32_t group) const {
  return group >= 0 && static_cast<std::size_t>(group) < groupColours_.size()
             ? groupColours_[static_cast<std::size_t>(group)]
             : GroupColour(group);
}

void MapCanvas::SetMask(std::shared_ptr<const GroupMasks> masks) {
  mask_ = std::move(masks);
  update();
}

// The pointer stays valid only while mask_ still holds these masks.
const std::vector<float>* MapCanvas::Mask() const { return mask_ ? &mask_->Shown : nullptr; }

void MapCanvas::SetMapPicture(std::shared_ptr<const MapPictureLayer> picture) {
  mapPicture_ = std::move(picture);
  update();
}

void MapCanvas::SetLayers(const MapLayers& layers) {
  layers_ = layers;
  update();
}

void MapCanvas::SetShownGroups(std::vector<bool> shown) {
  shownGroups_ = std::move(shown);
  update();
}

// Negative groups (the map's own features) and groups beyond the list count as shown; for example,
// with three entries, group 5 is shown.
bool MapCanvas::GroupShown(std::int32_t group) const {
  return group < 0 || group >= static_cast<std::int32_t>(shownGroups_.size()) ||
         shownGroups_[static_cast<std::size_t>(group)];
}

void MapCanvas::SetSelectedGroup(std::int32_t group) {
  selectedGroup_ = group;
  update();
}

// floor rather than truncation keeps points left of or above the map negative: origin x −3,
// position x 2 and scale 4 give −2.5, so column −3 rather than −2.
QPoint MapCanvas::TileAt(QPointF position) const {
  const double col = origin_.x() + position.x() / scale_;
  const double row = origin_.y() + position.y() / scale_;
  return {static_cast<int>(std::floor(col)), static_cast<int>(std::floor(row))};
}

int MapCanvas::FeatureAt(std::int64_t row, std::int64_t col) const {
  return FootprintAt(placed_, row, col);
}

// A feature on the exact tile is taken first; otherwise each tile up to largestFootprint_ − 1 rows
// up and columns left is searched for a feature whose footprint reaches this one. For example, a 3
// × 2 footprint at row 10, column 20 is found from row 11, column 22 with dy 1 and dx 2.
int MapCanvas::FootprintAt(const FeatureBuckets& set, std::int64_t row, std::int64_t col) const {
  const int own =
      set.At(row, col, [this](const PlacedFeature& f) { return GroupShown(f.GroupIndex); });
  if (own >= 0 || largestFootprint_ <= 1) {
    return own;
  }
  // A feature whose own tile lies up or left of this one may reach it.
  for (std::int64_t dy = 0; dy < largestFootprint_; ++dy) {
    for (std::int64_t dx = 0; dx < largestFootprint_; ++dx) {
      const int found = set.At(row - dy, col - dx, [&](const PlacedFeature& f) {
        const FootprintRect r = FootprintOf(f);
        return GroupShown(f.GroupIndex) && dy < r.Rows && dx < r.Columns;
      });
      if (found >= 0) return found;
    }
  }
  return -1;
}

// One tile unless the footprint table has an entry for the feature's group and index; the stored
// pair is (columns, rows).
FootprintRect MapCanvas::FootprintOf(const PlacedFeature& f) const {
  FootprintRect rect{f.TileY, f.TileX, 1, 1};
  if (f.GroupIndex >= 0 && static_cast<std::size_t>(f.GroupIndex) < footprints_.size()) {
    const auto& names = footprints_[static_cast<std::size_t>(f.GroupIndex)];
    if (f.FeatureIndex >= 0 && static_cast<std::size_t>(f.FeatureIndex) < names.size()) {
      rect.Columns = names[static_cast<std::size_t>(f.FeatureIndex)].first;
      rect.Rows = names[static_cast<std::size_t>(f.FeatureIndex)].second;
    }
  }
  return rect;
}

// The table follows the profile's groups and their feature names; with no library it stays empty,
// so every feature is one tile and largestFootprint_ stays 1.
void MapCanvas::RebuildFootprints() {
  footprints_.clear();
  largestFootprint_ = 1;
  const FeatureLibrary* library = document_.Library();
  if (library != nullptr) {
    for (const Group& g : profile().Groups) {
      auto& names = footprints_.emplace_back();
      for (const std::string& name : g.Features) {
        const FootprintRect r =
            IsImplantOrderName(name) ? FootprintRect{} : stmk::FootprintAt(library, name, 0, 0);
        names.emplace_back(r.Columns, r.Rows);
        // The largest side of any footprint bounds both the search in FootprintAt and how far
        // DrawFeatures looks beyond the view.
        largestFootprint_ = std::max({largestFootprint_, r.Columns, r.Rows});
      }
    }
  }
  update();
}

// The least scale is a quarter of the scale that fits the map, or 1/64, whichever is smaller; for
// example, 1000 tiles in 800 pixels give min(0.2, 0.015625), and 100,000 tiles give min(0.002,
// 0.015625) = 0.002.
double MapCanvas::MinScale() const {
  const double side =
      static_cast<double>(std::max({extent_.Height, extent_.Width, std::int64_t{1}}));
  const double fit = std::min(width(), height()) / side;
  return std::min(0.25 * fit, 1.0 / 64.0);
}

// Fits the whole map and centres it: a map 1000 tiles wide and 500 high in an 800 × 600 canvas
// gets scale min(0.8, 1.2) = 0.8 and origin (0, −125), leaving 125 tiles of margin above and
// below.
void MapCanvas::FitToWindow() {
  fitted_ = true;
  // While atFit_ holds, resizeEvent refits; any zoom or pan clears it.
  atFit_ = true;
  if (extent_.Height <= 0 || extent_.Width <= 0) {
    scale_ = 1.0;
    origin_ = {};
  } else {
    const auto rows = static_cast<double>(extent_.Height);
    const auto cols = static_cast<double>(extent_.Width);
    scale_ = std::min(width() / cols, height() / rows);
    // The lower bound keeps later divisions by scale_ finite.
    scale_ = std::clamp(scale_, 1e-9, kMaxScale);
    origin_ =
        QPointF(cols / 2.0 - width() / (2.0 * scale_), rows / 2.0 - height() / (2.0 * scale_));
  }
  update();
  emit ViewChanged();
}

void MapCanvas::ShowOneToOne() {
  const QPointF centre(width() / 2.0, height() / 2.0);
  // Aims for one screen pixel a tile about the canvas's centre, within the limits ZoomAbout
  // applies.
  ZoomAbout(1.0 / scale_, centre);
}

// Keeps the tile under `anchor` in place: at scale 2 and origin (10, 10), anchor (100, 50) is tile
// (60, 35); a factor of 2 gives scale 4 and origin (35, 22.5), and that tile is back under the
// anchor.
void MapCanvas::ZoomAbout(double factor, QPointF anchor) {
  atFit_ = false;
  const double next = std::clamp(scale_ * factor, MinScale(), kMaxScale);
  const QPointF tile = origin_ + anchor / scale_;
  scale_ = next;
  origin_ = tile - anchor / scale_;
  KeepMapInView();
  update();
  emit ViewChanged();
}

void MapCanvas::PanBy(QPointF pixels) {
  atFit_ = false;
  // Dragging right moves the origin left, by the drag's length in tiles.
  origin_ -= pixels / scale_;
  KeepMapInView();
  update();
  emit ViewChanged();
}

void MapCanvas::KeepMapInView() {
  // At least kKeptInView screen pixels of the map (or all of it) stay inside
  // the canvas, so the map cannot be dragged out of sight.
  const auto keep = [&](double origin, double tiles, double pixels) {
    const double margin = std::min(kKeptInView / scale_, tiles);
    return std::clamp(origin, margin - pixels / scale_, tiles - margin);
  };
  if (extent_.Height > 0 && extent_.Width > 0) {
    origin_.setX(keep(origin_.x(), static_cast<double>(extent_.Width), width()));
    origin_.setY(keep(origin_.y(), static_cast<double>(extent_.Height), height()));
  }
}

// The canvas's rectangle in tile units, with x as columns and y as rows.
QRectF MapCanvas::VisibleTiles() const {
  return {origin_, QSizeF(width() / scale_, height() / scale_)};
}

// Takes row then column but returns (x, y) in screen pixels.
QPointF MapCanvas::ToScreen(double row, double col) const {
  return {(col - origin_.x()) * scale_, (row - origin_.y()) * scale_};
}

void MapCanvas::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(kBackground));
  // A map with a side over kMaxDrawableSide is not drawn; only its size and the limit are shown.
  if (!Drawable()) {
    painter.setPen(palette().color(QPalette::BrightText));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                     QString("The map is too large to draw: %1 x %2 tiles (at most %3 a side).")
                         .arg(extent_.Width)
                         .arg(extent_.Height)
                         .arg(kMaxDrawableSide));
    return;
  }
  const QRectF visible = VisibleTiles();
  // Tiles the heightmap does not cover, then the heightmap's shading.
  const QRectF map(0, 0, static_cast<double>(extent_.Width), static_cast<double>(extent_.Height));
  // The whole visible map is first filled with the no-height colour; the terrain or map picture
  // then covers the tiles it has.
  const QRectF bare = map.intersected(visible);
  if (!bare.isEmpty()) {
    painter.fillRect(QRectF(ToScreen(bare.top(), bare.left()), bare.size() * scale_),
                     QColor::fromRgb(kNoHeightColour));
  }
  // A map picture, when its layer is on and one is set, takes the terrain's place.
  if (layers_.MapPicture && mapPicture_) {
    mapPicture_->Draw(painter, origin_, scale_, visible);
  } else {
    terrain_.Draw(painter, QPointF(0, 0), origin_, scale_, visible);
  }
  const PlacementArea& area = profile().Area;
  // The mask is drawn only if it was built for an area of the current size, and it is placed at
  // the area's offset.
  if (layers_.Mask && mask_ && mask_->ShownPicture && mask_->Area.Height == area.Height &&
      mask_->Area.Width == area.Width) {
    // The mask alone is drawn translucent; opacity goes back to full before the features.
    painter.setOpacity(std::clamp(layers_.MaskOpacity, 0.0, 1.0));
    mask_->ShownPicture->Draw(painter, QPointF(area.OffsetLeft, area.OffsetTop), origin_, scale_,
                              visible);
    painter.setOpacity(1.0);
  }
  if (layers_.MapFeatures) {
    DrawFeatures(painter, visible, mapFeatures_, Marker::Map);
  }
  if (layers_.Features) {
    DrawFeatures(painter, visible, placed_, Marker::Solid);
  }
  if (layers_.Preview) {
    DrawFeatures(painter, visible, preview_, Marker::Hollow);
  }
  // Antialiasing is turned on only after the tile-aligned layers, so features and fills stay sharp
  // while lines, circles and text are smooth.
  painter.setRenderHint(QPainter::Antialiasing);
  if (layers_.Circles) {
    DrawCircles(painter);
  }
  if (layers_.Area) {
    DrawArea(painter);
  }
  if (layers_.Locations) {
    DrawLocations(painter);
  }
  // A coverage picture left unfinished asks for another paint through a zero-delay timer; the flag
  // is cleared first, so each paint queues at most one.
  if (sharesLeft_) {
    sharesLeft_ = false;
    QTimer::singleShot(0, this, [this] { update(); });
  }
}

// Three ways by zoom: below one pixel a tile, summed coverage; from one to three, tiles filled
// pixel by pixel; from three up, a square or outline for each feature.
void MapCanvas::DrawFeatures(QPainter& painter, const QRectF& visible, const FeatureBuckets& set,
                             Marker marker) const {
  if (set.Empty()) {
    return;
  }
  if (scale_ < 1.0) {
    DrawFeatureShares(painter, set, marker);
    return;
  }
  // Every shown feature in the visible buckets: draw(feature, its screen corner).
  // A footprint reaches right and down from its feature's tile.
  const double reach = marker == Marker::Map ? 0.0 : largestFootprint_ - 1.0;
  const auto forEachShown = [&](auto&& draw) {
    set.ForEachIn(visible.adjusted(-reach, -reach, 0, 0), [&](const PlacedFeature& f) {
      if (marker == Marker::Map || GroupShown(f.GroupIndex)) {
        draw(f, ToScreen(f.TileY, f.TileX));
      }
    });
  };
  const auto colourOf = [&](const PlacedFeature& f) {
    return marker == Marker::Map ? kMapFeatureColour : ColourOf(f.GroupIndex);
  };
  if (scale_ >= 3.0) {
    // Large tiles: each feature a square a little inside its tile; a
    // preview's feature only its outline.
    const double inset = scale_ >= 8.0 ? scale_ * 0.15 : 0.0;
    const double pen = std::max(1.0, scale_ / 8.0);
    forEachShown([&](const PlacedFeature& f, QPointF p) {
      const FootprintRect cells = marker == Marker::Map ? FootprintRect{} : FootprintOf(f);
      const QRectF square(p.x() + inset, p.y() + inset, scale_ * cells.Columns - 2 * inset,
                          scale_ * cells.Rows - 2 * inset);
      if (marker == Marker::Solid) {
        painter.fillRect(square, ToColor(colourOf(f)));
      } else if (marker == Marker::Map) {
        // A dark edge keeps it apart from the shading and the groups.
        painter.fillRect(square, ToColor(colourOf(f)));
        painter.setPen(QPen(QColor(20, 20, 20), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
      } else {
        painter.setPen(QPen(ToColor(colourOf(f)), pen));
        painter.setBrush(Qt::NoBrush);
        // The outline is pulled in by half the pen, so its stroke stays inside the square.
        painter.drawRect(square.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
      }
    });
    return;
  }
  // Small tiles, below a marker's size: each feature fills the pixels of its
  // own tile and no more, so the share of coloured pixels is the share of
  // tiles holding a feature; a preview's at half strength, as zoomed out.
  // Into a picture of the canvas, drawn at once.
  QImage& tiles = Scratch();
  // Pixel edges come from flooring: at scale 1.5, a tile starting at x 3.0 fills pixel 3 only, and
  // the next, starting at 4.5, fills pixels 4 and 5.
  const int w = tiles.width();
  const int h = tiles.height();
  forEachShown([&](const PlacedFeature& f, QPointF p) {
    const FootprintRect cells = marker == Marker::Map ? FootprintRect{} : FootprintOf(f);
    const int x0 = std::max(static_cast<int>(std::floor(p.x())), 0);
    const int y0 = std::max(static_cast<int>(std::floor(p.y())), 0);
    const int x1 = std::min(static_cast<int>(std::floor(p.x() + scale_ * cells.Columns)), w);
    const int y1 = std::min(static_cast<int>(std::floor(p.y() + scale_ * cells.Rows)), h);
    QRgb colour = static_cast<QRgb>(colourOf(f));
    if (marker == Marker::Hollow) {
      // The scratch image is premultiplied, so the preview's colour is premultiplied by its alpha
      // before it is written.
      colour = qPremultiply(qRgba(qRed(colour), qGreen(colour), qBlue(colour),
                                  static_cast<int>(std::lround(255 * kPreviewOpacity))));
    }
    for (int y = y0; y < y1; ++y) {
      auto* line = reinterpret_cast<QRgb*>(tiles.scanLine(y));
      // When a footprint ends left of the canvas, x1 falls below the clamped x0 and the range is
      // empty.
      std::fill(line + x0, line + std::max(x0, x1), colour);
    }
  });
  painter.drawImage(0, 0, tiles);
}

// One buffer of the canvas's size, reallocated only when the size changes and cleared on every
// call; each marker's pass draws it before the next pass clears it.
QImage& MapCanvas::Scratch() const {
  if (scratch_.size() != size()) {
    scratch_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  }
  scratch_.fill(Qt::transparent);
  return scratch_;
}

// Each screen pixel keeps a count of its features and the sum of their colours; only pixels that
// gain features in this paint are redrawn, so a picture can be built over several paints.
void MapCanvas::DrawFeatureShares(QPainter& painter, const FeatureBuckets& set,
                                  Marker marker) const {
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0) {
    return;
  }
  SharePicture& picture = sharePictures_[static_cast<std::size_t>(marker)];
  const std::vector<PlacedFeature>& features = set.Features();
  // A picture made for this view and these features is only added to.
  const bool kept = picture.Generation == set.Generation() && picture.Origin == origin_ &&
                    picture.Scale == scale_ && picture.Size == size() &&
                    picture.Counted <= features.size() &&
                    (marker == Marker::Map ||
                     (picture.Shown == shownGroups_ && picture.Colours == groupColours_));
  const auto pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (!kept) {
    picture.Generation = set.Generation();
    picture.Limit = features.size();
    picture.Bucket = 0;
    picture.Entry = 0;
    picture.Walked = false;
    picture.Counted = 0;
    picture.Origin = origin_;
    picture.Scale = scale_;
    picture.Size = size();
    picture.Shown = shownGroups_;
    picture.Colours = groupColours_;
    picture.Sums.assign(pixels, ShareSum{});
    if (picture.Picture.size() != size()) {
      picture.Picture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    }
    picture.Picture.fill(Qt::transparent);
  }
  if (shareMarked_.size() != pixels) {
    // shareMarked_ marks pixels already listed in shareTouched_; the loop below clears each mark
    // it used, so the whole buffer is zero again between paints without a full clear.
    shareMarked_.assign(pixels, 0);
  }
  // Per screen pixel the number of features and the sum of their colours;
  // the pixels the new features fall on are drawn again.
  shareTouched_.clear();
  const auto add = [&](const PlacedFeature& f) {
    if (marker != Marker::Map && !GroupShown(f.GroupIndex)) {
      return;
    }
    // A feature counts at the pixel holding its tile's centre; footprints are not spread here.
    const QPointF p = ToScreen(f.TileY + 0.5, f.TileX + 0.5);
    const int x = static_cast<int>(std::floor(p.x()));
    const int y = static_cast<int>(std::floor(p.y()));
    if (x < 0 || y < 0 || x >= w || y >= h) {
      return;
    }
    const std::size_t at =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    if (shareMarked_[at] == 0) {
      shareMarked_[at] = 1;
      shareTouched_.push_back(static_cast<std::uint32_t>(at));
    }
    const auto colour =
        static_cast<QRgb>(marker == Marker::Map ? kMapFeatureColour : ColourOf(f.GroupIndex));
    ShareSum& sum = picture.Sums[at];
    ++sum.Count;
    sum.R += static_cast<std::uint32_t>(qRed(colour));
    sum.G += static_cast<std::uint32_t>(qGreen(colour));
    sum.B += static_cast<std::uint32_t>(qBlue(colour));
  };
  // At most kFeaturesPerStep a paint: first the features of the visible
  // buckets that were there when the picture was begun, then those appended
  // since, wherever they lie; another paint goes on where this one stopped.
  std::size_t budget = kFeaturesPerStep;
  // First the features that existed when the picture began (up to Limit) are walked through the
  // visible buckets, resuming from Bucket and Entry; what they used comes off the budget.
  if (!picture.Walked) {
    const std::size_t before = budget;
    std::size_t visited = 0;
    picture.Walked = set.WalkIn(VisibleTiles(), picture.Limit, picture.Bucket, picture.Entry,
                                budget, [&](const PlacedFeature& f) {
                                  add(f);
                                  ++visited;
                                });
    // For example, with 300 features visited, the budget left for appended features is
    // kFeaturesPerStep − 300.
    budget = before - std::min(before, visited);
    if (picture.Walked) {
      picture.Counted = picture.Limit;
    }
  }
  if (picture.Walked) {
    // Appended features are taken in list order, not through buckets, so each is checked against
    // the extent before it is counted; add then drops those off screen.
    const MapExtent drawn = set.Drawn();
    const std::size_t end = std::min(features.size(), picture.Counted + budget);
    for (std::size_t i = picture.Counted; i < end; ++i) {
      const PlacedFeature& f = features[i];
      if (f.TileY >= 0 && f.TileX >= 0 && f.TileY < drawn.Height && f.TileX < drawn.Width) {
        add(f);
      }
    }
    picture.Counted = end;
  }
  if (!picture.Walked || picture.Counted < features.size()) {
    sharesLeft_ = true;  // the rest in the next paint
  }
  // A pixel covers 1/scale² tiles; its features' share of them sets how much
  // of their colour covers the map (a preview's at half strength).
  const double tilesPerPixel = 1.0 / (scale_ * scale_);
  const double strength = marker == Marker::Hollow ? kPreviewOpacity : 1.0;
  auto* bits = reinterpret_cast<QRgb*>(picture.Picture.bits());
  const auto stride = static_cast<std::size_t>(picture.Picture.bytesPerLine() / 4);
  for (const std::uint32_t at : shareTouched_) {
    shareMarked_[at] = 0;
    const ShareSum& sum = picture.Sums[at];
    const double share = std::min(1.0, sum.Count / tilesPerPixel) * strength;
    // Alpha is at least 1, so a pixel with any feature is never written fully transparent.
    const auto alpha = static_cast<std::uint32_t>(std::max(1.0, share * 255.0 + 0.5));
    const auto mean = [&](std::uint32_t total) {
      // The mean colour, premultiplied by alpha, rounded.
      const std::uint64_t count = sum.Count;
      return static_cast<int>((std::uint64_t{total} * alpha + count * 255 / 2) / (count * 255));
    };
    const std::size_t x = at % static_cast<std::size_t>(w);
    const std::size_t y = at / static_cast<std::size_t>(w);
    bits[y * stride + x] = qRgba(mean(sum.R), mean(sum.G), mean(sum.B), static_cast<int>(alpha));
  }
  painter.drawImage(0, 0, picture.Picture);
}

// The dotted line runs from the area's first tile corner to the corner past its last tile, grown
// by half a pixel so it lies just outside the area.
void MapCanvas::DrawArea(QPainter& painter) const {
  const PlacementArea& area = profile().Area;
  const QPointF a = ToScreen(area.OffsetTop, area.OffsetLeft);
  const QPointF b = ToScreen(static_cast<double>(area.OffsetTop) + area.Height,
                             static_cast<double>(area.OffsetLeft) + area.Width);
  QPen pen(ToColor(kAreaColour), 1, Qt::DotLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(a, b).adjusted(-0.5, -0.5, 0.5, 0.5));
}

namespace {

/// A location's source point in map tiles (row, column), at the centre of
/// the tile that the engine measures from.
QPointF LocationTile(const Profile& profile, const Location& location) {
  // LocationPoint's coordinates are scaled by 1/16 and shifted by the area's offset; for example,
  // X 40 gives column 2.5 + OffsetLeft + 0.5.
  const PixelPoint point = LocationPoint(profile, location);
  return {static_cast<double>(point.Y) / 16.0 + profile.Area.OffsetTop + 0.5,
          static_cast<double>(point.X) / 16.0 + profile.Area.OffsetLeft + 0.5};
}

}  // namespace

void MapCanvas::DrawLocations(QPainter& painter) const {
  painter.setFont(font());
  for (std::size_t k = 0; k < profile().Locations.size(); ++k) {
    const QPointF point = LocationTile(profile(), profile().Locations[k]);
    // LocationTile puts the row in x and the column in y, which is the order ToScreen takes.
    const QPointF s = ToScreen(point.x(), point.y());
    painter.setPen(QPen(ToColor(kLocationRingColour), 1));
    painter.setBrush(ToColor(kLocationColour));
    // Markers keep the same pixel size at every zoom; each label is the location's index.
    painter.drawEllipse(s, 4.5, 4.5);
    painter.setBrush(Qt::NoBrush);
    const QString label = QString::number(static_cast<qulonglong>(k));
    const QPointF at = s + QPointF(6, -6);
    QPainterPath path;
    // The label's outline is drawn with a wide black pen before the white text, so it reads on
    // light and dark ground.
    path.addText(at, font(), label);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawPath(path);
    painter.setPen(Qt::white);
    painter.drawText(at, label);
  }
}

bool MapCanvas::CircleCrossesView(QPointF centre, double radius) const {
  // The view grown by the pen's width; the circle's line shows only where it
  // passes between the view's nearest and farthest points from the centre.
  const QRectF view = QRectF(rect()).adjusted(-2, -2, 2, 2);
  // The nearest point of the grown view to the centre, found by clamping, and the farthest corner:
  // for a centre at (0, 0) on an 800 × 600 canvas these are 0 and about 1002.8, so a radius of
  // 1500 lies wholly around the view and is skipped.
  const double nx = std::clamp(centre.x(), view.left(), view.right()) - centre.x();
  const double ny = std::clamp(centre.y(), view.top(), view.bottom()) - centre.y();
  const double fx =
      std::max(std::abs(view.left() - centre.x()), std::abs(view.right() - centre.x()));
  const double fy =
      std::max(std::abs(view.top() - centre.y()), std::abs(view.bottom() - centre.y()));
  const double nearest = std::hypot(nx, ny);
  const double farthest = std::hypot(fx, fy);
  return radius >= nearest && radius <= farthest;
}

void MapCanvas::DrawCircles(QPainter& painter) const {
  if (selectedGroup_ < 0 || selectedGroup_ >= profile().GroupCount()) {
    return;
  }
  const Group& group = profile().Groups[static_cast<std::size_t>(selectedGroup_)];
  painter.setBrush(Qt::NoBrush);
  const auto circle = [&](QPointF centre, double pixels, const QColor& colour, Qt::PenStyle style) {
    if (pixels <= 0) {
      return;
    }
    // Distances are scaled by 1/16 to tiles, as location points are, then by scale_ to pixels.
    const double radius = pixels / 16.0 * scale_;
    if (!CircleCrossesView(centre, radius)) {
      return;  // at high zoom most circles lie wholly around or beside the view
    }
    painter.setPen(QPen(colour, 1.5, style));
    painter.drawEllipse(centre, radius, radius);
  };
  const QColor minColour = ToColor(kCircleMinColour);
  const QColor maxColour = ToColor(kCircleMaxColour);
  // Bounded by both lists, so a group with fewer or more restrictions than there are locations
  // stays in range.
  for (std::size_t k = 0; k < profile().Locations.size() && k < group.RestLocation.size(); ++k) {
    const DistanceRestriction& r = group.RestLocation[k];
    const QPointF point = LocationTile(profile(), profile().Locations[k]);
    const QPointF centre = ToScreen(point.x(), point.y());
    if (r.UseDistMin == 1) {
      circle(centre, r.DistMin, minColour, Qt::SolidLine);
      if (r.DistMinFadeInset > 0) {
        // The dashed minimum circle lies outside the solid one by the fade inset; the dashed
        // maximum circle lies inside its solid one.
        circle(centre, static_cast<double>(r.DistMin) + r.DistMinFadeInset, minColour,
               Qt::DashLine);
      }
    }
    if (r.UseDistMax == 1) {
      circle(centre, r.DistMax, maxColour, Qt::SolidLine);
      if (r.DistMaxFadeInset > 0) {
        circle(centre, static_cast<double>(r.DistMax) - r.DistMaxFadeInset, maxColour,
               Qt::DashLine);
      }
    }
  }
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
  // One notch reports 120; finer wheels give fractions of a step, which pow turns into smaller
  // zooms about the cursor.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0.0) {
    ZoomAbout(std::pow(kWheelStep, steps), event->position());
  }
  event->accept();
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
  }
  // Any button takes keyboard focus, so zoom keys work after a click.
  setFocus();
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (dragFrom_) {
    // Pans by the movement since the last event, then takes this position as the next start.
    PanBy(event->position() - *dragFrom_);
    dragFrom_ = event->position();
  }
  const QPoint tile = TileAt(event->position());
  emit HoveredTile(tile.y(), tile.x());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    dragFrom_.reset();
    unsetCursor();
  }
}

void MapCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Refits only while the view has not been zoomed or panned since the last fit; otherwise the
  // origin stays and the canvas shows more or less of the map.
  if (atFit_) {
    FitToWindow();
  }
}

void MapCanvas::keyPressEvent(QKeyEvent* event) {
  const QPointF centre(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      // A key press zooms by two wheel notches about the canvas's centre.
      ZoomAbout(kWheelStep * kWheelStep, centre);
      break;
    case Qt::Key_Minus:
      ZoomAbout(1.0 / (kWheelStep * kWheelStep), centre);
      break;
    default:
      QWidget::keyPressEvent(event);
  }
}

}  // namespace stmk
