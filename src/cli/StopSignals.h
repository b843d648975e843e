#pragma once

namespace stmk::cli {

/// Ctrl+C (SIGINT) and SIGTERM while a placement runs. The first signal asks
/// the run to stop as the Stop button does: the next poll ends it with its
/// aborted entry. A second one ends the program at once. The handlers are
/// installed for the lifetime of the object and the old ones put back after.
class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  /// The number of the signal that asked to stop, 0 when none did.
  [[nodiscard]] static int Received();
  /// The exit status for a run a signal stopped: 128 plus its number.
  [[nodiscard]] static int ExitStatus() { return 128 + Received(); }
};

}  // namespace stmk::cli
