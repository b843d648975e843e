#pragma once

#include <cstdint>

class QLineEdit;

namespace stmk {

/// True when the box's text reads as `value` under the rules of ClampTextBox
/// (the leading number, a fraction rounded half to even). Such a box needs no
/// rewrite to show `value`, and keeps what the user typed.
bool BoxReadsAs(const QLineEdit* box, std::int32_t value);

/// Shows `value` in a number box unless its text already reads as it.
void ShowNumber(QLineEdit* box, std::int32_t value);

}  // namespace stmk
