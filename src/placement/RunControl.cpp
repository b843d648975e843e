/*
 * Implements the blocking side of RunControl. The host first handles pending input, then the run
 * state decides between stop and go. A pause is waited out in place, with its start and end times
 * logged. Poll adds the cancel flag to that and restarts the interval timer.
 */
#include "placement/RunControl.h"

#include "model/Host.h"
#include "placement/RunLog.h"
#include "placement/RunPlacement.h"

namespace stmk {

bool PollRunControl(Host& host, RunState& state) {
  host.ProcessPendingInput();
  switch (state) {
    case RunState::Running:
      return false;
    case RunState::Idle:
      return true;
    case RunState::Paused:
      host.AppendProgress(runlog::Paused(runlog::FormatLogTime(host.Now())));
      // Waits until input moves the state off Paused; Idle then means stop.
      while (state == RunState::Paused) {
        host.WaitForInput();
      }
      if (state == RunState::Idle) {
        return true;
      }
      if (state == RunState::Running) {
        host.AppendProgress(runlog::Resumed(runlog::FormatLogTime(host.Now())));
      }
      return false;
  }
  return false;
}

void RunControl::Poll() {
  const bool cancelled = cancel_ != nullptr && cancel_->load();
  const bool stop = cancelled || (host_ != nullptr && PollRunControl(*host_, *state_));
  // The timer restarts before any throw, so the next PollIfDue waits a full interval.
  Restart();
  if (stop) {
    throw RunStopped{};
  }
}

}  // namespace stmk
