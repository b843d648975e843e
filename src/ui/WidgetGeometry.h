#pragma once

#include <QRect>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;

namespace stmk {

// Where the windows place their controls. The main window gives pixels;
// the restriction dialogs give twips (15 to a pixel), as their frames were
// first laid out.

/// Heights in pixels of the main window's text boxes and push buttons.
inline constexpr int kBoxHeight = 20;
inline constexpr int kButtonHeight = 23;

/// Twips in pixels.
constexpr int Twips(int twips) { return twips / 15; }
/// A rectangle given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);
/// Places `widget` at a rectangle given in twips, grown to its size hint where
/// this platform's font needs more room than the twips give.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

/// A control of type W with its objectName, at a rectangle in pixels.
template <typename W>
W* Make(QWidget* parent, const char* name, const QRect& geometry) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  widget->setGeometry(geometry);
  return widget;
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry);
/// A push button that is never a default button.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);

}  // namespace stmk
