#pragma once

#include <QString>

class QLineEdit;

namespace stmk {

/// Shown beside a name box that refused a character.
inline constexpr const char* kNameCharacterRefused =
    "Names hold only the characters a map file can store (Windows-1252).";

/// Whether every character of `text` has a place in Windows-1252, the code
/// page of the profile and map files.
bool FitsMapFiles(const QString& text);

/// Makes `box` refuse, as they are typed or pasted, characters the files
/// cannot hold (they would be saved as "?"), and explain why in a tooltip.
void MakeNameBox(QLineEdit* box);

}  // namespace stmk
