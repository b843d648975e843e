#include "placement/fast/DistanceTransform.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "placement/Parallel.h"
#include "placement/RunControl.h"
#include "placement/fast/VectorClones.h"

namespace stmk {

namespace {

/// Fewest columns per block of the column pass, which runs down and up the
/// whole height of a block of columns; rows per block of the row pass.
constexpr std::size_t kColumnBlock = 256;
constexpr std::size_t kRowBlock = 4;
/// Cells of a column block between two poll points of the column pass (a
/// first pass over fresh memory may take 20 ns a cell).
constexpr std::size_t kPollCells = std::size_t{1} << 17;
/// Reach of the short window tried first on each row of a large-reach transform.
constexpr std::uint32_t kNearbyReach = 16;

/// One row of the column pass going down: a source keeps 0, any other cell
/// one more than the cell above, at most `cap`.
STMK_VECTOR_CLONES void StepDown(std::uint32_t* __restrict row,
                                 const std::uint32_t* __restrict above, std::size_t n,
                                 std::uint32_t cap) {
  for (std::size_t j = 0; j < n; ++j) {
    const std::uint32_t step = std::min(above[j] + 1, cap);
    row[j] = row[j] == 0 ? 0 : step;
  }
}

/// One row of the column pass going up: the nearer of down and below + 1.
STMK_VECTOR_CLONES void StepUp(std::uint32_t* __restrict row, const std::uint32_t* __restrict below,
                               std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    row[j] = std::min(row[j], below[j] + 1);
  }
}

/// Vertical distance (not squared) to the nearest source in the same column,
/// capped at `cap`: a cell with no source within cap - 1 rows holds cap. The
/// inner loops carry no branch and no aliasing, so the compiler vectorises them.
void ColumnPass(std::uint32_t* g, std::int32_t height, std::int32_t width, std::uint32_t cap,
                RunControl& control, int threads, const TransformIo* io) {
  const bool load = io != nullptr && io->LoadSources;
  const auto w = static_cast<std::size_t>(width);
  // Two wide blocks per thread: a block walks its rows one after another,
  // and short pieces of long rows, a power-of-two stride apart, make the
  // caches and the prefetcher work against each other.
  const std::size_t perThread = (w / (2 * static_cast<std::size_t>(threads)) + 63) / 64 * 64;
  const std::size_t columns = std::max(kColumnBlock, perThread);
  ForEachBlock(control, threads, w, columns, [&](std::size_t c0, std::size_t c1) {
    const auto pollRows =
        static_cast<std::int32_t>(std::max<std::size_t>(1, kPollCells / (c1 - c0)));
    if (load) {
      io->LoadSources(0, c0, c1, g + c0);
    }
    for (std::size_t j = c0; j < c1; ++j) {
      g[j] = g[j] == 0 ? 0 : cap;
    }
    // A block runs the whole height: on tall maps it polls on its way.
    for (std::int32_t i = 1; i < height; ++i) {
      std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
      if (load) {
        io->LoadSources(static_cast<std::size_t>(i), c0, c1, row + c0);
      }
      StepDown(row + c0, row + c0 - w, c1 - c0, cap);
      if (i % pollRows == 0 && !PollPoint()) {
        return;
      }
    }
    for (std::int32_t i = height - 2; i >= 0; --i) {
      std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
      StepUp(row + c0, row + c0 + w, c1 - c0);
      if (i % pollRows == 0 && !PollPoint()) {
        return;
      }
    }
  });
}

/// Per row, for a small reach: d[j] = min over |k - j| ≤ reach of
/// (j - k)² + f[k]², as a sliding minimum over 16-bit lanes. Values are
/// capped at reach² + 1, so sums stay below 2^15 for reach ≤ kWindowReach.
class WindowRowPass {
 public:
  static constexpr std::uint32_t kWindowReach = kWindowTransformReach;

  WindowRowPass(std::int32_t width, std::uint32_t reach)
      : reach_(reach),
        cap_(static_cast<std::int16_t>(reach * reach + 1)),
        padded_(static_cast<std::size_t>(width) + 2 * static_cast<std::size_t>(reach) + kBlock,
                cap_),
        out_(static_cast<std::size_t>(width)) {}

  /// Row pass within the window's reach. With `onlyComplete`, the row is
  /// written only when every cell found a source within the reach (the
  /// answer then being exact whatever the transform's own reach), and the
  /// return value tells whether it was.
  /// `out` may be `row`.
  STMK_VECTOR_CLONES bool Run(const std::uint32_t* row, std::uint32_t* out, std::int32_t width,
                              bool onlyComplete = false) {
    const auto w = static_cast<std::size_t>(width);
    std::int16_t* __restrict f = padded_.data() + reach_;
    for (std::size_t j = 0; j < w; ++j) {
      const std::uint32_t v = row[j];
      f[j] = v > reach_ ? cap_ : static_cast<std::int16_t>(v * v);
    }
    // Blocks of kBlock cells; the padding lets the last block read past the
    // row. A block stops sliding once (dk + 1)² reaches all its values, since
    // no farther column can lower any of them.
    for (std::size_t j0 = 0; j0 < w; j0 += kBlock) {
      std::array<std::int16_t, kBlock> low{};
      for (std::size_t j = 0; j < kBlock; ++j) {
        low[j] = f[j0 + j];
      }
      for (std::uint32_t dk = 1; dk <= reach_; ++dk) {
        const auto d2 = static_cast<std::int16_t>(dk * dk);
        const std::int16_t* __restrict left = f + j0 - dk;
        const std::int16_t* __restrict right = f + j0 + dk;
        for (std::size_t j = 0; j < kBlock; ++j) {
          low[j] = std::min(low[j], static_cast<std::int16_t>(std::min(left[j], right[j]) + d2));
        }
        if (dk % 4 == 0) {
          std::int16_t highest = 0;
          for (std::size_t j = 0; j < kBlock; ++j) {
            highest = std::max(highest, low[j]);
          }
          if ((dk + 1) * (dk + 1) >= static_cast<std::uint32_t>(highest)) {
            break;
          }
        }
      }
      const std::size_t n = std::min(kBlock, w - j0);
      std::int16_t highest = 0;
      for (std::size_t j = 0; j < n; ++j) {
        out_[j0 + j] = low[j];
        highest = std::max(highest, low[j]);
      }
      if (onlyComplete && highest >= cap_) {
        return false;
      }
    }
    for (std::size_t j = 0; j < w; ++j) {
      out[j] = static_cast<std::uint32_t>(out_[j]);
    }
    return true;
  }

 private:
  static constexpr std::size_t kBlock = 64;
  std::uint32_t reach_;
  std::int16_t cap_;
  /// f² with reach cells of cap on the left, reach + kBlock on the right.
  std::vector<std::int16_t> padded_;
  std::vector<std::int16_t> out_;
};

/// ⌊n / d⌋ for d > 0.
inline std::int64_t FloorDivide(std::int64_t n, std::int64_t d) {
  const std::int64_t quotient = n / d;
  return quotient - (n % d != 0 && n < 0 ? 1 : 0);
}

/// Per row: d[j] = min over k of (j - k)² + f[k], with f[k] = vertical², from
/// the lower envelope of the parabolas. The envelope's boundaries are kept
/// as exact fractions (numerator, positive denominator), compared by cross
/// multiplication, so no division is needed.
class RowPass {
 public:
  explicit RowPass(std::int32_t width)
      : h_(static_cast<std::size_t>(width)),
        v_(static_cast<std::size_t>(width)),
        zn_(static_cast<std::size_t>(width)),
        zd_(static_cast<std::size_t>(width)) {}

  /// Columns whose vertical distance reaches `cap` take no part. `out` may
  /// be `row`.
  void Run(const std::uint32_t* row, std::uint32_t* out, std::int32_t width, std::uint32_t cap) {
    std::int32_t k = -1;
    for (std::int32_t q = 0; q < width; ++q) {
      const std::uint32_t vertical = row[q];
      if (vertical >= cap) {
        continue;
      }
      // A column no lower than both its neighbours is lowest at most on its
      // own cell (where the query below takes its own value anyway): left of
      // it the left neighbour is at least as low, right of it the right one,
      // and so on along a chain of such columns. Runs of sources are the
      // common case.
      if (q > 0 && q + 1 < width && vertical >= row[q - 1] && vertical >= row[q + 1]) {
        continue;
      }
      const std::int64_t hq = std::int64_t{vertical} * vertical + std::int64_t{q} * q;
      h_[static_cast<std::size_t>(q)] = hq;
      if (k < 0) {
        k = 0;
        v_[0] = q;
        continue;
      }
      // Intersection with the envelope's last parabola p: s = num / den.
      std::int64_t num = 0;
      std::int64_t den = 0;
      while (true) {
        const std::int32_t p = v_[static_cast<std::size_t>(k)];
        num = hq - h_[static_cast<std::size_t>(p)];
        den = 2 * std::int64_t{q - p};
        const auto kk = static_cast<std::size_t>(k);
        if (k > 0 && num * zd_[kk] <= zn_[kk] * den) {
          --k;  // parabola p is hidden by q from its left boundary on
        } else {
          break;
        }
      }
      ++k;
      v_[static_cast<std::size_t>(k)] = q;
      zn_[static_cast<std::size_t>(k)] = num;
      zd_[static_cast<std::size_t>(k)] = den;
    }
    if (k < 0) {
      std::fill(out, out + width, kNoSource);  // no source within reach of this row
      return;
    }
    // Parabola k is lowest on the columns j with z_k < j ≤ z_(k+1): fill
    // those spans one after another, without a search per column.
    constexpr std::int64_t kNoOwnValue = std::numeric_limits<std::int64_t>::max();
    const std::int32_t last = k;
    std::int64_t start = 0;
    for (k = 0; k <= last && start < width; ++k) {
      std::int64_t end = width;
      if (k < last) {
        const auto next = static_cast<std::size_t>(k) + 1;
        end = std::clamp<std::int64_t>(FloorDivide(zn_[next], zd_[next]) + 1, start, width);
      }
      const std::int64_t p = v_[static_cast<std::size_t>(k)];
      const std::int64_t vertical2 = h_[static_cast<std::size_t>(p)] - p * p;
      for (std::int64_t j = start; j < end; ++j) {
        const std::int64_t own = row[j] < cap ? std::int64_t{row[j]} * row[j] : kNoOwnValue;
        out[j] = static_cast<std::uint32_t>(std::min((j - p) * (j - p) + vertical2, own));
      }
      start = end;
    }
  }

 private:
  std::vector<std::int64_t> h_;   ///< f[q] + q²
  std::vector<std::int32_t> v_;   ///< columns of the envelope's parabolas
  std::vector<std::int64_t> zn_;  ///< left boundary of parabola k: zn / zd
  std::vector<std::int64_t> zd_;
};

}  // namespace

void SquaredDistanceTransform(std::uint32_t* grid, std::int32_t height, std::int32_t width,
                              RunControl* control, std::uint32_t reach, int threads,
                              const TransformIo* io) {
  if (height <= 0 || width <= 0) {
    return;
  }
  threads = std::max(threads, 1);
  RunControl unpolled(nullptr);
  RunControl& polls = control != nullptr ? *control : unpolled;
  // No vertical distance reaches the cap of an unbounded transform.
  const std::uint32_t cap = reach < kNoSource - 1 ? reach + 1 : kNoSource - 1;
  ColumnPass(grid, height, width, cap, polls, threads, io);
  const auto rowAt = [&](std::size_t i) { return grid + i * static_cast<std::size_t>(width); };
  const auto rows = static_cast<std::size_t>(height);
  // Each thread keeps its own row buffers. A row handed on is finished in
  // the thread's own buffer, where the taker reads it while it is in cache.
  const bool handOn = io != nullptr && io->TakeRow;
  std::vector<std::vector<std::uint32_t>> finished(
      handOn ? static_cast<std::size_t>(threads) : 0,
      std::vector<std::uint32_t>(static_cast<std::size_t>(width)));
  const auto outputFor = [&](std::size_t thread, std::size_t i) {
    return handOn ? finished[thread].data() : rowAt(i);
  };
  const auto done = [&](std::size_t thread, std::size_t i) {
    if (handOn) {
      io->TakeRow(i, finished[thread].data());
    }
  };
  if (reach <= WindowRowPass::kWindowReach) {
    std::vector<WindowRowPass> windows(static_cast<std::size_t>(threads),
                                       WindowRowPass(width, reach));
    ForEachBlock(polls, threads, rows, kRowBlock, [&](std::size_t first, std::size_t last) {
      const auto thread = static_cast<std::size_t>(ThreadIndex());
      for (std::size_t i = first; i < last; ++i) {
        windows[thread].Run(rowAt(i), outputFor(thread, i), width);
        done(thread, i);
      }
    });
    return;
  }
  // A large reach: rows whose every cell has a source close by (dense
  // sources, the inside of sources' regions) are answered by a short window;
  // the others build the envelope.
  std::vector<WindowRowPass> nearby(static_cast<std::size_t>(threads),
                                    WindowRowPass(width, kNearbyReach));
  std::vector<RowPass> envelopes(static_cast<std::size_t>(threads), RowPass(width));
  ForEachBlock(polls, threads, rows, kRowBlock, [&](std::size_t first, std::size_t last) {
    const auto thread = static_cast<std::size_t>(ThreadIndex());
    for (std::size_t i = first; i < last; ++i) {
      std::uint32_t* out = outputFor(thread, i);
      if (!nearby[thread].Run(rowAt(i), out, width, true)) {
        envelopes[thread].Run(rowAt(i), out, width, cap);
      }
      done(thread, i);
    }
  });
}

}  // namespace stmk
