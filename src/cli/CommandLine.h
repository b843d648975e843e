#pragma once

#include <ostream>

namespace stmk::cli {

/// What `--help` prints: the commands and their options.
extern const char* const kInterfaceText;

/// Parses the arguments, runs the chosen command and returns the exit
/// status. JSON goes to `out`, messages and the log to `err`.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace stmk::cli
