/*
 * Measures a heightmap: bounds checks for one cell and for the placement area, and each tile's
 * height and slope bytes from the up-to-2×2 block of cells whose top-left is that tile's cell.
 * MeasureBlock averages the block with round-half-to-even and takes its steepest step, shrinking
 * diagonal steps by about 1/√2. TileHeight and TileSlope go through MeasureAt, which drops the
 * right or lower neighbours at the map's last column or row; callers must already know the cell
 * exists.
 */
#include "placement/TileMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stmk {

bool HasCell(const Heightmap& map, std::int64_t r, std::int64_t c) {
  // The last test also rejects a cell array shorter than Height × Width.
  return r >= 0 && c >= 0 && r < map.Height && c < map.Width &&
         static_cast<std::uint64_t>(r * map.Width + c) < map.Cells.size();
}

bool AreaInsideHeightmap(const Profile& profile) {
  const PlacementArea& a = profile.Area;
  const Heightmap& map = profile.Heightmap;
  if (a.OffsetTop < 0 || a.OffsetLeft < 0 || map.Height < 0 || map.Width < 0) {
    return false;
  }
  // The product is taken in 64-bit unsigned so two 32-bit sizes cannot overflow.
  if (map.Cells.size() <
      static_cast<std::uint64_t>(map.Height) * static_cast<std::uint64_t>(map.Width)) {
    return false;
  }
  return std::int64_t{a.OffsetTop} + a.Height <= map.Height &&
         std::int64_t{a.OffsetLeft} + a.Width <= map.Width;
}

namespace {
constexpr double kDiagonal = 0.707106781186548;
// Rounds half up, so step 10 gives 7.07 and then 7, and step 255 gives 180.
int DiagonalStep(int step) { return static_cast<int>(std::floor(step * kDiagonal + 0.5)); }
}  // namespace

DiagonalSteps MakeDiagonalSteps() {
  DiagonalSteps steps{};
  // Precomputes all 256 possible byte steps with the same rounding as DiagonalStep.
  for (int s = 0; s < 256; ++s) {
    steps[static_cast<std::size_t>(s)] = static_cast<std::uint8_t>(DiagonalStep(s));
  }
  return steps;
}

BlockMeasure MeasureBlock(const std::uint8_t* cell, const std::uint8_t* below, bool right) {
  const int a = cell[0];
  int sum = a;
  int n = 1;
  int s = 0;
  if (right) {
    const int b = cell[1];
    sum += b;
    ++n;
    s = std::abs(a - b);
  }
  if (below != nullptr) {
    const int e = below[0];
    sum += e;
    ++n;
    s = std::max(s, std::abs(a - e));
    if (right) {
      const int b = cell[1];
      const int f = below[1];
      sum += f;
      ++n;
      // Example: for a = 10, b = 12, e = 13, f = 20, the steps are 2, 3, 8, 7, then a–f 10 becomes
      // 7 and b–e 1 becomes 1, so the slope is 8.
      s = std::max({s, std::abs(b - f), std::abs(e - f), DiagonalStep(std::abs(a - f)),
                    DiagonalStep(std::abs(b - e))});
    }
  }
  // Mean rounded half to even.
  int mean = sum / n;
  // Example with n = 4: sum 10 gives mean 2 and an exact half, and 2 is even so it stays 2. Sum 14
  // gives 3, odd, so it becomes 4. Sum 11 gives 2, and twiceRest 6 > 4 makes it 3.
  const int twiceRest = 2 * (sum % n);
  if (twiceRest > n || (twiceRest == n && (mean & 1) != 0)) {
    ++mean;
  }
  return {static_cast<std::uint8_t>(mean), static_cast<std::uint8_t>(s)};
}

namespace {
BlockMeasure MeasureAt(const Heightmap& map, std::int32_t r, std::int32_t c) {
  // No bounds check here: r and c must already name an existing cell.
  const std::uint8_t* cell = &map.Cells[static_cast<std::size_t>(r) * map.Width + c];
  const std::uint8_t* below = r + 1 < map.Height ? cell + map.Width : nullptr;
  return MeasureBlock(cell, below, c + 1 < map.Width);
}
}  // namespace

std::uint8_t TileHeight(const Heightmap& map, std::int32_t r, std::int32_t c) {
  return MeasureAt(map, r, c).Height;
}

std::uint8_t TileSlope(const Heightmap& map, std::int32_t r, std::int32_t c) {
  return MeasureAt(map, r, c).Slope;
}

}  // namespace stmk
