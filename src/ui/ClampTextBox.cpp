/*
 * Helpers that change a widget from code: a text box's number is bounded and written back through
 * EnterNumberText, and list or drop-down selections are set while a QSignalBlocker keeps their
 * handlers silent.
 */
#include "ui/ClampTextBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QString>
#include <algorithm>

#include "model/NumberText.h"

namespace stmk {

std::int32_t ClampTextBox(QLineEdit* box, std::int32_t lower, std::int32_t upper) {
  const QString before = box->text();
  const ClampedNumber clamped = EnterNumberText(before.toStdString(), lower, upper);
  const QString after = QString::fromStdString(clamped.Text);
  if (after != before) {
    const int caret = box->cursorPosition();
    // A caret at or past the old end follows the new end. For example, with 5 old and 3 new
    // characters, caret 5 becomes 3, while caret 2 stays 2.
    const bool atEnd = caret >= before.size();
    box->setText(after);
    box->setCursorPosition(atEnd ? static_cast<int>(after.size())
                                 : std::min(caret, static_cast<int>(after.size())));
  }
  return clamped.Value;
}

void SelectListEntry(QListWidget* list, int index) {
  const QSignalBlocker blocker(list);
  // Any index past the last entry is handled like -1, clearing both the current row and the
  // selection.
  if (index < 0 || index >= list->count()) {
    list->setCurrentRow(-1);
    list->clearSelection();
  } else {
    list->setCurrentRow(index);
  }
}

void SelectComboEntry(QComboBox* combo, int index) {
  const QSignalBlocker blocker(combo);
  combo->setCurrentIndex(index < 0 || index >= combo->count() ? -1 : index);
}

}  // namespace stmk
