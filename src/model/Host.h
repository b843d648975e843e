#pragma once

#include <chrono>
#include <string_view>

namespace stmk {

class FileSystem;

/// What the core needs from the program around it while it works: the
/// progress log, the run-control polls, the clock and the file system. It
/// asks no questions and shows nothing; operations that need an answer take
/// a small typed interface of their own and return typed outcomes. The
/// desktop program, the command-line tool and the tests each implement it.
class Host {
 public:
  virtual ~Host() = default;

  /// Appends one entry to the progress log (entries are joined with CR LF).
  virtual void AppendProgress(std::string_view text) = 0;

  /// Lets the program handle pending input (clicks on Pause, Resume, Stop).
  virtual void ProcessPendingInput() {}
  /// Called repeatedly while a run is paused; should block briefly for input.
  virtual void WaitForInput() { ProcessPendingInput(); }

  /// Clock for the times in the log.
  virtual std::chrono::system_clock::time_point Now() { return std::chrono::system_clock::now(); }
  /// Files are read and written through this; tests inject failures here.
  virtual FileSystem& Files();
};

}  // namespace stmk
