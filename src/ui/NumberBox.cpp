#include "ui/NumberBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include "model/NumberText.h"

namespace stmk {

namespace {

/// Refuses what a box can never hold and settles unfinished numbers.
class NumberBoxValidator : public QValidator {
 public:
  NumberBoxValidator(NumberForm form, std::function<QString(const QString&)> settled,
                     QObject* parent)
      : QValidator(parent), form_(form), settled_(std::move(settled)) {}

  State validate(QString& input, int& /*pos*/) const override {
    if (form_ == NumberForm::Whole && input.contains(QLatin1Char('.'))) {
      return Invalid;
    }
    // Intermediate lets QLineEdit call fixup() when the box loses the focus.
    return IsUnfinishedNumber(AsciiText(input)) ? Intermediate : Acceptable;
  }

  void fixup(QString& input) const override {
    if (settled_) {
      input = settled_(input);
    }
  }

 private:
  NumberForm form_;
  std::function<QString(const QString&)> settled_;
};

/// Keeps the tooltip and the font of a box in step with its text.
class NumberBoxFit : public QObject {
 public:
  explicit NumberBoxFit(QLineEdit* box) : QObject(box), box_(box) {
    box->installEventFilter(this);
    QObject::connect(box, &QLineEdit::textChanged, this, [this] { Fit(); });
    Fit();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ParentChange)) {
      Fit();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  /// Room for text inside the box, as QLineEdit lays it out.
  [[nodiscard]] int TextRoom() const {
    QStyleOptionFrame option;
    option.initFrom(box_);
    option.rect = box_->rect();
    option.lineWidth = box_->hasFrame()
                           ? box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box_)
                           : 0;
    const QRect contents =
        box_->style()->subElementRect(QStyle::SE_LineEditContents, &option, box_);
    const QMargins margins = box_->textMargins();
    // QLineEdit keeps 2 pixels free on either side, and 1 for the caret.
    return contents.width() - margins.left() - margins.right() - 2 * 2 - 1;
  }

  void Fit() {
    const QString text = box_->text();
    box_->setToolTip(text);
    const QFont base = box_->parentWidget() != nullptr ? box_->parentWidget()->font() : QFont();
    QFont font = base;
    const int room = TextRoom();
    if (base.pixelSize() > 0) {
      for (int size = base.pixelSize(); size >= kSmallestPixels; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
      }
    } else {
      // Half a point smaller at each step; the count keeps the sizes exact.
      const double largest = base.pointSizeF();
      for (int step = 0; largest - 0.5 * step >= kSmallestPoints; ++step) {
        font.setPointSizeF(largest - 0.5 * step);
        if (QFontMetrics(font).horizontalAdvance(text) <= room) break;
      }
    }
    if (font != box_->font()) {
      // An empty font makes the box take its parent's font again.
      box_->setFont(font == base ? QFont() : font);
    }
  }

  static constexpr int kSmallestPixels = 6;
  static constexpr double kSmallestPoints = 4.5;
  QLineEdit* box_;
};

}  // namespace

std::string AsciiText(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    result += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
  }
  return result;
}

QString SettledNumberText(const QString& text, std::int32_t lower, std::int32_t upper) {
  return QString::number(EnterNumberText(AsciiText(text), lower, upper).Value);
}

void MakeNumberBox(QLineEdit* box, NumberForm form,
                   std::function<QString(const QString&)> settled) {
  box->setValidator(new NumberBoxValidator(form, std::move(settled), box));
  new NumberBoxFit(box);
}

void MakeNumberBox(QLineEdit* box, std::int32_t lower, std::int32_t upper, NumberForm form) {
  MakeNumberBox(box, form, [lower, upper](const QString& text) {
    return SettledNumberText(text, lower, upper);
  });
}

}  // namespace stmk
