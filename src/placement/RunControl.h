#pragma once

#include <chrono>

#include "model/Profile.h"

namespace stmk {

class Host;

/// Thrown by a poll that answered stop; the run catches it and logs its abort.
struct RunStopped {};

/// The run's side of Pause, Resume and Stop. Poll() is a fixed poll
/// point of the run; PollIfDue() is an extra poll inside long work that has
/// none, taken only when some time has passed since the last poll, so that
/// Pause and Stop act quickly on large maps. Neither changes what is placed.
class RunControl {
 public:
  RunControl(Host& host, RunState& state) : host_(host), state_(state) { Restart(); }

  /// Throws RunStopped when the run must stop.
  void Poll();
  void PollIfDue() {
    if (Clock::now() >= due_) {
      Poll();
    }
  }

  static constexpr std::chrono::milliseconds kInterval{20};

 private:
  using Clock = std::chrono::steady_clock;
  void Restart() { due_ = Clock::now() + kInterval; }

  Host& host_;
  RunState& state_;
  Clock::time_point due_;
};

}  // namespace stmk
