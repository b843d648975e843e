#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace stmk {

class RunControl;

/// Marks a grid cell that is no source (input) or has no source at all (output).
inline constexpr std::uint32_t kNoSource = std::numeric_limits<std::uint32_t>::max();

/// Exact Euclidean distance transform of a height × width grid, in place:
/// on input a cell holds 0 for a source and kNoSource otherwise; on output
/// it holds the squared distance in cells to the nearest source (kNoSource
/// when the grid holds no source). Linear time: nearest source per column,
/// then the lower envelope of parabolas per row (Felzenszwalb–Huttenlocher).
/// Takes a timed poll now and then when `control` is given.
void SquaredDistanceTransform(std::vector<std::uint32_t>& grid, std::int32_t height,
                              std::int32_t width, RunControl* control);

}  // namespace stmk
