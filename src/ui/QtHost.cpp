#include "ui/QtHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "ui/MainWindow.h"
#include "ui/Prompts.h"

namespace stmk {

MessageAnswer QtHost::ShowMessage(std::string_view text, std::string_view title, MessageIcon icon,
                                  MessageButtons buttons) {
  return prompts_.ShowMessage(&window_, text, title, icon, buttons);
}

std::optional<ChosenFile> QtHost::ChooseFile(const FileDialogRequest& request) {
  return prompts_.ChooseFile(&window_, request);
}

std::string QtHost::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

void QtHost::AppendProgress(std::string_view text) { window_.AppendProgress(text); }

void QtHost::ProcessPendingInput() {
  ++polls_;
  if (PollHook) {
    PollHook(polls_);
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtHost::WaitForInput() {
  // Sleeps until input arrives or a short time has passed, without spinning.
  QEventLoop loop;
  QTimer::singleShot(20, &loop, &QEventLoop::quit);
  loop.exec();
  ProcessPendingInput();
}

void QtHost::SetEditingEnabled(bool on) { window_.SetEditingEnabled(on); }
void QtHost::RefreshMainWindow() { window_.RefreshMainWindow(); }
void QtHost::UpdateWindowTitle() { window_.UpdateWindowTitle(); }
void QtHost::SetStartButton(bool enabled, std::string_view caption) {
  window_.SetStartButton(enabled, caption);
}
void QtHost::SetStopButtonEnabled(bool enabled) { window_.SetStopButtonEnabled(enabled); }
void QtHost::UpdateExportButtons() { window_.UpdateExportButtons(); }
void QtHost::ProfileWasReset() { window_.ProfileWasReset(); }
void QtHost::EndProgram() { window_.EndProgram(); }

}  // namespace stmk
