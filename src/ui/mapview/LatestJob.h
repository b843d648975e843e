#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace stmk {

/// Runs one job at a time on a thread of its own, for work the window thread
/// must not wait for. Starting a job cancels the one running (its flag set,
/// its thread joined); what a job delivers reaches the receiver's thread in
/// order, and only while the job is still the latest one and the receiver
/// lives, so a stale result is never seen.
class LatestJob {
 public:
  /// Queues `result` to run on the receiver's thread.
  using Deliver = std::function<void(std::function<void()> result)>;
  /// The job: polls `cancelled` and hands its results to `deliver`.
  using Work = std::function<void(const std::atomic<bool>& cancelled, const Deliver& deliver)>;

  LatestJob() = default;
  ~LatestJob();
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  void Start(QObject* receiver, Work work);
  /// Cancels the running job and waits for its thread.
  void Cancel();
  /// Waits until the running job has ended (tests and benchmarks).
  void Wait();

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
  std::thread thread_;
};

}  // namespace stmk
