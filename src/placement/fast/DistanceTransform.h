#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace stmk {

class RunControl;

/// Marks a grid cell that is no source (input) or has no source at all (output).
inline constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();

/// Transforms with a reach up to this many cells slide a window over every
/// row; their cost grows with the reach. Larger ones build parabola envelopes.
inline constexpr std::uint32_t kWindowTransformReach = 127;

/// Exact Euclidean distance transform of a height × width grid, in place:
/// on input a cell holds 0 for a source and kNoSource otherwise; on output
/// it holds the squared distance in cells to the nearest source (kNoSource
/// when the grid holds no source). Linear time: nearest source per column,
/// then the lower envelope of parabolas per row (Felzenszwalb–Huttenlocher).
/// Takes a timed poll now and then when `control` is given. The columns,
/// then the rows, are shared out among `threads` threads.
///
/// With `reach` given, only sources within `reach` cells are looked for: a
/// cell whose nearest source lies within `reach` cells gets its exact value,
/// any other cell some value above reach² (or kNoSource). Callers that only
/// ask whether a source lies within a radius save the work beyond it.
///
/// A transform whose input is made on the fly or whose output is used once
/// can skip a pass over the whole grid (which on large maps costs more than
/// the arithmetic) through `io`: its callbacks run on the loop's threads,
/// each call on cells no other call touches.
struct TransformIo {
  /// Writes the input of cells [first, last) of `row` (0 for a source,
  /// kNoSource otherwise) into `cells`, which point at the row's cell `first`,
  /// just before the transform reads them; the grid's prior content is unused.
  std::function<void(std::size_t row, std::size_t first, std::size_t last, std::uint32_t* cells)>
      LoadSources;
  /// Takes the finished squared distances of one row; the grid's row is then
  /// left holding the vertical distances.
  std::function<void(std::size_t row, const std::uint32_t* distances)> TakeRow;
};

void SquaredDistanceTransform(std::uint32_t* grid, std::int32_t height, std::int32_t width,
                              RunControl* control, std::uint32_t reach = kNoSource,
                              int threads = 1, const TransformIo* io = nullptr);
template <typename Container>
void SquaredDistanceTransform(Container& grid, std::int32_t height, std::int32_t width,
                              RunControl* control, std::uint32_t reach = kNoSource,
                              int threads = 1, const TransformIo* io = nullptr) {
  SquaredDistanceTransform(grid.data(), height, width, control, reach, threads, io);
}

}  // namespace stmk
