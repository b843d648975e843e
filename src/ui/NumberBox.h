#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;

namespace stmk {

/// Whether a number box takes a decimal point.
enum class NumberForm {
  Fraction,  ///< fractions are typed and rounded when stored
  Whole,     ///< a point is refused as it is typed or pasted
};

/// Gives `box` the manners of a number box while the user types:
/// - a whole-number box refuses a point, typed or pasted;
/// - when the box loses the focus (or Enter is pressed), a text still on its
///   way to a number ("", "-", ".", "12.") is replaced by `settled(text)`, the
///   text of the value stored for it;
/// - the whole text shows in the box's tooltip, and a text wider than the box
///   is drawn in a smaller font, so that every value stays readable.
/// What the box stores stays with its own handler (ClampTextBox).
void MakeNumberBox(QLineEdit* box, NumberForm form, std::function<QString(const QString&)> settled);

/// A number box whose handler stores through ClampTextBox with these bounds.
void MakeNumberBox(QLineEdit* box, std::int32_t lower, std::int32_t upper,
                   NumberForm form = NumberForm::Fraction);

/// The text of the value ClampTextBox stores for `text` with these bounds.
QString SettledNumberText(const QString& text, std::int32_t lower, std::int32_t upper);

/// The same text as ASCII, one char per character of the box, so that caret
/// positions stay valid; other characters become '?', which no number has.
std::string AsciiText(const QString& text);

}  // namespace stmk
