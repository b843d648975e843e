#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace stmk {

class FileSystem;

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

/// What the core hands to a file dialog.
struct FileDialogRequest {
  bool Save = false;            ///< Save dialog, else Open dialog
  std::string DefaultExtension; ///< without the dot, e.g. "stmk"
  std::string Filter;           ///< "Description (*.ext)|*.ext|..." pairs
  std::string InitialFolder;    ///< the program's folder
  std::string FileName;         ///< proposed name; empty to offer the last one used
  /// Start in the folder of the last file with this extension chosen in this
  /// session, when there is one, and propose no name (a map to change).
  bool SessionFolder = false;
};

/// What a file dialog returns: the full path and the file title (name only).
struct ChosenFile {
  std::string Path;
  std::string Title;
};

/// Everything the core asks of the window around it: questions, messages,
/// file dialogs, the progress log, run-control polls and window refreshes.
/// The Qt window, the command-line tool and the tests each implement it.
class Host {
 public:
  virtual ~Host() = default;

  virtual MessageAnswer ShowMessage(std::string_view text, std::string_view title,
                                    MessageIcon icon, MessageButtons buttons) = 0;
  /// Empty when the user cancels.
  virtual std::optional<ChosenFile> ChooseFile(const FileDialogRequest& request) = 0;
  /// Folder proposed by file dialogs (the program's own folder).
  virtual std::string ProgramFolder() { return {}; }

  /// Appends one entry to the progress log (entries are joined with CR LF).
  virtual void AppendProgress(std::string_view text) = 0;

  /// Lets the window handle pending input (clicks on Pause, Resume, Stop).
  virtual void ProcessPendingInput() {}
  /// Called repeatedly while a run is paused; should block briefly for input.
  virtual void WaitForInput() { ProcessPendingInput(); }

  /// The editing lock of the main window.
  virtual void SetEditingEnabled(bool /*on*/) {}
  /// Shows the whole profile again after the core changed it.
  virtual void RefreshMainWindow() {}
  /// Rebuilds the window caption from the profile title.
  virtual void UpdateWindowTitle() {}
  /// State of the Start/Pause/Resume and Stop buttons.
  virtual void SetStartButton(bool /*enabled*/, std::string_view /*caption*/) {}
  virtual void SetStopButtonEnabled(bool /*enabled*/) {}
  /// "Save as OTA text..." and "Empty" follow the placed-feature count.
  virtual void UpdateExportButtons() {}
  /// The window part of ResetProfile: title, run state Idle, caption "Start",
  /// progress log emptied.
  virtual void ProfileWasReset() {}
  /// Ends the program at once (a save with end-after).
  virtual void EndProgram() {}

  /// Clock for the times in the log.
  virtual std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }
  /// Files are read and written through this; tests inject failures here.
  virtual FileSystem& Files();
};

}  // namespace stmk
