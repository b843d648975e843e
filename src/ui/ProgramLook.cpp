#include "ui/ProgramLook.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <cmath>
#include <mutex>

// The resources of a static library are registered by hand (at global scope,
// as Qt's macro asks).
static void RegisterFontResources() { Q_INIT_RESOURCE(fonts); }

namespace stmk {

namespace {

/// Makes the fonts the program carries known to Qt, once, before the first
/// font of the program is made.
void LoadProgramFonts() {
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    RegisterFontResources();
    for (const char* font : {"LiberationSans-Regular", "LiberationSans-Bold",
                             "LiberationMono-Regular", "LiberationMono-Bold"}) {
      QFontDatabase::addApplicationFont(QString(":/fonts/%1.ttf").arg(font));
    }
  });
}

}  // namespace

QFont ProgramFont() {
  LoadProgramFonts();
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  return font;
}

QFont ProgramMonoFont(double points) {
  LoadProgramFonts();
  QFont font("Liberation Mono");
  // Points at 96 dots per inch, so that the layout does not follow the screen.
  font.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  return font;
}

namespace {

/// The icon drawn with the same shapes as icons/strewmark.svg (64 units),
/// for Qt installations without the SVG image plugin.
QPixmap PaintIcon(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(side / 64.0, side / 64.0);
  painter.setPen(QPen(QColor("#6b5a2e"), 2));
  painter.setBrush(QColor("#d9c48f"));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 6, 6);
  painter.setPen(QPen(QColor("#b9a36a"), 1.5));
  for (int v : {22, 42}) {
    painter.drawLine(QPointF(2, v), QPointF(62, v));
    painter.drawLine(QPointF(v, 2), QPointF(v, 62));
  }
  QPainterPath water;
  water.moveTo(40, 62);
  water.cubicTo(44, 52, 54, 48, 62, 47);
  water.lineTo(62, 56);
  water.quadTo(62, 62, 56, 62);
  water.closeSubpath();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor("#5b8fd0"));
  painter.drawPath(water);
  painter.setPen(QPen(QColor("#1b4d1e"), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(QColor("#2f7d32"));
  const std::array<std::array<double, 4>, 5> trees = {
      {{14, 6, 8, 14}, {32, 14, 9, 15}, {12, 30, 8, 14}, {50, 8, 7, 13}, {30, 38, 6, 11}}};
  for (const auto& t : trees) {
    const std::array<QPointF, 3> points = {
        {{t[0], t[1]}, {t[0] + t[2], t[1] + t[3]}, {t[0] - t[2], t[1] + t[3]}}};
    painter.drawPolygon(points.data(), static_cast<int>(points.size()));
  }
  painter.setPen(QPen(QColor("#4a4a4a"), 1.5));
  painter.setBrush(QColor("#8d8d8d"));
  painter.drawEllipse(QPointF(49, 34), 7, 5);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
  if (QImageReader::supportedImageFormats().contains("svg")) {
    return QIcon(":/icons/strewmark.svg");
  }
  QIcon icon;
  for (int side : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(PaintIcon(side));
  }
  return icon;
}

void ApplyProgramLook() {
  QApplication::setFont(ProgramFont());
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace stmk
