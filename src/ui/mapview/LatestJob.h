#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace stmk {

/// Runs the latest job on a thread of its own, for work the window thread
/// must not wait for. Starting a job cancels the one running (its flag set;
/// its thread is joined once it has ended, so Start never waits for it);
/// what a job delivers reaches the receiver's thread in order, and only while
/// the job is still the latest one and the receiver lives, so a stale result
/// is never seen.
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
  /// Cancels the running job and waits for its thread and for those of the
  /// jobs cancelled before it.
  void Cancel();
  /// Cancels the running job without waiting for it: nothing it delivers is
  /// seen, and its thread is joined later.
  void Abandon();
  /// Waits until the latest job has ended (tests and benchmarks).
  void Wait();

 private:
  struct Thread {
    std::thread Handle;
    std::shared_ptr<std::atomic<bool>> Ended;
  };
  /// Joins the cancelled jobs' threads that have ended.
  void JoinEnded();

  std::shared_ptr<std::atomic<bool>> cancelled_;
  Thread latest_;
  std::vector<Thread> cancelledJobs_;
};

}  // namespace stmk
