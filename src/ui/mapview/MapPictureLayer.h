#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mapfiles/Palette.h"
#include "mapfiles/TntPicture.h"
#include "ui/mapview/ImagePyramid.h"

class QPainter;

namespace stmk {

/// A TNT map's own picture as the map view draws it, never whole at full
/// size: a screen's worth of it is drawn from the tile graphics for the part
/// that is visible, and the zoomed-out levels come from a pyramid of one
/// mean colour per tile.
///
/// Zoomed in to 2 screen pixels a tile or more, the visible tiles (and a
/// margin around them, so that a small pan draws nothing new) are drawn at
/// the power of two pixels a tile at or below the zoom, 2 to 16, and scaled
/// the rest of the way by the painter: 16 and 8 straight from the tile
/// graphics (the core's DrawTntPicture), 4 and 2 from means kept per look of
/// a tile (a quarter of a graphic, hatched or not). Below 2 the pyramid is
/// drawn, whose level 0 is the picture at 1 pixel a tile. Every level is the
/// core's rule: the mean of the map pixels a picture pixel covers.
class MapPictureLayer {
 public:
  /// Builds the pyramid and the kept means; null when cancelled or when the
  /// picture is empty.
  static std::shared_ptr<MapPictureLayer> Build(std::shared_ptr<const TntPicture> picture,
                                                const PaletteColours& palette,
                                                const std::atomic<bool>& cancelled);

  [[nodiscard]] const TntPicture& Picture() const { return *picture_; }
  [[nodiscard]] const PaletteColours& Palette() const { return palette_; }
  [[nodiscard]] const ImagePyramid& Means() const { return means_; }

  /// Draws the picture where the screen shows tile `viewOrigin` at its
  /// top-left and `scale` pixels a tile; `visibleTiles` is the part of the
  /// map on the screen.
  void Draw(QPainter& painter, QPointF viewOrigin, double scale, QRectF visibleTiles) const;

  /// Pixels a tile of the picture drawn for `scale` screen pixels a tile
  /// (0: the pyramid is drawn).
  static std::int32_t DrawnScale(double scale);
  /// Bytes held beside the TNT's own tile graphics: the pyramid, the kept
  /// means, the picture of the visible part, MapData and the void cells.
  [[nodiscard]] std::size_t HeldBytes() const;

 private:
  MapPictureLayer() = default;

  /// The kept means of a look at 4, 2 and 1 pixels a tile: 16 + 4 + 1.
  static constexpr std::size_t kMeanPixels = 21;
  /// The slot of a look's means, or kNoSlot.
  static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFU;
  [[nodiscard]] std::uint32_t SlotOf(CellLook look) const;
  /// The tiles of `tiles` at `pixelsPerTile` into an image.
  [[nodiscard]] QImage DrawTiles(const QRect& tiles, std::int32_t pixelsPerTile) const;

  std::shared_ptr<const TntPicture> picture_;
  PaletteColours palette_{};
  /// Slot of each look by its base (graphic × 4 + quarter, then the error
  /// look), plain and hatched.
  std::vector<std::uint32_t> plainSlots_;
  std::vector<std::uint32_t> voidSlots_;
  std::vector<std::uint32_t> keptMeans_;  ///< kMeanPixels a slot
  ImagePyramid means_;

  /// The last drawn part of the map, its tiles and its pixels a tile.
  mutable QImage shown_;
  mutable QRect shownTiles_;
  mutable std::int32_t shownScale_ = 0;
};

}  // namespace stmk
