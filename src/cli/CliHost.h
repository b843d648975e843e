#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/Host.h"
#include "model/Profile.h"

namespace stmk::cli {

/// The host of the command-line tool: no window and no dialogs. Messages go
/// to the error stream, each on a line of its own; the progress log goes to
/// the same stream as it grows, exactly as the progress box would hold it
/// (entries joined by CR LF); questions are answered from the command line.
class CliHost : public Host {
 public:
  explicit CliHost(std::ostream& err) : err_(err) {}

  /// Answers the question with this exact text. A silent question is not
  /// echoed (its answer came from a flag); others are printed like messages.
  void SetAnswer(std::string text, MessageAnswer answer, bool echo);

  MessageAnswer ShowMessage(std::string_view text, std::string_view title, MessageIcon icon,
                            MessageButtons buttons) override;
  /// The tool has no file dialogs: every dialog counts as cancelled.
  std::optional<ChosenFile> ChooseFile(const FileDialogRequest& request) override;
  void AppendProgress(std::string_view text) override;
  /// A stop signal (Ctrl+C, SIGTERM) turns the watched run's state to Idle,
  /// as the Stop button does.
  void ProcessPendingInput() override;
  /// The run state that a stop signal changes (nullptr: none).
  void WatchRun(RunState* state) { run_ = state; }

  /// True when `path` names a file; otherwise reports why `what` (e.g. "the
  /// map") cannot be opened.
  bool RequireFile(const std::string& path, std::string_view what);

  /// A line of the tool's own, prefixed with the program name.
  void Report(std::string_view text);
  /// Ends the current line of the error stream if something is on it.
  void FinishLine();

  /// Every entry appended to the progress log so far.
  [[nodiscard]] const std::vector<std::string>& Entries() const { return entries_; }

 private:
  struct Answer {
    std::string Text;
    MessageAnswer Reply;
    bool Echo;
  };

  void WriteLine(std::string_view text);
  void Write(std::string_view text);

  std::ostream& err_;
  std::vector<Answer> answers_;
  std::vector<std::string> entries_;
  bool atLineStart_ = true;
  RunState* run_ = nullptr;
};

}  // namespace stmk::cli
