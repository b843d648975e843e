#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/Host.h"

namespace stmk {

class RunController;

/// The core's host in the desktop program: the progress log goes into
/// txtProgress (through the run controller), and the run's polls let Qt handle pending input on the GUI
/// thread.
class QtHost : public Host {
 public:
  explicit QtHost(RunController& run) : run_(run) {}

  void AppendProgress(std::string_view text) override;
  void ProcessPendingInput() override;
  void WaitForInput() override;
  FileSystem& Files() override { return files_ != nullptr ? *files_ : Host::Files(); }

  /// Files go through `files` from now on (tests inject failures); null for
  /// the disk.
  void UseFiles(FileSystem* files) { files_ = files; }

  /// The program's own folder.
  static std::string ProgramFolder();
  /// Where the file dialogs start before their kind was used in this session
  /// (see DialogFolderFor).
  static std::string DialogFolder();

  /// Called at every poll of a run with the number of polls so far; tests
  /// click Pause, Resume and Stop from here.
  std::function<void(int)> PollHook;

 private:
  RunController& run_;
  FileSystem* files_ = nullptr;
  int polls_ = 0;
};

}  // namespace stmk
