/*
 * Connects the core's Host calls to the desktop program: progress text goes to the run controller,
 * and each poll is counted, passed to the optional hook, then lets Qt process events.
 */
#include "ui/QtHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "ui/Prompts.h"
#include "ui/RunController.h"

namespace stmk {

std::string QtHost::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtHost::DialogFolder() { return DialogFolderFor(ProgramFolder()); }

void QtHost::AppendProgress(std::string_view text) { run_.AppendProgress(text); }

void QtHost::ProcessPendingInput() {
  // Counted before the hook runs, so the hook's first call gets 1.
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

}  // namespace stmk
