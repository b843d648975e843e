#pragma once

#include <cstdint>

class QLineEdit;
class QWidget;

namespace stmk {

/// True when the box's text reads as `value` under the rules of ClampTextBox
/// (the leading number, a fraction rounded half to even). Such a box needs no
/// rewrite to show `value`, and keeps what the user typed.
bool BoxReadsAs(const QLineEdit* box, std::int32_t value);

/// Shows `value` in a number box unless its text already reads as it.
void ShowNumber(QLineEdit* box, std::int32_t value);

// A bound control (number box, check box or drop-down list) shows a stored
// field: a check box is checked for any value but 0, a list selects the
// entry of that number.

/// Fills a control with a stored value, replacing what it shows.
void LoadControl(QWidget* control, std::int32_t value);
/// Shows a stored value in a control that shows something else; a box whose
/// text reads as the value keeps what the user typed.
void ShowControl(QWidget* control, std::int32_t value);
/// Disables a control and leaves it empty.
void ClearControl(QWidget* control);

}  // namespace stmk
