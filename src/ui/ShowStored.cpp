#include "ui/ShowStored.h"

#include <QLineEdit>

#include "model/NumberText.h"

namespace stmk {

bool BoxReadsAs(const QLineEdit* box, std::int32_t value) {
  if (box->text().isEmpty()) {
    return false;
  }
  const double number = RoundHalfEven(ReadLeadingNumber(box->text().toStdString()));
  return number == static_cast<double>(value);
}

void ShowNumber(QLineEdit* box, std::int32_t value) {
  if (!BoxReadsAs(box, value)) {
    box->setText(QString::number(value));
  }
}

}  // namespace stmk
