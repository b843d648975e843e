#pragma once

#include <atomic>
#include <chrono>

#include "model/Profile.h"

namespace stmk {

class Host;

/// Thrown by a poll that answered stop; the run catches it and logs its abort.
struct RunStopped {};

/// The run's side of the Pause/Resume/Stop buttons. Poll() is a fixed poll
/// point of the run; PollIfDue() is an extra poll inside long work that has
/// none, taken only when some time has passed since the last poll, so that
/// Pause and Stop act quickly on large maps. Neither changes what is placed.
class RunControl {
 public:
  RunControl(Host& host, RunState& state) : host_(&host), state_(&state) { Restart(); }
  /// A control without a window: a poll only looks at `cancel`, which
  /// another thread may set at any time.
  explicit RunControl(const std::atomic<bool>* cancel) : cancel_(cancel) { Restart(); }

  /// Throws RunStopped when the run must stop.
  void Poll();
  void PollIfDue() {
    if ((cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) || Clock::now() >= due_) {
      Poll();
    }
  }

  static constexpr std::chrono::milliseconds kInterval{20};

  /// Set from another thread to abandon the work (nullptr when there is none);
  /// parallel loops skip their remaining blocks once it is set.
  [[nodiscard]] const std::atomic<bool>* CancelFlag() const { return cancel_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Restart() { due_ = Clock::now() + kInterval; }

  Host* host_ = nullptr;
  RunState* state_ = nullptr;
  const std::atomic<bool>* cancel_ = nullptr;
  Clock::time_point due_;
};

}  // namespace stmk
