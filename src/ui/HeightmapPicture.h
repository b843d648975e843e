#pragma once

#include <QFrame>
#include <QImage>
#include <QWidget>
#include <optional>

#include "mapfiles/HeightmapPreview.h"

namespace stmk {

/// The red dotted one-pixel area rectangle (shpHeightmapArea), transparent
/// inside and to the mouse.
class AreaRectangle : public QWidget {
  Q_OBJECT

 public:
  explicit AreaRectangle(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

/// The drawing surface of the preview: keeps its pixels in an image, reports
/// the colour under the mouse and holds the area rectangle, clipped by it.
class HeightmapSurface : public QWidget {
  Q_OBJECT

 public:
  explicit HeightmapSurface(QWidget* parent);

  QImage& Pixels() { return pixels_; }
  const QImage& Pixels() const { return pixels_; }
  /// Colour of a pixel as red + 256 green + 65536 blue; -1 outside the image.
  long long ColourAt(QPoint position) const;

 signals:
  void MouseMovedOver(long long colour);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QImage pixels_;
};

/// picHeightmap: a sunken box with a 2-pixel border around the surface.
class HeightmapPicture : public QFrame {
  Q_OBJECT

 public:
  explicit HeightmapPicture(QWidget* parent);

  /// Clears the box, places it in its frame from the preview's geometry (the
  /// home box when the image is empty) and draws the image pixel by pixel.
  void Draw(const PreviewImage& image);
  /// Shows the area rectangle at `rect` (preview-image pixels) or hides it.
  void PlaceArea(const std::optional<PixelRect>& rect) const;

  HeightmapSurface* Surface() const { return surface_; }
  AreaRectangle* shpHeightmapArea = nullptr;

 private:
  HeightmapSurface* surface_ = nullptr;
};

}  // namespace stmk
