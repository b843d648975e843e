#include "ui/ShowStored.h"

#include <QLineEdit>
#include <string>

#include "model/NumberText.h"

namespace stmk {

bool BoxReadsAs(const QLineEdit* box, std::int32_t value) {
  const std::string text = box->text().toStdString();
  if (IsUnfinishedNumber(text)) {
    // A number on its way ("", "-", ".") stores 0 or the bound nearest 0 and
    // stays while the user types; leaving the box shows the stored value.
    return value == 0 || box->hasFocus();
  }
  const double number = RoundHalfEven(ReadLeadingNumber(text));
  return number == static_cast<double>(value);
}

void ShowNumber(QLineEdit* box, std::int32_t value) {
  if (!BoxReadsAs(box, value)) {
    box->setText(QString::number(value));
  }
}

}  // namespace stmk
