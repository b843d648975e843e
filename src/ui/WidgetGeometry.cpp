/*
 * Converts layouts given in twips into pixel rectangles and builds named child widgets through the
 * Make template, which sets the widget's object name and geometry before frames, buttons and
 * labels get their text. PlaceTwips is the one place where a widget may grow: it can widen only
 * captioned widgets, and it can make any widget taller.
 */
#include "ui/WidgetGeometry.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace stmk {

QRect TwipsRect(int left, int top, int width, int height) {
  return {Twips(left), Twips(top), Twips(width), Twips(height)};
}

// Twips truncates, so 1210 twips give 80 pixels. A label whose size hint is 95 wide gets 95, while
// a QLineEdit or QComboBox stays 80 wide whatever its hint.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
  // A caption needs its whole text; a box or list only its height.
  const bool hasCaption =
      qobject_cast<QLineEdit*>(widget) == nullptr && qobject_cast<QComboBox*>(widget) == nullptr;
  const QSize hint = widget->sizeHint();
  const int w = hasCaption ? std::max(Twips(width), hint.width()) : Twips(width);
  const int h = std::max(Twips(height), hint.height());
  widget->setGeometry(Twips(left), Twips(top), w, h);
}

QGroupBox* MakeFrame(QWidget* parent, const char* name, const QString& caption,
                     const QRect& geometry) {
  auto* frame = Make<QGroupBox>(parent, name, geometry);
  frame->setTitle(caption);
  return frame;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QRect& geometry) {
  auto* button = Make<QPushButton>(parent, name, geometry);
  button->setText(caption);
  // Without this, a focused button would become the dialog's default and take the Enter key.
  button->setAutoDefault(false);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption,
                  const QRect& geometry) {
  auto* label = Make<QLabel>(parent, name, geometry);
  label->setText(caption);
  return label;
}

}  // namespace stmk
