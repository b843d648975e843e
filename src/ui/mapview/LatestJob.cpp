#include "ui/mapview/LatestJob.h"

#include <QMetaObject>
#include <QPointer>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace stmk {

namespace {

/// Background work yields to the window thread: on a machine with few cores
/// a job's threads (and the parallel loops they start, which inherit it)
/// would otherwise take the window thread's turns and make it stutter.
void LowerThisThreadsPriority() {
#ifdef _WIN32
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
#else
  // On Linux a nice value belongs to the thread.
  const auto thread = static_cast<id_t>(syscall(SYS_gettid));
  setpriority(PRIO_PROCESS, thread, getpriority(PRIO_PROCESS, thread) + 5);
#endif
}

}  // namespace

LatestJob::~LatestJob() { Cancel(); }

void LatestJob::Cancel() {
  if (cancelled_) {
    *cancelled_ = true;
  }
  Wait();
  for (Thread& thread : cancelledJobs_) {
    thread.Handle.join();
  }
  cancelledJobs_.clear();
  cancelled_.reset();
}

void LatestJob::Wait() {
  if (latest_.Handle.joinable()) {
    latest_.Handle.join();
  }
}

void LatestJob::JoinEnded() {
  std::erase_if(cancelledJobs_, [](Thread& thread) {
    if (!thread.Ended->load()) {
      return false;
    }
    thread.Handle.join();
    return true;
  });
}

void LatestJob::Abandon() {
  if (cancelled_) {
    *cancelled_ = true;
  }
  if (latest_.Handle.joinable()) {
    // It stops at its next look at the flag; the window thread does not wait.
    cancelledJobs_.push_back(std::move(latest_));
  }
  JoinEnded();
}

void LatestJob::Start(QObject* receiver, Work work) {
  Abandon();
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  cancelled_ = cancelled;
  latest_.Ended = ended;
  QPointer<QObject> target(receiver);
  latest_.Handle = std::thread([cancelled, ended, target, work = std::move(work)] {
    LowerThisThreadsPriority();
    const Deliver deliver = [cancelled, target](std::function<void()> result) {
      QMetaObject::invokeMethod(
          target.data(),
          [cancelled, target, result = std::move(result)] {
            if (!target.isNull() && !*cancelled) {
              result();
            }
          },
          Qt::QueuedConnection);
    };
    work(*cancelled, deliver);
    *ended = true;
  });
}

}  // namespace stmk
