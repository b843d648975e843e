#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "model/Host.h"
#include "model/Profile.h"

namespace stmk::cli {

/// The host of the command-line tool: no window and no dialogs. Messages go
/// to the error stream, each on a line of its own; the progress log goes to
/// the same stream as it grows, exactly as the progress box would hold it
/// (entries joined by CR LF).
class CliHost : public Host {
 public:
  explicit CliHost(std::ostream& err) : err_(err) {}

  void AppendProgress(std::string_view text) override;
  /// A stop signal (Ctrl+C, SIGTERM) turns the watched run's state to Idle,
  /// as the Stop button does.
  void ProcessPendingInput() override;
  /// The run state that a stop signal changes (nullptr: none).
  void WatchRun(RunState* state) { run_ = state; }

  /// A message the window would show in a box, on a line of its own.
  void Say(std::string_view text);
  /// A line of the tool's own summary (what was done), on a line of its own.
  void Note(std::string_view text);

  /// True when `path` names a file; otherwise reports why `what` (e.g. "the
  /// map") cannot be opened.
  bool RequireFile(const std::string& path, std::string_view what);

  /// A line of the tool's own, prefixed with the program name.
  void Report(std::string_view text);
  /// Ends the current line of the error stream if something is on it.
  void FinishLine();

 private:
  void WriteLine(std::string_view text);
  void Write(std::string_view text);

  std::ostream& err_;
  bool logStarted_ = false;
  bool atLineStart_ = true;
  RunState* run_ = nullptr;
};

}  // namespace stmk::cli
