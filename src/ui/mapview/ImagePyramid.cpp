/*
 * Builds a chain of images, each half the size of the one before, from a base image in which one
 * pixel covers tilesPerPixel tiles. Draw paints the visible part from the coarsest level that
 * still gives at least one level pixel per screen pixel. The constructor builds every level at
 * once. LevelFor turns a view scale into a level, and Draw maps the visible tiles to source pixels
 * of that level and to a target rectangle in view pixels.
 */
#include "ui/mapview/ImagePyramid.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>

namespace stmk {

ImagePyramid::ImagePyramid(QImage base, int tilesPerPixel)
    : tilesPerPixel_(std::max(tilesPerPixel, 1)) {
  if (base.isNull()) {
    return;
  }
  levels_.push_back(std::move(base));
  // The image is halved until its longer side is no more than kSmallestSide.
  while (std::max(levels_.back().width(), levels_.back().height()) > kSmallestSide) {
    levels_.push_back(Halve(levels_.back()));
  }
}

int ImagePyramid::LevelFor(double scale) const {
  // With scale 0.1 view pixels per tile and 2 tiles per pixel, pixelScale is 0.2. log2(5) is about
  // 2.32, which floors to level 2, and 0.2 × 4 = 0.8 ≤ 1.
  const double pixelScale = scale * tilesPerPixel_;
  if (levels_.empty() || pixelScale >= 1.0) {
    return 0;
  }
  const int level = static_cast<int>(std::floor(std::log2(1.0 / pixelScale)));
  return std::clamp(level, 0, LevelCount() - 1);
}

void ImagePyramid::Draw(QPainter& painter, QPointF origin, QPointF viewOrigin, double scale,
                        QRectF visibleTiles) const {
  if (levels_.empty()) {
    return;
  }
  // The base image's extent in tiles, so drawing stays inside the map.
  const QRectF own(origin, QSizeF(static_cast<double>(levels_[0].width()) * tilesPerPixel_,
                                  static_cast<double>(levels_[0].height()) * tilesPerPixel_));
  const QRectF tiles = visibleTiles.intersected(own);
  if (tiles.isEmpty()) {
    return;
  }
  const int level = LevelFor(scale);
  const QImage& image = levels_[static_cast<std::size_t>(level)];
  // The number of tiles one pixel of this level covers: 2 tiles per pixel at level 2 gives 8.
  const double step = static_cast<double>(tilesPerPixel_) * static_cast<double>(1 << level);
  // Whole level pixels, so that neighbouring draws line up.
  const QRectF local = tiles.translated(-origin);
  // Flooring the left and top and ceiling the right and bottom widen the source to whole pixels.
  // The right and bottom are capped at the image size.
  const double left = std::floor(local.left() / step);
  const double top = std::floor(local.top() / step);
  const double right =
      std::min(std::ceil(local.right() / step), static_cast<double>(image.width()));
  const double bottom =
      std::min(std::ceil(local.bottom() / step), static_cast<double>(image.height()));
  const QRectF source(left, top, right - left, bottom - top);
  // Each edge is moved back to tile coordinates, then made relative to the view origin and scaled
  // into view pixels.
  const QRectF target((origin.x() + left * step - viewOrigin.x()) * scale,
                      (origin.y() + top * step - viewOrigin.y()) * scale,
                      source.width() * step * scale, source.height() * step * scale);
  painter.drawImage(target, image, source);
}

QImage ImagePyramid::Halve(const QImage& image) {
  // Rounding up keeps an odd last column or row: a width of 5 halves to 3.
  const int w = (image.width() + 1) / 2;
  const int h = (image.height() + 1) / 2;
  QImage half(w, h, image.format());
  const int lastRow = image.height() - 1;
  const int lastCol = image.width() - 1;
  for (int y = 0; y < h; ++y) {
    // Each scan line is read as QRgb values, so the image must have 32 bits per pixel. On an odd
    // height, the last row is paired with itself.
    const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y, lastRow)));
    const auto* b =
        reinterpret_cast<const QRgb*>(image.constScanLine(std::min(2 * y + 1, lastRow)));
    auto* out = reinterpret_cast<QRgb*>(half.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int c0 = 2 * x;
      // On an odd width, the last column is paired with itself.
      const int c1 = std::min(2 * x + 1, lastCol);
      const std::array<QRgb, 4> p = {a[c0], a[c1], b[c0], b[c1]};
      std::array<unsigned, 4> sum = {0, 0, 0, 0};
      for (const QRgb v : p) {
        sum[0] += static_cast<unsigned>(qAlpha(v));
        sum[1] += static_cast<unsigned>(qRed(v));
        sum[2] += static_cast<unsigned>(qGreen(v));
        sum[3] += static_cast<unsigned>(qBlue(v));
      }
      // Adding 2 rounds each channel's average to the nearest value: a sum of 6 gives 8 / 4 = 2.
      out[x] = qRgba(static_cast<int>((sum[1] + 2) / 4), static_cast<int>((sum[2] + 2) / 4),
                     static_cast<int>((sum[3] + 2) / 4), static_cast<int>((sum[0] + 2) / 4));
    }
  }
  return half;
}

}  // namespace stmk
