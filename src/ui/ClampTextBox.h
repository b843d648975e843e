#pragma once

#include <cstdint>

class QLineEdit;
class QListWidget;
class QComboBox;

namespace stmk {

/// Reads the number at the start of the box's text, bounds it to
/// [lower, upper], writes the bounded text back and returns it rounded
/// (ties to even). A text on its way to a number ("", "-", ".", "12.") is
/// left as the user typed it and gives the number it has so far (0 when it
/// has no digit), bounded (see EnterNumberText). The caret stays where the user was typing: at the end when
/// it was at the end, else at the same place, never past the new text.
/// Writing back an unchanged text does not raise textChanged again.
std::int32_t ClampTextBox(QLineEdit* box, std::int32_t lower, std::int32_t upper);

/// Sets a list's selection from code (-1 selects nothing) without running the
/// list's selection handlers, as if the list had been disabled for the
/// assignment; unlike disabling, the keyboard focus stays where it is.
void SelectListEntry(QListWidget* list, int index);

/// Sets a drop-down list's entry from code (-1 shows no entry) without
/// running its handlers.
void SelectComboEntry(QComboBox* combo, int index);

}  // namespace stmk
