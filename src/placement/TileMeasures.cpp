#include "placement/TileMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace stmk {

bool HasCell(const Heightmap& map, std::int64_t r, std::int64_t c) {
  return r >= 0 && c >= 0 && r < map.Height && c < map.Width &&
         static_cast<std::uint64_t>(r * map.Width + c) < map.Cells.size();
}

bool AreaInsideHeightmap(const Profile& profile) {
  const PlacementArea& a = profile.Area;
  const Heightmap& map = profile.Heightmap;
  if (a.OffsetTop < 0 || a.OffsetLeft < 0 || map.Height < 0 || map.Width < 0) {
    return false;
  }
  if (map.Cells.size() <
      static_cast<std::uint64_t>(map.Height) * static_cast<std::uint64_t>(map.Width)) {
    return false;
  }
  return std::int64_t{a.OffsetTop} + a.Height <= map.Height &&
         std::int64_t{a.OffsetLeft} + a.Width <= map.Width;
}

std::uint8_t TileHeight(const Heightmap& map, std::int32_t r, std::int32_t c) {
  const bool right = c + 1 < map.Width;
  const bool below = r + 1 < map.Height;
  int sum = CellAt(map, r, c);
  int n = 1;
  if (right) {
    sum += CellAt(map, r, c + 1);
    ++n;
  }
  if (below) {
    sum += CellAt(map, r + 1, c);
    ++n;
    if (right) {
      sum += CellAt(map, r + 1, c + 1);
      ++n;
    }
  }
  int mean = sum / n;
  const int twiceRest = 2 * (sum % n);
  if (twiceRest > n || (twiceRest == n && (mean & 1) != 0)) {
    ++mean;
  }
  return static_cast<std::uint8_t>(mean);
}

std::uint8_t TileSlope(const Heightmap& map, std::int32_t r, std::int32_t c) {
  constexpr double kDiagonal = 0.707106781186548;
  const bool right = c + 1 < map.Width;
  const bool below = r + 1 < map.Height;
  const int a = CellAt(map, r, c);
  int s = 0;
  if (right) {
    s = std::abs(a - CellAt(map, r, c + 1));
  }
  if (below) {
    const int e = CellAt(map, r + 1, c);
    s = std::max(s, std::abs(a - e));
    if (right) {
      const int b = CellAt(map, r, c + 1);
      const int f = CellAt(map, r + 1, c + 1);
      const auto diagonal = [](int step) {
        return static_cast<int>(std::floor(step * kDiagonal + 0.5));
      };
      s = std::max({s, std::abs(b - f), std::abs(e - f), diagonal(std::abs(a - f)),
                    diagonal(std::abs(b - e))});
    }
  }
  return static_cast<std::uint8_t>(s);
}

}  // namespace stmk
