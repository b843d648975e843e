#include "placement/DistanceTransform.h"

#include <algorithm>
#include <vector>

#include "placement/RunControl.h"

namespace stmk {

namespace {

constexpr std::int32_t kPollRows = 64;

/// One more step away from a source; kNoSource stays kNoSource (distances
/// never reach kNoSource - 1, so the sum cannot wrap).
inline std::uint32_t StepAway(std::uint32_t d) {
  return (d < kNoSource - 1 ? d : kNoSource - 1) + 1;
}

/// Vertical distance (not squared) to the nearest source in the same column.
/// Branch-free so that the compiler vectorises the rows.
void ColumnPass(std::uint32_t* g, std::int32_t height, std::int32_t width, RunControl* control) {
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t i = 1; i < height; ++i) {
    std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
    const std::uint32_t* above = row - w;
    for (std::size_t j = 0; j < w; ++j) {
      row[j] = row[j] == 0 ? 0 : StepAway(above[j]);
    }
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
  for (std::int32_t i = height - 2; i >= 0; --i) {
    std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
    const std::uint32_t* below = row + w;
    for (std::size_t j = 0; j < w; ++j) {
      const std::uint32_t fromBelow = StepAway(below[j]);
      row[j] = fromBelow < row[j] ? fromBelow : row[j];
    }
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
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

  /// Columns whose vertical distance exceeds `reach` take no part.
  void Run(std::uint32_t* row, std::int32_t width, std::uint32_t reach) {
    std::int32_t k = -1;
    for (std::int32_t q = 0; q < width; ++q) {
      const std::uint32_t vertical = row[q];
      if (vertical == kNoSource || vertical > reach) {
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
      std::fill(row, row + width, kNoSource);  // no source within reach of this row
      return;
    }
    const std::int32_t last = k;
    k = 0;
    for (std::int32_t j = 0; j < width; ++j) {
      while (k < last &&
             zn_[static_cast<std::size_t>(k) + 1] < j * zd_[static_cast<std::size_t>(k) + 1]) {
        ++k;
      }
      const std::int32_t p = v_[static_cast<std::size_t>(k)];
      const std::int64_t dj = j - p;
      row[j] = static_cast<std::uint32_t>(dj * dj + h_[static_cast<std::size_t>(p)] -
                                          std::int64_t{p} * p);
    }
  }

 private:
  std::vector<std::int64_t> h_;   ///< f[q] + q²
  std::vector<std::int32_t> v_;   ///< columns of the envelope's parabolas
  std::vector<std::int64_t> zn_;  ///< left boundary of parabola k: zn / zd
  std::vector<std::int64_t> zd_;
};

}  // namespace

void SquaredDistanceTransform(std::vector<std::uint32_t>& grid, std::int32_t height,
                              std::int32_t width, RunControl* control, std::uint32_t reach) {
  if (height <= 0 || width <= 0) {
    return;
  }
  ColumnPass(grid.data(), height, width, control);
  RowPass rows(width);
  for (std::int32_t i = 0; i < height; ++i) {
    rows.Run(grid.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width,
             reach);
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
}

}  // namespace stmk
