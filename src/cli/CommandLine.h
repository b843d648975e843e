#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace stmk::cli {

/// What `--help` prints: every command with its options.
std::string HelpText();
/// What `COMMAND --help` prints: that command's usage and options alone (the
/// overview for a name that is no command).
std::string CommandHelpText(std::string_view command);

/// Parses the arguments, runs the chosen command and returns the exit
/// status. JSON goes to `out`, messages and the log to `err`.
int RunCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace stmk::cli
