#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Host.h"

namespace stmk::test {

/// A host for tests: answers questions and file dialogs from queues, records
/// every message and the progress log, and runs a hook at every input poll.
class ScriptedHost : public Host {
 public:
  struct Message {
    std::string Text;
    std::string Title;
    MessageIcon Icon;
    MessageButtons Buttons;
  };

  std::deque<MessageAnswer> Answers;              ///< next answers; default Ok/Yes
  std::deque<std::optional<ChosenFile>> Files;    ///< next dialog results; default cancel
  std::vector<Message> Messages;
  std::vector<FileDialogRequest> Dialogs;
  std::vector<std::string> Entries;               ///< every AppendProgress text
  std::string Log;                                ///< the progress box's text
  std::function<void(int)> OnInput;               ///< called with the poll count
  int Polls = 0;
  int Refreshes = 0;
  int Resets = 0;
  std::vector<bool> EditingStates;
  bool Ended = false;
  std::string Folder = "/tmp";

  MessageAnswer ShowMessage(std::string_view text, std::string_view title, MessageIcon icon,
                            MessageButtons buttons) override {
    Messages.push_back({std::string(text), std::string(title), icon, buttons});
    if (!Answers.empty()) {
      const MessageAnswer a = Answers.front();
      Answers.pop_front();
      return a;
    }
    return buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel
               ? MessageAnswer::Yes
               : MessageAnswer::Ok;
  }

  std::optional<ChosenFile> ChooseFile(const FileDialogRequest& request) override {
    Dialogs.push_back(request);
    if (Files.empty()) {
      return std::nullopt;
    }
    auto f = Files.front();
    Files.pop_front();
    return f;
  }

  std::string ProgramFolder() override { return Folder; }

  void AppendProgress(std::string_view text) override {
    Entries.emplace_back(text);
    if (!Log.empty()) {
      Log += "\r\n";
    }
    Log += text;
  }

  void ProcessPendingInput() override {
    ++Polls;
    if (OnInput) {
      OnInput(Polls);
    }
  }

  void SetEditingEnabled(bool on) override { EditingStates.push_back(on); }
  void RefreshMainWindow() override { ++Refreshes; }
  void ProfileWasReset() override {
    ++Resets;
    Log.clear();
  }
  void EndProgram() override { Ended = true; }

  /// A fixed clock so that logs compare equal.
  std::chrono::system_clock::time_point Now() override { return {}; }

  /// Texts of all messages shown so far.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Messages) texts.push_back(m.Text);
    return texts;
  }
};

}  // namespace stmk::test
