/*
 * Shows a gray preview image inside a sunken frame and overlays a red dotted area rectangle on it.
 * The picture owns the surface, which holds the pixels and reports the colour under the mouse; the
 * surface owns the rectangle, so the rectangle is clipped to it. Draw rebuilds the pixels and
 * geometry from a preview, and PlaceArea moves or hides the rectangle on its own.
 */
#include "ui/HeightmapPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <algorithm>

namespace stmk {

namespace {
constexpr int kBorder = 2;
}

AreaRectangle::AreaRectangle(QWidget* parent) : QWidget(parent) {
  setObjectName("shpHeightmapArea");
  // Mouse moves over the rectangle still reach the surface, so the colour report goes on under it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // No background is filled, so the image shows through and only the border is painted.
  setAttribute(Qt::WA_NoSystemBackground);
  hide();
}

void AreaRectangle::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  QPen pen(QColor(255, 0, 0));
  pen.setWidth(0);  // one device pixel
  pen.setStyle(Qt::DotLine);
  painter.setPen(pen);
  // Drawn one pixel short on each axis so that the right and bottom edges fall inside the widget.
  painter.drawRect(0, 0, width() - 1, height() - 1);
}

HeightmapSurface::HeightmapSurface(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

long long HeightmapSurface::ColourAt(QPoint position) const {
  if (!pixels_.valid(position)) {
    return -1;
  }
  const QRgb rgb = pixels_.pixel(position);
  // Red 1, green 2 and blue 3 give 1 + 512 + 196608 = 197121. A null image has no valid position,
  // so it answers -1.
  return static_cast<long long>(qRed(rgb)) + 256LL * qGreen(rgb) + 65536LL * qBlue(rgb);
}

void HeightmapSurface::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Any part of the surface the image does not cover stays in the window colour.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (!pixels_.isNull()) {
    painter.drawImage(0, 0, pixels_);
  }
}

void HeightmapSurface::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMovedOver(ColourAt(event->position().toPoint()));
  QWidget::mouseMoveEvent(event);
}

HeightmapPicture::HeightmapPicture(QWidget* parent) : QFrame(parent) {
  setObjectName("picHeightmap");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(kBorder);
  surface_ = new HeightmapSurface(this);
  shpHeightmapArea = new AreaRectangle(surface_);
  // Drawing an empty preview gives the box its home geometry from the start.
  Draw(PreviewImage{});
}

void HeightmapPicture::Draw(const PreviewImage& image) {
  hide();
  const PixelRect box = PreviewBoxGeometry(image);
  setGeometry(box.Left, box.Top, box.Width, box.Height);
  // The surface sits inside the 2-pixel border: a box 100 wide gives a surface at 2 that is 96
  // wide.
  surface_->setGeometry(kBorder, kBorder, box.Width - 2 * kBorder, box.Height - 2 * kBorder);
  QImage& pixels = surface_->Pixels();
  if (image.Columns > 0 && image.Rows > 0) {
    pixels = QImage(image.Columns, image.Rows, QImage::Format_RGB32);
    for (int y = 0; y < image.Rows; ++y) {
      for (int x = 0; x < image.Columns; ++x) {
        // Gray is row-major; widening y before the multiply keeps the index from overflowing int.
        const int g = image.Gray[static_cast<std::size_t>(y) * image.Columns + x];
        pixels.setPixel(x, y, qRgb(g, g, g));
      }
    }
  } else {
    pixels = QImage();
  }
  surface_->update();
  show();
}

void HeightmapPicture::PlaceArea(const std::optional<PixelRect>& rect) const {
  shpHeightmapArea->hide();
  if (!rect) {
    return;
  }
  // An area from a damaged file may reach the 32-bit limit, where the
  // rectangle's far edge cannot be held; no widget is larger than
  // QWIDGETSIZE_MAX, and whatever lies beyond the picture is not seen.
  static constexpr std::int64_t kLimit = QWIDGETSIZE_MAX;
  // Positions may be negative, for an area that starts left of or above the image, while sizes
  // stop at 0; a Left of 2147483647 becomes QWIDGETSIZE_MAX.
  const auto place = [](std::int32_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, -kLimit, kLimit));
  };
  const auto extent = [](std::int32_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, kLimit));
  };
  shpHeightmapArea->setGeometry(place(rect->Left), place(rect->Top), extent(rect->Width),
                                extent(rect->Height));
  shpHeightmapArea->show();
}

}  // namespace stmk
