#include "ui/ShowStored.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QValidator>
#include <string>

#include "model/NumberText.h"
#include "ui/ClampTextBox.h"
#include "ui/NumberBox.h"

namespace stmk {

bool BoxReadsAs(const QLineEdit* box, std::int32_t value) {
  const std::string text = box->text().toStdString();
  if (IsUnfinishedNumber(text)) {
    // A number on its way ("", "-", ".") stores 0 or the bound nearest 0 and
    // stays while the user types; leaving the box shows the stored value.
    if (!box->hasFocus()) {
      return value == 0;
    }
    // An undo or redo while the user is in the box may store something else:
    // then the box shows it, or leaving the box would settle the text anew.
    QString settled = box->text();
    if (const QValidator* validator = box->validator()) {
      validator->fixup(settled);
    }
    return RoundHalfEven(ReadLeadingNumber(AsciiText(settled))) == static_cast<double>(value);
  }
  const double number = RoundHalfEven(ReadLeadingNumber(text));
  return number == static_cast<double>(value);
}

void ShowNumber(QLineEdit* box, std::int32_t value) {
  if (!BoxReadsAs(box, value)) {
    box->setText(QString::number(value));
  }
}

void LoadControl(QWidget* control, std::int32_t value) {
  if (auto* box = qobject_cast<QLineEdit*>(control)) {
    box->setText(QString::number(value));
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(value != 0);
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    SelectComboEntry(list, value);
  }
}

void ShowControl(QWidget* control, std::int32_t value) {
  if (auto* box = qobject_cast<QLineEdit*>(control)) {
    ShowNumber(box, value);
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    if (check->isChecked() != (value != 0)) check->setChecked(value != 0);
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    if (list->currentIndex() != value) SelectComboEntry(list, value);
  }
}

void ClearControl(QWidget* control) {
  control->setEnabled(false);
  if (auto* box = qobject_cast<QLineEdit*>(control)) {
    box->setText("");
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    check->setChecked(false);
  } else if (auto* list = qobject_cast<QComboBox*>(control)) {
    SelectComboEntry(list, -1);
  }
}

}  // namespace stmk
