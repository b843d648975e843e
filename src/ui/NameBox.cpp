/*
 * Tests text against Windows-1252 and gives a line edit a validator that refuses any edit holding
 * an unfitting character, showing why in a tooltip just below the box.
 */
#include "ui/NameBox.h"

#include <QLineEdit>
#include <QToolTip>
#include <QValidator>

#include "model/TextEncoding.h"

namespace stmk {

namespace {

class NameBoxValidator : public QValidator {
 public:
  explicit NameBoxValidator(QLineEdit* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& /*pos*/) const override {
    if (FitsMapFiles(input)) {
      return Acceptable;
    }
    QToolTip::showText(box_->mapToGlobal(QPoint(0, box_->height())),
                       QString::fromLatin1(kNameCharacterRefused), box_);
    return Invalid;
  }

 private:
  QLineEdit* box_;
};

}  // namespace

bool FitsMapFiles(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    // ASCII passes at once, so a typed "?" is never refused; other characters are converted one at
    // a time, and a "?" result marks one without a place.
    if (c < 0x80) continue;
    const QString one = QString::fromUcs4(&c, 1);
    if (Utf8ToCp1252(one.toStdString()) == "?") return false;
  }
  return true;
}

void MakeNameBox(QLineEdit* box) {
  box->setValidator(new NameBoxValidator(box));
  box->setToolTip(QString::fromLatin1(kNameCharacterRefused));
}

}  // namespace stmk
