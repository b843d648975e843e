#include "placement/DistanceTransform.h"

#include <vector>

#include "placement/RunControl.h"

namespace stmk {

namespace {

constexpr std::int32_t kPollRows = 64;

/// Vertical distance (not squared) to the nearest source in the same column.
void ColumnPass(std::uint32_t* g, std::int32_t height, std::int32_t width, RunControl* control) {
  const auto w = static_cast<std::size_t>(width);
  for (std::int32_t i = 1; i < height; ++i) {
    std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
    const std::uint32_t* above = row - w;
    for (std::size_t j = 0; j < w; ++j) {
      if (row[j] != 0) {
        row[j] = above[j] == kNoSource ? kNoSource : above[j] + 1;
      }
    }
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
  for (std::int32_t i = height - 2; i >= 0; --i) {
    std::uint32_t* row = g + static_cast<std::size_t>(i) * w;
    const std::uint32_t* below = row + w;
    for (std::size_t j = 0; j < w; ++j) {
      if (below[j] != kNoSource && below[j] + 1 < row[j]) {
        row[j] = below[j] + 1;
      }
    }
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
}

/// Per row: d[j] = min over k of (j - k)² + f[k], with f[k] = vertical².
class RowPass {
 public:
  explicit RowPass(std::int32_t width)
      : f_(static_cast<std::size_t>(width)),
        v_(static_cast<std::size_t>(width)),
        z_(static_cast<std::size_t>(width) + 1) {}

  void Run(std::uint32_t* row, std::int32_t width) {
    std::int32_t k = -1;
    for (std::int32_t q = 0; q < width; ++q) {
      const std::uint32_t vertical = row[q];
      if (vertical == kNoSource) {
        continue;
      }
      const std::int64_t fq = std::int64_t{vertical} * vertical;
      f_[static_cast<std::size_t>(q)] = fq;
      if (k < 0) {
        k = 0;
        v_[0] = q;
        z_[0] = -kInfinity;
        z_[1] = kInfinity;
        continue;
      }
      double s = 0.0;
      while (true) {
        const std::int32_t p = v_[static_cast<std::size_t>(k)];
        const std::int64_t fp = f_[static_cast<std::size_t>(p)];
        s = static_cast<double>((fq + std::int64_t{q} * q) - (fp + std::int64_t{p} * p)) /
            static_cast<double>(2 * (q - p));
        if (s <= z_[static_cast<std::size_t>(k)]) {
          --k;  // z_[0] is -infinity, so k never drops below 0 here
        } else {
          break;
        }
      }
      ++k;
      v_[static_cast<std::size_t>(k)] = q;
      z_[static_cast<std::size_t>(k)] = s;
      z_[static_cast<std::size_t>(k) + 1] = kInfinity;
    }
    if (k < 0) {
      return;  // no source reaches this row: it stays kNoSource
    }
    k = 0;
    for (std::int32_t j = 0; j < width; ++j) {
      while (z_[static_cast<std::size_t>(k) + 1] < j) {
        ++k;
      }
      const std::int32_t p = v_[static_cast<std::size_t>(k)];
      const std::int64_t dj = j - p;
      row[j] = static_cast<std::uint32_t>(dj * dj + f_[static_cast<std::size_t>(p)]);
    }
  }

 private:
  static constexpr double kInfinity = 1e300;
  std::vector<std::int64_t> f_;
  std::vector<std::int32_t> v_;
  std::vector<double> z_;
};

}  // namespace

void SquaredDistanceTransform(std::vector<std::uint32_t>& grid, std::int32_t height,
                              std::int32_t width, RunControl* control) {
  if (height <= 0 || width <= 0) {
    return;
  }
  ColumnPass(grid.data(), height, width, control);
  RowPass rows(width);
  for (std::int32_t i = 0; i < height; ++i) {
    rows.Run(grid.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(width), width);
    if (control != nullptr && i % kPollRows == 0) {
      control->PollIfDue();
    }
  }
}

}  // namespace stmk
