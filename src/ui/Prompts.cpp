/*
 * Turns the program's own message and file-dialog requests into QMessageBox and QFileDialog calls,
 * and maps the answers back to its enums. Bar-separated filters are rewritten as Qt name filters,
 * and DialogMemory keeps one start folder per file extension for the session. QtPrompts owns that
 * memory: ChooseFile asks it where to start and records the folder only after a file is accepted.
 * Its constructor calls KeepToolkitSettingsOffDisk, so Qt's settings paths are redirected before
 * any dialog opens.
 */
#include "ui/Prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <vector>

namespace stmk {

namespace {

// Splits at every '|' and keeps empty parts: "a|b|" gives "a", "b", "" because the loop runs once
// more when start equals the size, and "" gives one empty part. The views point into `text`, so it
// must outlive them.
std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t bar = text.find('|', start);
    if (bar == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  return parts;
}

// None falls out of the switch to NoIcon, as would any value outside the enum.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::Question:
      return QMessageBox::Question;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// Only the four answers map to buttons; anything else gives NoButton.
QMessageBox::StandardButton ToQtButton(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::Ok:
      return QMessageBox::Ok;
    case MessageAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageAnswer::Yes:
      return QMessageBox::Yes;
    case MessageAnswer::No:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

}  // namespace

// Parts are taken in pairs, so an odd trailing part is dropped. For example
// "Profiles|*.stmk;*.bak" becomes "Profiles (*.stmk *.bak)", and pairs are joined by ";;".
std::string QtNameFilter(std::string_view filter) {
  const std::vector<std::string_view> parts = SplitBars(filter);
  std::string result;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description(parts[i]);
    std::string patterns(parts[i + 1]);
    for (char& c : patterns) {
      if (c == ';') {
        c = ' ';
      }
    }
    // Qt takes the patterns from the parentheses of the description.
    if (description.find('(') == std::string::npos) {
      // A description that already holds '(' is kept as it is, and its pattern part is then
      // unused.
      description += " (" + patterns + ")";
    }
    if (!result.empty()) {
      result += ";;";
    }
    result += description;
  }
  return result;
}

MessageAnswer QtPrompts::ShowMessage(QWidget* owner, const Message& message) {
  QMessageBox box(ToQtIcon(message.Icon), QString::fromStdString(message.Title),
                  QString::fromStdString(message.Text), QMessageBox::NoButton, owner);
  if (!message.Details.empty()) {
    box.setDetailedText(QString::fromStdString(message.Details));
  }
  // Kept so that the fallback after exec picks its answer from the same button set.
  const MessageButtons buttons = message.Buttons;
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  if (message.Default) {
    box.setDefaultButton(ToQtButton(*message.Default));
  }
  const int answer = box.exec();
  switch (answer) {
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Cancel:
      return MessageAnswer::Cancel;
    default:
      break;
  }
  // Closed without a button: the answer that changes nothing.
  switch (buttons) {
    case MessageButtons::Ok:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
      return MessageAnswer::No;
    default:
      return MessageAnswer::Cancel;
  }
}

// A folder remembered under the request's DefaultExtension replaces InitialFolder. Every request
// with the same extension, whichever dialog makes it, shares that folder, and an empty extension
// is a key of its own.
DialogMemory::Start DialogMemory::StartOf(const FileDialogRequest& request) const {
  Start start{request.InitialFolder, request.SessionFolder ? std::string() : request.FileName};
  const auto folder = folders_.find(request.DefaultExtension);
  if (folder != folders_.end()) {
    start.Folder = folder->second;
  }
  return start;
}

void DialogMemory::Remember(const FileDialogRequest& request, const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  // QFileInfo resolves a relative path against the current directory before the folder is stored.
  folders_[request.DefaultExtension] = QDir::toNativeSeparators(file.absolutePath()).toStdString();
}

std::string DialogFolderFor(const std::string& programFolder) {
  const QFileInfo folder(QString::fromStdString(programFolder));
  // The program folder is used only when it exists, is a directory and is writable.
  if (folder.isDir() && folder.isWritable()) {
    return programFolder;
  }
#ifdef Q_OS_WIN
  const QString own = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
  const QString own = QDir::homePath();
#endif
  // When Qt reports no Documents location, the home folder is used instead.
  return QDir::toNativeSeparators(own.isEmpty() ? QDir::homePath() : own).toStdString();
}

QtPrompts::QtPrompts() { KeepToolkitSettingsOffDisk(); }

std::optional<ChosenFile> QtPrompts::ChooseFile(QWidget* owner, const FileDialogRequest& request) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // AnyFile lets a Save dialog accept a name that does not exist yet; Open needs an existing file.
  dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The program asks its own overwrite question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(QString::fromStdString(QtNameFilter(request.Filter)));
  dialog.setDefaultSuffix(QString::fromStdString(request.DefaultExtension));
  const DialogMemory::Start start = memory_.StartOf(request);
  if (!start.Folder.empty()) {
    dialog.setDirectory(QString::fromStdString(start.Folder));
  }
  if (!start.FileName.empty()) {
    dialog.selectFile(QString::fromStdString(start.FileName));
  }
  // A cancelled dialog or one with no selection returns nothing and leaves the memory unchanged.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  const QString path = dialog.selectedFiles().constFirst();
  const QString title = QFileInfo(path).fileName();
  // A path whose last part is empty, as when it ends in a separator, has no file title and is
  // treated as a cancel.
  if (title.isEmpty()) {
    return std::nullopt;
  }
  const std::string chosen = QDir::toNativeSeparators(path).toStdString();
  // Remembered only after a usable choice, so the next dialog of this extension starts in this
  // folder.
  memory_.Remember(request, chosen);
  return ChosenFile{chosen, title.toStdString()};
}

std::optional<std::string> QtPrompts::ChooseFolder(QWidget* owner, const std::string& title,
                                                   const std::string& start) {
  const QString folder = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title),
                                                           QString::fromStdString(start));
  // getExistingDirectory returns an empty string on cancel.
  if (folder.isEmpty()) {
    return std::nullopt;
  }
  return QDir::toNativeSeparators(folder).toStdString();
}

void KeepToolkitSettingsOffDisk() {
  // Qt's file dialog stores its recent folders and view in the user's
  // "QtProject" settings when it closes. The program keeps no settings: those
  // files are looked for where none can exist, so nothing is read or written.
  static const bool done = [] {
    const QString nowhere = QStringLiteral("/dev/null/no-settings");
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
      // Both formats and both scopes are redirected, so no fallback location is left for the
      // dialog's settings.
      QSettings::setPath(format, QSettings::UserScope, nowhere);
      QSettings::setPath(format, QSettings::SystemScope, nowhere);
    }
    return true;
  }();
  (void)done;
}

}  // namespace stmk
