#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/Host.h"

namespace stmk {

class frmMain;
class Prompts;

/// The core's host in the desktop program: questions and file dialogs go
/// through the window's Prompts, the progress log into txtProgress, and the
/// run's polls let Qt handle pending input on the GUI thread.
class QtHost : public Host {
 public:
  QtHost(frmMain& window, Prompts& prompts) : window_(window), prompts_(prompts) {}

  MessageAnswer ShowMessage(std::string_view text, std::string_view title, MessageIcon icon,
                            MessageButtons buttons) override;
  std::optional<ChosenFile> ChooseFile(const FileDialogRequest& request) override;
  std::string ProgramFolder() override;

  void AppendProgress(std::string_view text) override;
  void ProcessPendingInput() override;
  void WaitForInput() override;

  void SetEditingEnabled(bool on) override;
  void RefreshMainWindow() override;
  void UpdateWindowTitle() override;
  void SetStartButton(bool enabled, std::string_view caption) override;
  void SetStopButtonEnabled(bool enabled) override;
  void UpdateExportButtons() override;
  void ProfileWasReset() override;
  void EndProgram() override;

  /// Called at every poll of a run with the number of polls so far; tests
  /// click Pause, Resume and Stop from here.
  std::function<void(int)> PollHook;

 private:
  frmMain& window_;
  Prompts& prompts_;
  int polls_ = 0;
};

}  // namespace stmk
