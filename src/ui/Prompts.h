#pragma once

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
