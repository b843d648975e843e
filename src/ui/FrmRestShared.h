#pragma once

#include <QFont>
#include <QRect>
#include <QStringList>

#include "ui/WidgetGeometry.h"

class QDialog;
class QGroupBox;
class QPushButton;
class QLineEdit;
class QListWidget;
class QWidget;

namespace stmk {

/// Width of every frame of the restriction dialogs, in twips: room for the
/// longest label and a number box that shows any 32-bit value whole.
constexpr int kFrameWidth = 3435;
/// Width of the number boxes of the frames, in twips.
constexpr int kNumberBoxWidth = 1140;
/// Left edge of the frames of a dialog's second column, in twips.
constexpr int kSecondColumn = 120 + kFrameWidth + 105;

/// Places a list frame's "Create New" button at its right, 72 x 16 pixels,
/// inside the frame below its caption.
void PlaceCreateNew(QPushButton* button, QGroupBox* frame);

/// The font of the range and location lists: Courier New 9.75 pt, here its
/// metric twin Liberation Mono.
QFont RestrictionListFont();

/// Makes `dialog` a fixed-size modeless tool window owned by its parent, with
/// the given objectName and caption, whose client area holds everything up to
/// `right` and `bottom` (twips) plus a margin.
void SetUpRestrictionDialog(QDialog* dialog, const char* objectName, const QString& caption,
                            int right, int bottom);

/// A list's selection (-1 none): the current row.
int ListSelection(const QListWidget* list);
/// Sets the list's selection from code. An enabled list is disabled for the
/// assignment, so that its selection handler (which acts only while the list
/// is enabled) does not run, and gets its focus back afterwards.
void SelectFromCode(QListWidget* list, int index);
/// Rewrites the list's lines from code, under the same rule as SelectFromCode;
/// the selection is kept where the number of lines stays the same.
void SetLinesFromCode(QListWidget* list, const QStringList& lines);

/// Shows `text` in a box without moving the caret when the text is the same.
/// A box with the focus keeps a text on its way to a number ("", "12.") that
/// stands for the same value.
void SetBoxText(QLineEdit* box, const QString& text);

}  // namespace stmk
