#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace stmk {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

/// A message box as the program shows it: text, title, icon and buttons.
struct Message {
  std::string Text;
  std::string Title;
  MessageIcon Icon = MessageIcon::None;
  MessageButtons Buttons = MessageButtons::Ok;
  /// What went wrong and where, behind the box's "Show Details..."; none
  /// when empty.
  std::string Details;
  /// The button that Return presses; none: the toolkit's own choice (the
  /// first, Ok or Yes).
  std::optional<MessageAnswer> Default;
};

/// What the program hands to a file dialog.
struct FileDialogRequest {
  bool Save = false;             ///< Save dialog, else Open dialog
  std::string DefaultExtension;  ///< without the dot, e.g. "stmk"
  std::string Filter;            ///< "Description (*.ext)|*.ext|..." pairs
  std::string InitialFolder;     ///< where the dialog starts before its kind was used
  std::string FileName;          ///< proposed name; empty for none
  /// A map to change: propose no name, and start where the last map of this
  /// session was chosen, whichever dialog chose it.
  bool SessionFolder = false;
};

/// What a file dialog returns: the full path and the file title (name only).
struct ChosenFile {
  std::string Path;
  std::string Title;
};

/// Message boxes and file dialogs of the program. The window asks through
/// this interface so that tests can answer from a script.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual MessageAnswer ShowMessage(QWidget* owner, const Message& message) = 0;
  /// Empty when the user cancels or picks an empty name.
  virtual std::optional<ChosenFile> ChooseFile(QWidget* owner,
                                               const FileDialogRequest& request) = 0;

  /// A folder dialog titled `title` that starts in `start`; empty when the
  /// user cancels. The program's windows that pick no folder need not
  /// answer it.
  virtual std::optional<std::string> ChooseFolder(QWidget* /*owner*/, const std::string& /*title*/,
                                                  const std::string& /*start*/) {
    return std::nullopt;
  }

  MessageAnswer Show(QWidget* owner, const Message& message) { return ShowMessage(owner, message); }
  /// A Yes/No question: true for Yes.
  bool AskYes(QWidget* owner, const Message& question) {
    return Show(owner, question) == MessageAnswer::Yes;
  }
};

/// What the file dialogs remember for the rest of the session, in memory
/// only: for each kind of file (its extension) the folder of the last file
/// chosen.
class DialogMemory {
 public:
  struct Start {
    std::string Folder;    ///< folder the dialog opens in
    std::string FileName;  ///< name it proposes, empty for none
  };
  /// Where a dialog for `request` starts: the folder of the last file of its
  /// kind chosen in this session, else its own; the name it proposes itself
  /// (none for a SessionFolder request).
  Start StartOf(const FileDialogRequest& request) const;
  void Remember(const FileDialogRequest& request, const std::string& path);

 private:
  std::map<std::string, std::string> folders_;
};

/// Where the file dialogs start before their kind was used: the program's
/// folder when the user can write there (a copy kept where it is used),
/// otherwise the user's own folder (Documents on Windows), so that the first
/// save lands where the user can write and look.
std::string DialogFolderFor(const std::string& programFolder);

/// The real QMessageBox and QFileDialog, remembering choices for the session.
class QtPrompts : public Prompts {
 public:
  QtPrompts();
  MessageAnswer ShowMessage(QWidget* owner, const Message& message) override;
  std::optional<ChosenFile> ChooseFile(QWidget* owner, const FileDialogRequest& request) override;
  std::optional<std::string> ChooseFolder(QWidget* owner, const std::string& title,
                                          const std::string& start) override;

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
