/*
 * Sends every message and the growing progress log to one error stream, keeping track of whether
 * the last write ended a line. Progress entries are joined by CR LF with no trailing break, so
 * every message path first calls FinishLine to close an open entry. ProcessPendingInput turns the
 * run state given to WatchRun to Idle once a stop signal has been received.
 */
#include "cli/CliHost.h"

#include <filesystem>

#include "cli/StopSignals.h"
#include "model/FileSystem.h"

namespace stmk::cli {

void CliHost::Say(std::string_view text) { WriteLine(text); }

void CliHost::Note(std::string_view text) { WriteLine(text); }

void CliHost::AppendProgress(std::string_view text) {
  // The separator comes before each entry after the first, so the log never ends in CR LF, and its
  // last entry stays open until FinishLine.
  if (logStarted_) {
    Write("\r\n");
  }
  logStarted_ = true;
  Write(text);
  err_.flush();
}

void CliHost::ProcessPendingInput() {
  if (run_ != nullptr && StopSignals::Received() != 0 && *run_ != RunState::Idle) {
    *run_ = RunState::Idle;
  }
}

bool CliHost::RequireFile(const std::string& path, std::string_view what) {
  if (Files().Exists(path)) {
    return true;
  }
  std::error_code ec;
  // This second look only chooses the wording: a path that exists but is no file, such as a
  // folder, is called "not a file".
  const bool present = std::filesystem::exists(PathFromText(path), ec);
  Report("cannot open " + std::string(what) + " " + path +
         (present ? ": not a file" : ": no such file"));
  return false;
}

void CliHost::Report(std::string_view text) {
  FinishLine();
  Write("strewmark-cli: ");
  Write(text);
  Write("\n");
  err_.flush();
}

void CliHost::FinishLine() {
  if (!atLineStart_) {
    Write("\n");
  }
}

void CliHost::WriteLine(std::string_view text) {
  FinishLine();
  Write(text);
  Write("\n");
  err_.flush();
}

void CliHost::Write(std::string_view text) {
  if (text.empty()) {
    return;
  }
  err_ << text;
  // Empty text returns early and leaves the flag as it was; otherwise only the last character
  // decides whether the next message needs a newline first.
  atLineStart_ = text.back() == '\n';
}

}  // namespace stmk::cli
