#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <vector>

class QPainter;

namespace stmk {

/// A picture with one pixel per map tile (or per square of tiles on a map
/// too large for that) and its halved copies, down to a level whose longer
/// side is at most kSmallestSide. A view draws from the
/// level that has about one pixel per screen pixel, and only the part that
/// is visible, so drawing costs the same at every zoom and on every map size.
class ImagePyramid {
 public:
  static constexpr int kSmallestSide = 256;

  ImagePyramid() = default;
  /// Takes level 0 (ARGB32 or RGB32), one pixel a square of `tilesPerPixel`
  /// tiles a side, and builds the smaller levels.
  explicit ImagePyramid(QImage base, int tilesPerPixel = 1);

  [[nodiscard]] bool IsEmpty() const { return levels_.empty(); }
  [[nodiscard]] int LevelCount() const { return static_cast<int>(levels_.size()); }
  [[nodiscard]] const QImage& Level(int k) const { return levels_[static_cast<std::size_t>(k)]; }
  /// Tiles a side of the square one level-0 pixel shows.
  [[nodiscard]] int TilesPerPixel() const { return tilesPerPixel_; }
  /// The level to draw at `scale` screen pixels a tile.
  [[nodiscard]] int LevelFor(double scale) const;

  /// Draws the tiles of `tiles` (level-0 pixels, clipped to the picture)
  /// with the picture's top-left tile at `origin` in tile units, where the
  /// screen shows tile `viewOrigin` at its top-left and `scale` pixels a tile.
  void Draw(QPainter& painter, QPointF origin, QPointF viewOrigin, double scale,
            QRectF visibleTiles) const;

  /// Half the size, each pixel the mean of the 2 × 2 pixels it covers.
  static QImage Halve(const QImage& image);

 private:
  std::vector<QImage> levels_;
  int tilesPerPixel_ = 1;
};

}  // namespace stmk
