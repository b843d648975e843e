#pragma once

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
};

/// What the program hands to a file dialog.
struct FileDialogRequest {
  bool Save = false;            ///< Save dialog, else Open dialog
  std::string DefaultExtension; ///< without the dot, e.g. "stmk"
  std::string Filter;           ///< "Description (*.ext)|*.ext|..." pairs
  std::string InitialFolder;    ///< the program's folder
  std::string FileName;         ///< proposed name; empty to offer the last one used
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
  virtual MessageAnswer ShowMessage(QWidget* owner, std::string_view text, std::string_view title,
                                    MessageIcon icon, MessageButtons buttons) = 0;
  /// Empty when the user cancels or picks an empty name.
  virtual std::optional<ChosenFile> ChooseFile(QWidget* owner,
                                               const FileDialogRequest& request) = 0;

  MessageAnswer Show(QWidget* owner, const Message& message) {
    return ShowMessage(owner, message.Text, message.Title, message.Icon, message.Buttons);
  }
  /// A Yes/No question: true for Yes.
  bool AskYes(QWidget* owner, const Message& question) {
    return Show(owner, question) == MessageAnswer::Yes;
  }
};

/// The real QMessageBox and QFileDialog. The last file name chosen is kept in
/// memory only, and offered again when a request proposes no name.
class QtPrompts : public Prompts {
 public:
  MessageAnswer ShowMessage(QWidget* owner, std::string_view text, std::string_view title,
                            MessageIcon icon, MessageButtons buttons) override;
  std::optional<ChosenFile> ChooseFile(QWidget* owner, const FileDialogRequest& request) override;

 private:
  std::string lastFileName_;
};

/// "Desc (*.ext)|*.ext|..." pairs as a Qt name filter ("Desc (*.ext);;...").
std::string QtNameFilter(std::string_view filter);

}  // namespace stmk
