#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef _OPENMP
#include <omp.h>
#endif

#include "placement/RunControl.h"

namespace stmk {

// Loops over grids shared out among threads with OpenMP. Every loop body
// writes only the cells of its own block and the generator is addressed by
// counter, so the result is the same for every thread count. The calling
// thread takes the run's timed polls between batches of blocks; a poll may
// throw, which must never happen inside a parallel region.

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

/// Index of the calling thread inside a parallel loop (0 outside one).
inline int ThreadIndex() {
#ifdef _OPENMP
  return omp_get_thread_num();
#else
  return 0;
#endif
}

/// body(begin, end) for the blocks of `grain` elements of [first, last), on
/// `threads` threads. A block whose turn comes after `stop` was set is skipped.
template <typename Body>
void ParallelBlocks(std::size_t first, std::size_t last, std::size_t grain, int threads,
                    const std::atomic<bool>* stop, Body&& body) {
  if (last <= first) {
    return;
  }
  grain = std::max<std::size_t>(grain, 1);
  const auto blocks = static_cast<std::int64_t>((last - first + grain - 1) / grain);
  const auto run = [&](std::int64_t b) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      return;
    }
    const std::size_t begin = first + static_cast<std::size_t>(b) * grain;
    body(begin, std::min(last, begin + grain));
  };
  if (threads <= 1 || blocks == 1) {
    for (std::int64_t b = 0; b < blocks; ++b) {
      run(b);
    }
    return;
  }
#ifdef _OPENMP
#pragma omp parallel for num_threads(threads) schedule(dynamic, 1)
  for (std::int64_t b = 0; b < blocks; ++b) {
    run(b);
  }
#else
  for (std::int64_t b = 0; b < blocks; ++b) {
    run(b);
  }
#endif
}

/// body(begin, end) over [0, n) in blocks of `grain`, a batch of a few
/// blocks per thread at a time, with a timed poll on the calling thread after
/// every batch (a poll every time with `everyBatch`). Throws RunStopped when
/// a poll answers stop.
template <typename Body>
void ForEachBlock(RunControl& control, int threads, std::size_t n, std::size_t grain,
                  Body&& body, bool everyBatch = false) {
  grain = std::max<std::size_t>(grain, 1);
  const std::size_t batch = grain * static_cast<std::size_t>(std::max(threads, 1)) * 4;
  for (std::size_t start = 0; start < n; start += batch) {
    const std::size_t end = std::min(n, start + batch);
    ParallelBlocks(start, end, grain, threads, control.CancelFlag(), body);
    if (everyBatch) {
      control.Poll();
    } else {
      control.PollIfDue();
    }
  }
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
template <typename T>
void FillGrid(RunControl& control, int threads, std::vector<T>& grid, std::size_t n, T value) {
  grid.resize(n);
  T* data = grid.data();
  ForEachBlock(control, threads, n, std::size_t{1} << 18, [&](std::size_t begin, std::size_t end) {
    std::fill(data + begin, data + end, value);
  });
}

}  // namespace stmk
