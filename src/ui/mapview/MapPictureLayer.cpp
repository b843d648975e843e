/*
 * Turns a TNT map's picture into something the map view can draw at any zoom, holding a shared
 * pointer to the picture and a copy of its palette. Build runs once, typically off the window
 * thread, and fills per-look slot tables, kept means at 4, 2 and 1 pixels a tile, and a pyramid
 * whose level 0 is each tile's 1-pixel mean. Draw then picks a pixels-a-tile size with DrawnScale
 * and either draws the pyramid or caches a DrawTiles image of the visible tiles plus a margin in
 * the mutable shown_ fields. It reuses that image while the size stays the same and the view stays
 * inside it.
 */
#include "ui/mapview/MapPictureLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace stmk {

std::shared_ptr<MapPictureLayer> MapPictureLayer::Build(std::shared_ptr<const TntPicture> picture,
                                                        const PaletteColours& palette,
                                                        const std::atomic<bool>& cancelled) {
  if (!picture || picture->Empty()) {
    return nullptr;
  }
  std::shared_ptr<MapPictureLayer> layer(new MapPictureLayer());
  layer->picture_ = std::move(picture);
  layer->palette_ = palette;
  const TntPicture& p = *layer->picture_;
  // Four quarters per tile graphic, plus one slot for the error look, give the size of both slot
  // tables.
  const std::size_t bases = p.TileGraphics.size() * 4 + 1;  // the error look last
  layer->plainSlots_.assign(bases, kNoSlot);
  layer->voidSlots_.assign(bases, kNoSlot);
  QImage base(p.Width, p.Height, QImage::Format_RGB32);
  if (base.isNull()) {
    return nullptr;
  }
  // Each look that occurs gets its means once; the tile's mean colour is
  // the last of them.
  CellPixels pixels{};
  for (std::int32_t row = 0; row < p.Height; ++row) {
    // Cancellation is checked once per row, so a cancelled build stops within one row of cells.
    if (cancelled) {
      return nullptr;
    }
    auto* line = reinterpret_cast<QRgb*>(base.scanLine(row));
    for (std::int32_t col = 0; col < p.Width; ++col) {
      const CellLook look = LookOf(p, row, col);
      std::vector<std::uint32_t>& table =
          (look & kVoidLookBit) != 0 ? layer->voidSlots_ : layer->plainSlots_;
      std::uint32_t& slot = table[look & ~kVoidLookBit];
      if (slot == kNoSlot) {
        // Slots are numbered in order of first occurrence, so slot n's means start at keptMeans_[n
        // * kMeanPixels].
        slot = static_cast<std::uint32_t>(layer->keptMeans_.size() / kMeanPixels);
        LookPixels(p, palette, look, pixels);
        layer->keptMeans_.resize(layer->keptMeans_.size() + kMeanPixels);
        std::uint32_t* kept = layer->keptMeans_.data() + std::size_t{slot} * kMeanPixels;
        // The 21 kept pixels are laid out as 16 at 4×4, then 4 at 2×2 from offset 16, then the
        // single mean at offset 20, which becomes the base pixel below.
        DrawCell(pixels, 4, kept, 4);
        DrawCell(pixels, 2, kept + 16, 2);
        DrawCell(pixels, 1, kept + 20, 1);
      }
      line[col] = layer->keptMeans_[std::size_t{slot} * kMeanPixels + 20];
    }
  }
  layer->keptMeans_.shrink_to_fit();
  layer->means_ = ImagePyramid(std::move(base));
  return layer;
}

std::uint32_t MapPictureLayer::SlotOf(CellLook look) const {
  const std::vector<std::uint32_t>& table = (look & kVoidLookBit) != 0 ? voidSlots_ : plainSlots_;
  const std::size_t base = look & ~kVoidLookBit;
  return base < table.size() ? table[base] : kNoSlot;
}

std::int32_t MapPictureLayer::DrawnScale(double scale) {
  // The negated test also sends NaN to the pyramid.
  if (!(scale >= 2.0)) {
    return 0;
  }
  // The size doubles while the next power of two still fits the scale: a scale of 5 gives 2, then
  // 4, and stops because 8 > 5.
  std::int32_t k = 2;
  while (k < kCellPixels && 2.0 * k <= scale) {
    k *= 2;
  }
  return k;
}

QImage MapPictureLayer::DrawTiles(const QRect& tiles, std::int32_t pixelsPerTile) const {
  const std::int32_t k = pixelsPerTile;
  QImage image(tiles.width() * k, tiles.height() * k, QImage::Format_RGB32);
  if (image.isNull()) {
    return image;
  }
  // The stride is in pixels, not bytes, because each RGB32 pixel is one 32-bit word.
  const std::ptrdiff_t stride = image.bytesPerLine() / 4;
  auto* bits = reinterpret_cast<std::uint32_t*>(image.bits());
  if (k >= 8) {
    DrawTntPicture(*picture_, palette_, k, tiles.top(), tiles.left(), tiles.height(), tiles.width(),
                   0xFF000000U, bits, stride);
    return image;
  }
  // Sizes 4 and 2 read the kept means at their offsets in the slot, 0 and 16.
  const std::size_t offset = k == 4 ? 0 : 16;
  for (std::int32_t r = 0; r < tiles.height(); ++r) {
    for (std::int32_t c = 0; c < tiles.width(); ++c) {
      const std::uint32_t slot = SlotOf(LookOf(*picture_, tiles.top() + r, tiles.left() + c));
      std::uint32_t* target = bits + std::ptrdiff_t{r} * k * stride + std::ptrdiff_t{c} * k;
      if (slot == kNoSlot) {
        continue;  // every look on the map has its slot
      }
      const std::uint32_t* kept = keptMeans_.data() + std::size_t{slot} * kMeanPixels + offset;
      // Each of the k rows of a cell's kept block is copied onto its own image line.
      for (std::int32_t y = 0; y < k; ++y) {
        std::copy(kept + std::ptrdiff_t{y} * k, kept + std::ptrdiff_t{y + 1} * k,
                  target + std::ptrdiff_t{y} * stride);
      }
    }
  }
  return image;
}

void MapPictureLayer::Draw(QPainter& painter, QPointF viewOrigin, double scale,
                           QRectF visibleTiles) const {
  const std::int32_t k = DrawnScale(scale);
  if (k == 0) {
    means_.Draw(painter, QPointF(0, 0), viewOrigin, scale, visibleTiles);
    return;
  }
  const QRect map(0, 0, picture_->Width, picture_->Height);
  const auto left = static_cast<int>(std::floor(std::max(visibleTiles.left(), 0.0)));
  const auto top = static_cast<int>(std::floor(std::max(visibleTiles.top(), 0.0)));
  const auto right = static_cast<int>(
      std::ceil(std::min(visibleTiles.right(), static_cast<double>(picture_->Width))));
  const auto bottom = static_cast<int>(
      std::ceil(std::min(visibleTiles.bottom(), static_cast<double>(picture_->Height))));
  if (right <= left || bottom <= top) {
    return;
  }
  const QRect need(left, top, right - left, bottom - top);
  // The cached image is redrawn only when the size changes or the needed tiles leave it.
  if (shownScale_ != k || !shownTiles_.contains(need)) {
    // A margin of an eighth of the view each way: small pans draw nothing new.
    const int mx = std::max(2, need.width() / 8);
    const int my = std::max(2, need.height() / 8);
    shownTiles_ = need.adjusted(-mx, -my, mx, my).intersected(map);
    shown_ = DrawTiles(shownTiles_, k);
    // A failed image leaves shownScale_ at 0, so the next paint tries to draw it again.
    shownScale_ = shown_.isNull() ? 0 : k;
    if (shown_.isNull()) {
      return;
    }
  }
  // The source is in cached-image pixels, k per tile from shownTiles_'s corner; the target is in
  // screen pixels, scale per tile from the view origin.
  const QRect source((need.left() - shownTiles_.left()) * k, (need.top() - shownTiles_.top()) * k,
                     need.width() * k, need.height() * k);
  const QRectF target((need.left() - viewOrigin.x()) * scale, (need.top() - viewOrigin.y()) * scale,
                      need.width() * scale, need.height() * scale);
  painter.drawImage(target, shown_, source);
}

std::size_t MapPictureLayer::HeldBytes() const {
  // Capacities are counted rather than sizes, because capacity is what the vectors hold.
  std::size_t bytes = keptMeans_.capacity() * sizeof(std::uint32_t) +
                      (plainSlots_.capacity() + voidSlots_.capacity()) * sizeof(std::uint32_t) +
                      static_cast<std::size_t>(shown_.sizeInBytes());
  for (int level = 0; level < means_.LevelCount(); ++level) {
    bytes += static_cast<std::size_t>(means_.Level(level).sizeInBytes());
  }
  if (picture_) {
    bytes += picture_->MapData.capacity() * sizeof(std::uint16_t) + picture_->Void.capacity();
  }
  return bytes;
}

}  // namespace stmk
