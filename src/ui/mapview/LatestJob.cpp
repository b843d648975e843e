#include "ui/mapview/LatestJob.h"

#include <QMetaObject>
#include <QPointer>

namespace stmk {

LatestJob::~LatestJob() { Cancel(); }

void LatestJob::Cancel() {
  if (cancelled_) {
    *cancelled_ = true;
  }
  Wait();
  cancelled_.reset();
}

void LatestJob::Wait() {
  if (thread_.joinable()) {
    thread_.join();
  }
}

void LatestJob::Start(QObject* receiver, Work work) {
  Cancel();
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  cancelled_ = cancelled;
  QPointer<QObject> target(receiver);
  thread_ = std::thread([cancelled, target, work = std::move(work)] {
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
  });
}

}  // namespace stmk
