#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <thread>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "placement/RunControl.h"

namespace stmk {

// Loops over grids shared out among threads with OpenMP. Every loop body
// writes only the cells of its own block and the generator is addressed by
// counter, so the result is the same for every thread count. The calling
// thread, which is the window's thread, takes the run's polls between its
// blocks; the other threads look at the stop and pause flags between theirs.

/// Threads for a request: `requested` when it is 1 or more, else all cores.
inline int ThreadCount(int requested) {
  if (requested >= 1) {
    return requested;
  }
#ifdef _OPENMP
  return std::max(1, omp_get_num_procs());
#else
  return 1;
#endif
}

/// While alive, the parallel loops of the calling thread take fewer threads
/// than asked when the machine is busy (OpenMP's dynamic adjustment, which
/// goes by the load average), if `adaptive`; else exactly the count asked.
/// A busy machine's other work would otherwise keep the threads of a loop
/// waiting for each other at every loop's end. The result is the same either way.
class AdaptiveThreads {
 public:
  explicit AdaptiveThreads(bool adaptive) {
#ifdef _OPENMP
    previous_ = omp_get_dynamic() != 0;
    omp_set_dynamic(adaptive ? 1 : 0);
#else
    (void)adaptive;
#endif
  }
  ~AdaptiveThreads() {
#ifdef _OPENMP
    omp_set_dynamic(previous_ ? 1 : 0);
#endif
  }
  AdaptiveThreads(const AdaptiveThreads&) = delete;
  AdaptiveThreads& operator=(const AdaptiveThreads&) = delete;

 private:
  bool previous_ = false;
};

/// Index of the calling thread inside a parallel loop (0 outside one).
inline int ThreadIndex() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

namespace parallel_detail {
/// The loop whose calling thread is the current thread, for PollPoint().
struct CallerLoop {
  RunControl* Control = nullptr;
  std::atomic<bool>* Stopped = nullptr;  ///< nullptr: a one-thread loop, polls may throw
  std::exception_ptr* Failure = nullptr;
};
inline thread_local CallerLoop* tCallerLoop = nullptr;

/// Makes `loop` the current thread's loop for the lifetime of the object.
class CallerScope {
 public:
  explicit CallerScope(CallerLoop* loop) : previous_(tCallerLoop) { tCallerLoop = loop; }
  ~CallerScope() { tCallerLoop = previous_; }
  CallerScope(const CallerScope&) = delete;
  CallerScope& operator=(const CallerScope&) = delete;

 private:
  CallerLoop* previous_;
};
}  // namespace parallel_detail

/// A poll point inside a long block of a ForEachBlock body: on the thread
/// that called the loop, a timed poll (in a parallel loop a stop is kept
/// for the loop's end); on other threads nothing. False once the loop is to
/// end, when the body should return early.
inline bool PollPoint() {
  parallel_detail::CallerLoop* loop = parallel_detail::tCallerLoop;
  if (loop == nullptr) {
    return true;
  }
  if (loop->Stopped == nullptr) {
    loop->Control->PollIfDue();  // one thread, no parallel region: a stop may throw
    return true;
  }
  if (loop->Stopped->load(std::memory_order_relaxed)) {
    return false;
  }
  try {
    loop->Control->PollIfDue();
  } catch (...) {
    *loop->Failure = std::current_exception();
    loop->Stopped->store(true);
    return false;
  }
  return true;
}

/// body(begin, end) over [0, n) in blocks of `grain`, shared out among
/// `threads` threads in one parallel region. The calling thread takes a
/// timed poll after each of its blocks (a poll every time with `everyBlock`);
/// while a poll waits (a pause) the other threads wait too, asleep, and once
/// a poll answers stop (or the control's cancel flag is set) no thread starts
/// another block. Throws RunStopped when a poll answers stop.
template <typename Body>
void ForEachBlock(RunControl& control, int threads, std::size_t n, std::size_t grain, Body&& body,
                  bool everyBlock = false) {
  grain = std::max<std::size_t>(grain, 1);
  const std::size_t blocks = (n + grain - 1) / grain;
  const auto poll = [&] {
    if (everyBlock) {
      control.Poll();
    } else {
      control.PollIfDue();
    }
  };
  const auto range = [&](std::size_t b, auto&& run) {
    const std::size_t begin = b * grain;
    run(begin, std::min(n, begin + grain));
  };
  if (threads <= 1 || blocks <= 1) {
    parallel_detail::CallerLoop loop{&control, nullptr, nullptr};
    const parallel_detail::CallerScope scope(&loop);
    for (std::size_t b = 0; b < blocks; ++b) {
      range(b, body);
      poll();
    }
    return;
  }
#ifdef _OPENMP
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  std::exception_ptr failure;
  const std::atomic<bool>* cancel = control.CancelFlag();
#pragma omp parallel num_threads(threads)
  {
    const bool caller = omp_get_thread_num() == 0;
    parallel_detail::CallerLoop loop{&control, &stopped, &failure};
    const parallel_detail::CallerScope scope(caller ? &loop : nullptr);
    while (true) {
      while (!caller && control.Holding()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (stopped.load(std::memory_order_relaxed) ||
          (cancel != nullptr && cancel->load(std::memory_order_relaxed))) {
        break;
      }
      const std::size_t b = next.fetch_add(1, std::memory_order_relaxed);
      if (b >= blocks) {
        break;
      }
      range(b, body);
      if (caller) {
        try {
          poll();
        } catch (...) {  // a poll's stop leaves the region only through its end
          failure = std::current_exception();
          stopped.store(true);
        }
      }
    }
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
  control.PollIfDue();  // also answers a cancel that ended the loop early
#else
  for (std::size_t b = 0; b < blocks; ++b) {
    range(b, body);
    poll();
  }
#endif
}

/// The number of elements of each block of `grain` in [0, n) for which
/// `count(begin, end)` answers, then their running totals: entry b is the
/// sum over the blocks before b. Polls like ForEachBlock.
template <typename Count>
std::vector<std::uint64_t> BlockOffsets(RunControl& control, int threads, std::size_t n,
                                        std::size_t grain, Count&& count) {
  std::vector<std::uint64_t> offsets((n + grain - 1) / grain + 1, 0);
  ForEachBlock(control, threads, n, grain, [&](std::size_t begin, std::size_t end) {
    offsets[begin / grain + 1] = count(begin, end);
  });
  for (std::size_t b = 1; b < offsets.size(); ++b) {
    offsets[b] += offsets[b - 1];
  }
  return offsets;
}

/// Sets every element of `grid` to `value` in parallel blocks, with polls.
template <typename Container, typename T>
void FillGrid(RunControl& control, int threads, Container& grid, std::size_t n, T value) {
  grid.resize(n);
  T* data = grid.data();
  ForEachBlock(control, threads, n, std::size_t{1} << 18, [&](std::size_t begin, std::size_t end) {
    std::fill(data + begin, data + end, value);
  });
}

}  // namespace stmk
