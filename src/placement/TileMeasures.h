#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/Profile.h"

namespace stmk {

/// Whether heightmap cell (r, c) exists (and the cell array really holds it).
bool HasCell(const Heightmap& map, std::int64_t r, std::int64_t c);
/// Height byte of cell (r, c); the caller has made sure that it exists.
inline std::uint8_t CellAt(const Heightmap& map, std::int64_t r, std::int64_t c) {
  return map.Cells[static_cast<std::size_t>(r * map.Width + c)];
}
/// Whether the whole placement area, offsets included, lies on the heightmap.
bool AreaInsideHeightmap(const Profile& profile);

/// Height and slope of the 2×2 cell block whose top-left cell is `cell`;
/// `below` points at the cell under it (nullptr on the heightmap's last row)
/// and `right` tells whether a cell exists to the right.
struct BlockMeasure {
  std::uint8_t Height;
  std::uint8_t Slope;
};
BlockMeasure MeasureBlock(const std::uint8_t* cell, const std::uint8_t* below, bool right);

/// ⌊step·(1/√2) + 0.5⌋ for steps 0 to 255: a diagonal step as a slope.
using DiagonalSteps = std::array<std::uint8_t, 256>;
DiagonalSteps MakeDiagonalSteps();

/// MeasureBlock of a whole 2×2 block (a cell to the right and below).
inline BlockMeasure MeasureFullBlock(const std::uint8_t* cell, const std::uint8_t* below,
                                     const DiagonalSteps& diagonal) {
  const int a = cell[0];
  const int b = cell[1];
  const int e = below[0];
  const int f = below[1];
  const auto step = [](int x, int y) { return x > y ? x - y : y - x; };
  int slope = std::max(std::max(step(a, b), step(a, e)), std::max(step(b, f), step(e, f)));
  slope = std::max(slope, int{std::max(diagonal[static_cast<std::size_t>(step(a, f))],
                                       diagonal[static_cast<std::size_t>(step(b, e))])});
  // Mean of four rounded half to even, without a branch: a rest of 3, or of
  // 2 above an odd quotient, carries into the quotient.
  const int sum = a + b + e + f;
  const int mean = (sum + 1 + ((sum >> 2) & 1)) >> 2;
  return {static_cast<std::uint8_t>(mean), static_cast<std::uint8_t>(slope)};
}

/// Mean height of the 2×2 cell block whose top-left cell is (r, c), as far
/// as the heightmap has those cells, rounded half to even.
std::uint8_t TileHeight(const Heightmap& map, std::int32_t r, std::int32_t c);
/// Steepest step between neighbouring cells of that block; the diagonal
/// steps are scaled by 1/√2 and rounded half up.
std::uint8_t TileSlope(const Heightmap& map, std::int32_t r, std::int32_t c);

/// Half the cell height, rounded half up: how far a tile or location is lifted.
inline std::int64_t HeightLift(std::uint8_t cell) { return (cell + 1) / 2; }

}  // namespace stmk
