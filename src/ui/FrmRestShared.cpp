#include "ui/FrmRestShared.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "model/NumberText.h"
#include "ui/NumberBox.h"
#include "ui/ProgramLook.h"

namespace stmk {

namespace {

/// Room left around the frames inside a dialog's client area.
constexpr int kDialogMarginTwips = 120;

/// Disables an enabled list for a change made from code, then enables it
/// again and gives it back the focus it had.
template <typename Change>
void ChangeWhileDisabled(QListWidget* list, Change change) {
  const bool wasEnabled = list->isEnabled();
  const bool hadFocus = list->hasFocus();
  if (wasEnabled) {
    list->setEnabled(false);
  }
  change();
  if (wasEnabled) {
    list->setEnabled(true);
    if (hadFocus) {
      list->setFocus(Qt::OtherFocusReason);
    }
  }
}

}  // namespace

void PlaceCreateNew(QPushButton* button, QGroupBox* frame) {
  // Where the frame's caption sits on its border (as in this platform's
  // style), the button goes below it.
  const int top = std::max(Twips(240), frame->contentsRect().top());
  button->setGeometry(Twips(kFrameWidth - 135 - 1080), top, Twips(1080), Twips(240));
}

QFont RestrictionListFont() { return ProgramMonoFont(9.75); }

void SetUpRestrictionDialog(QDialog* dialog, const char* objectName, const QString& caption,
                            int right, int bottom) {
  dialog->setObjectName(QString::fromLatin1(objectName));
  dialog->setWindowTitle(caption);
  // A tool window does not take its owner's font by itself.
  dialog->setFont(ProgramFont());
  dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  dialog->setModal(false);
  dialog->setSizeGripEnabled(false);
  dialog->setFixedSize(Twips(right + kDialogMarginTwips), Twips(bottom + kDialogMarginTwips));
}

int ListSelection(const QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

void SelectFromCode(QListWidget* list, int index) {
  if (index >= list->count()) {
    index = -1;
  }
  if (ListSelection(list) == index && list->currentRow() == index) {
    return;
  }
  ChangeWhileDisabled(list, [&] {
    if (index < 0) {
      list->clearSelection();
      list->setCurrentRow(-1);
    } else {
      list->setCurrentRow(index);
    }
  });
}

void SetLinesFromCode(QListWidget* list, const QStringList& lines) {
  if (list->count() == lines.size()) {
    for (int i = 0; i < lines.size(); ++i) {
      if (list->item(i)->text() != lines[i]) {
        list->item(i)->setText(lines[i]);
      }
    }
    return;
  }
  ChangeWhileDisabled(list, [&] {
    list->clear();
    list->addItems(lines);
  });
}

void SetBoxText(QLineEdit* box, const QString& text) {
  const QString shown = box->text();
  if (shown == text) {
    return;
  }
  // The box the user is typing in keeps a number on its way ("", "12.") that
  // stands for the value to show: the refresh after each keystroke must not
  // undo the keystroke.
  const std::string typed = AsciiText(shown);
  bool whole = false;
  const long long value = text.toLongLong(&whole);
  if (box->hasFocus() && whole && IsUnfinishedNumber(typed) &&
      RoundHalfEven(ReadLeadingNumber(typed)) == static_cast<double>(value)) {
    return;
  }
  box->setText(text);
}

}  // namespace stmk
