#pragma once

#include <cmath>
#include <cstdint>

namespace stmk {

namespace circle_scan_detail {

inline std::int64_t FloorDiv16(std::int64_t a) {
  const std::int64_t q = a / 16;
  return (a % 16 != 0 && a < 0) ? q - 1 : q;
}

/// First and last scan row of a circle of radius R around pixel row cy.
inline void RowRange(std::int64_t cy, std::int64_t R, std::int64_t& first, std::int64_t& last) {
  first = -FloorDiv16(-(cy - R));
  last = FloorDiv16(cy + R);
}

/// Visits the tiles of area row i inside the circle, columns ascending.
template <typename Visit>
void VisitRow(std::int64_t i, std::int64_t cy, std::int64_t cx, double r2,
              std::int32_t areaWidth, Visit& visit) {
  const double dy = static_cast<double>(16 * i - cy);
  const double w = std::sqrt(r2 - dy * dy);
  const auto firstCol = static_cast<std::int64_t>(std::ceil((static_cast<double>(cx) - w) / 16.0));
  const auto lastCol = static_cast<std::int64_t>(std::floor((static_cast<double>(cx) + w) / 16.0));
  const std::int64_t from = firstCol < 0 ? 0 : firstCol;
  const std::int64_t to = lastCol >= areaWidth ? areaWidth - 1 : lastCol;
  for (std::int64_t j = from; j <= to; ++j) {
    visit(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j));
  }
}

}  // namespace circle_scan_detail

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
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  circle_scan_detail::RowRange(cy, R, firstRow, lastRow);
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  for (std::int64_t i = firstRow; i <= lastRow; ++i) {
    if (i >= 0 && i < areaHeight) {
      circle_scan_detail::VisitRow(i, cy, cx, r2, areaWidth, visit);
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
  std::int64_t firstRow = 0;
  std::int64_t lastRow = 0;
  circle_scan_detail::RowRange(cy, R, firstRow, lastRow);
  firstRow = firstRow < 0 ? 0 : firstRow;
  lastRow = lastRow >= areaHeight ? areaHeight - 1 : lastRow;
  const double r2 = static_cast<double>(R) * static_cast<double>(R);
  for (std::int64_t i = firstRow; i <= lastRow; ++i) {
    circle_scan_detail::VisitRow(i, cy, cx, r2, areaWidth, visit);
  }
}

}  // namespace stmk
