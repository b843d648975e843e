#pragma once

#include <QFont>
#include <QIcon>

namespace stmk {

/// The program's dialog font: 8.25 pt Arial at 96 dots per inch, here the
/// metric-compatible "Liberation Sans" at 11 pixels.
QFont ProgramFont();
/// 8.25 pt "Courier New" for lists that line up columns: "Liberation Mono".
QFont ProgramMonoFont(double points = 8.25);
/// The program's icon from the resources.
QIcon ProgramIcon();
/// Makes the program font the application's default, for every window.
void ApplyProgramLook();

}  // namespace stmk
