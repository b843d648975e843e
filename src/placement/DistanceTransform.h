#pragma once

#include <cstdint>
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
void SquaredDistanceTransform(std::vector<std::uint32_t>& grid, std::int32_t height,
                              std::int32_t width, RunControl* control,
                              std::uint32_t reach = kNoSource, int threads = 1);

}  // namespace stmk
