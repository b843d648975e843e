#pragma once

#include <cstdint>

class QLineEdit;
class QListWidget;
class QComboBox;

namespace stmk {

/// Reads the number at the start of the box's text, bounds it to
/// [lower, upper], writes the bounded text back and returns it rounded
/// (ties to even). The caret stays where the user was typing: at the end when
/// it was at the end, else at the same place, never past the new text.
/// Writing back an unchanged text does not raise textChanged again.
std::int32_t ClampTextBox(QLineEdit* box, std::int32_t lower, std::int32_t upper);

/// Sets a list's selection from code (-1 selects nothing). An enabled list is
/// disabled for the assignment and enabled again right after, so handlers that
/// act only while their control is enabled ignore it.
void SelectListEntry(QListWidget* list, int index);

/// Sets a drop-down list's entry from code (-1 shows no entry), with the same
/// guard as SelectListEntry.
void SelectComboEntry(QComboBox* combo, int index);

}  // namespace stmk
