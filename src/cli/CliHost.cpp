#include "cli/CliHost.h"

#include <algorithm>
#include <filesystem>

#include "cli/StopSignals.h"
#include "model/FileSystem.h"

namespace stmk::cli {

namespace {

/// The answer that leaves things as they are when no flag gave one.
MessageAnswer CautiousAnswer(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
      return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Cancel;
  }
  return MessageAnswer::Cancel;
}

}  // namespace

void CliHost::SetAnswer(std::string text, MessageAnswer answer, bool echo) {
  answers_.push_back({std::move(text), answer, echo});
}

MessageAnswer CliHost::ShowMessage(std::string_view text, std::string_view /*title*/,
                                   MessageIcon /*icon*/, MessageButtons buttons) {
  const auto known = std::find_if(answers_.begin(), answers_.end(),
                                  [&](const Answer& a) { return a.Text == text; });
  if (known != answers_.end()) {
    if (known->Echo) {
      WriteLine(text);
    }
    return known->Reply;
  }
  WriteLine(text);
  return CautiousAnswer(buttons);
}

std::optional<ChosenFile> CliHost::ChooseFile(const FileDialogRequest& /*request*/) {
  return std::nullopt;
}

void CliHost::AppendProgress(std::string_view text) {
  if (!entries_.empty()) {
    Write("\r\n");
  }
  entries_.emplace_back(text);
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
  const bool present = std::filesystem::exists(path, ec);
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
  atLineStart_ = text.back() == '\n';
}

}  // namespace stmk::cli
