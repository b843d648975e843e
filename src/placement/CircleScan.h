#pragma once

#include <cmath>
#include <cstdint>

namespace stmk {

/// Visits, in order, the area tiles whose pixel position (16·i, 16·j) lies
/// within R pixels of the pixel point (cy, cx). `onRow(i)` is called for
/// every row of the scan's row range, also for rows outside the area (a
/// caller polls there); returning false from it ends the scan.
/// `visit(i, j)` is called for each tile inside the area.
template <typename OnRow, typename Visit>
bool CircleScan(std::int64_t cy, std::int64_t cx, std::int64_t R, std::int32_t areaHeight,
                std::int32_t areaWidth, OnRow&& onRow, Visit&& visit) {
  if (R < 0) {
    return true;
  }
  const auto floorDiv = [](std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
  };
  const std::int64_t firstRow = -floorDiv(-(cy - R), 16);
  const std::int64_t lastRow = floorDiv(cy + R, 16);
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  for (std::int64_t i = firstRow; i <= lastRow; ++i) {
    if (i >= 0 && i < areaHeight) {
      const double dy = static_cast<double>(16 * i - cy);
      const double w = std::sqrt(r2 - dy * dy);
      const auto firstCol =
          static_cast<std::int64_t>(std::ceil((static_cast<double>(cx) - w) / 16.0));
      const auto lastCol =
          static_cast<std::int64_t>(std::floor((static_cast<double>(cx) + w) / 16.0));
      const std::int64_t from = firstCol < 0 ? 0 : firstCol;
      const std::int64_t to = lastCol >= areaWidth ? areaWidth - 1 : lastCol;
      for (std::int64_t j = from; j <= to; ++j) {
        visit(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
      }
    }
    if (!onRow(i)) {
      return false;
    }
  }
  return true;
}

/// The same tiles as CircleScan, in the same order, for callers that do not
/// poll per scan row: rows outside the area are not walked, so a huge radius
/// costs no more than the area.
template <typename Visit>
void ScanCircleTiles(std::int64_t cy, std::int64_t cx, std::int64_t R, std::int32_t areaHeight,
                     std::int32_t areaWidth, Visit&& visit) {
  if (R < 0 || areaHeight <= 0 || areaWidth <= 0) {
    return;
  }
  const auto floorDiv = [](std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
  };
  std::int64_t firstRow = -floorDiv(-(cy - R), 16);
  std::int64_t lastRow = floorDiv(cy + R, 16);
  firstRow = firstRow < 0 ? 0 : firstRow;
  lastRow = lastRow >= areaHeight ? areaHeight - 1 : lastRow;
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  for (std::int64_t i = firstRow; i <= lastRow; ++i) {
    const double dy = static_cast<double>(16 * i - cy);
    const double w = std::sqrt(r2 - dy * dy);
    const auto firstCol =
        static_cast<std::int64_t>(std::ceil((static_cast<double>(cx) - w) / 16.0));
    const auto lastCol =
        static_cast<std::int64_t>(std::floor((static_cast<double>(cx) + w) / 16.0));
    const std::int64_t from = firstCol < 0 ? 0 : firstCol;
    const std::int64_t to = lastCol >= areaWidth ? areaWidth - 1 : lastCol;
    for (std::int64_t j = from; j <= to; ++j) {
      visit(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
    }
  }
}

}  // namespace stmk
