#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/Host.h"

class QWidget;

namespace stmk {

/// Message boxes and file dialogs of the program. The window asks through
/// this interface so that tests can answer from a script.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual MessageAnswer ShowMessage(QWidget* owner, std::string_view text, std::string_view title,
                                    MessageIcon icon, MessageButtons buttons) = 0;
  /// Empty when the user cancels or picks an empty name.
  virtual std::optional<ChosenFile> ChooseFile(QWidget* owner,
                                               const FileDialogRequest& request) = 0;
};

/// What the file dialogs remember for the rest of the session, in memory
/// only: the last file name chosen, and for each extension the folder of the
/// last file chosen.
class DialogMemory {
 public:
  struct Start {
    std::string Folder;    ///< folder the dialog opens in
    std::string FileName;  ///< name it proposes, empty for none
  };
  /// Where a dialog for `request` starts: its own folder and name, the last
  /// name chosen when it proposes none, and for a SessionFolder request the
  /// remembered folder of its extension and no name.
  Start StartOf(const FileDialogRequest& request) const;
  void Remember(const FileDialogRequest& request, const std::string& path);

 private:
  std::string lastFileName_;
  std::map<std::string, std::string> folders_;
};

/// The real QMessageBox and QFileDialog, remembering choices for the session.
class QtPrompts : public Prompts {
 public:
  QtPrompts();
  MessageAnswer ShowMessage(QWidget* owner, std::string_view text, std::string_view title,
                            MessageIcon icon, MessageButtons buttons) override;
  std::optional<ChosenFile> ChooseFile(QWidget* owner, const FileDialogRequest& request) override;

 private:
  DialogMemory memory_;
};

/// Keeps Qt's own settings (those of its file dialog: recent folders, view
/// mode) out of the user's files for the life of the program: they are
/// neither read nor written. Called before the first dialog.
void KeepToolkitSettingsOffDisk();

/// "Desc (*.ext)|*.ext|..." pairs as a Qt name filter ("Desc (*.ext);;...").
std::string QtNameFilter(std::string_view filter);

}  // namespace stmk
