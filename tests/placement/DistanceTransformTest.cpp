/*
 * Checks SquaredDistanceTransform against a brute force. Sources are cells holding 0; the
 * transform writes, in place, each cell's smallest squared Euclidean distance to a source, or
 * kNoSource when there is none. The cases cover random densities and shapes, solid patches with
 * holes, and a reach limit. Within reach squared the results must be exact, and beyond it they
 * only need to exceed that square. A last case puts a single corner source on a large grid.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "placement/fast/DistanceTransform.h"

namespace stmk {
namespace {

// Compares each cell with every source, so the cost is (h w) squared; with no source at all, every
// cell stays kNoSource.
std::vector<std::uint32_t> BruteForce(const std::vector<std::uint32_t>& sources, int h, int w) {
  std::vector<std::uint32_t> out(sources.size(), kNoSource);
  for (int i = 0; i < h; ++i) {
    for (int j = 0; j < w; ++j) {
      for (int a = 0; a < h; ++a) {
        for (int b = 0; b < w; ++b) {
          if (sources[static_cast<std::size_t>(a * w + b)] == 0) {
            const auto d = static_cast<std::uint32_t>((i - a) * (i - a) + (j - b) * (j - b));
            auto& o = out[static_cast<std::size_t>(i * w + j)];
            o = std::min(o, d);
          }
        }
      }
    }
  }
  return out;
}

TEST(DistanceTransform, MatchesBruteForceOverDensitiesAndShapes) {
  std::mt19937 gen(7);
  struct Case {
    int h, w;
    double density;
  };
  // The shapes include a single cell, a single row and a single column. They also include grids
  // with no sources (density 0), grids of only sources (density 1) and non-square grids.
  for (const Case c : {Case{1, 1, 1.0}, Case{1, 40, 0.05}, Case{40, 1, 0.05}, Case{17, 23, 0.0},
                       Case{17, 23, 0.002}, Case{30, 30, 0.01}, Case{25, 31, 0.3},
                       Case{20, 20, 1.0}, Case{33, 9, 0.5}}) {
    for (int repeat = 0; repeat < 5; ++repeat) {
      std::vector<std::uint32_t> grid(static_cast<std::size_t>(c.h * c.w));
      std::bernoulli_distribution source(c.density);
      // Each case starts from a fresh random grid, since the transform overwrites its input.
      for (auto& g : grid) g = source(gen) ? 0 : kNoSource;
      const auto expected = BruteForce(grid, c.h, c.w);
      SquaredDistanceTransform(grid, c.h, c.w, nullptr);
      ASSERT_EQ(grid, expected) << c.h << "x" << c.w << " density " << c.density;
    }
  }
}

// Sources in solid patches, as range members lie on a map: long runs of
// sources in rows and columns, with gaps of one cell between some of them.
TEST(DistanceTransform, MatchesBruteForceOnPatchesOfSources) {
  std::mt19937 gen(11);
  for (int repeat = 0; repeat < 12; ++repeat) {
    const int h = 24 + repeat % 3;
    const int w = repeat % 3 == 2 ? 131 : 29 - repeat % 4;  // some rows span several blocks
    std::vector<std::uint32_t> grid(static_cast<std::size_t>(h * w), kNoSource);
    std::uniform_int_distribution<int> row(0, h - 1), column(0, w - 1), size(1, 9);
    for (int patch = 0; patch < 1 + repeat % 4; ++patch) {
      const int top = row(gen), left = column(gen), tall = size(gen), wide = size(gen);
      for (int i = top; i < std::min(h, top + tall); ++i) {
        for (int j = left; j < std::min(w, left + wide); ++j) {
          grid[static_cast<std::size_t>(i * w + j)] = 0;
        }
      }
    }
    // Each repeat resets that many random cells, and some land inside patches, leaving one-cell
    // gaps.
    for (int hole = 0; hole < repeat; ++hole) {
      grid[static_cast<std::size_t>(row(gen) * w + column(gen))] = kNoSource;
    }
    const auto expected = BruteForce(grid, h, w);
    // With reach kNoSource, the 64-bit square exceeds every possible value, so the whole grid must
    // match exactly.
    for (const std::uint32_t reach : {kNoSource, 2U, 6U, 13U, 200U}) {
      auto transformed = grid;
      SquaredDistanceTransform(transformed, h, w, nullptr, reach);
      for (std::size_t t = 0; t < grid.size(); ++t) {
        // The square is taken in 64 bits, since kNoSource squared overflows 32.
        if (expected[t] <= reach * std::uint64_t{reach}) {
          ASSERT_EQ(transformed[t], expected[t]) << repeat << " reach " << reach << " " << t;
        } else {
          ASSERT_GT(transformed[t], reach * std::uint64_t{reach}) << repeat << " " << t;
        }
      }
    }
  }
}

TEST(DistanceTransform, WithAReachIsExactWithinItAndAboveItBeyond) {
  std::mt19937 gen(9);
  for (const std::uint32_t reach : {0U, 1U, 3U, 7U, 20U}) {
    for (const double density : {0.002, 0.02, 0.2}) {
      const int h = 41;
      const int w = 37;
      std::vector<std::uint32_t> grid(static_cast<std::size_t>(h * w));
      std::bernoulli_distribution source(density);
      for (auto& g : grid) g = source(gen) ? 0 : kNoSource;
      const auto exact = BruteForce(grid, h, w);
      SquaredDistanceTransform(grid, h, w, nullptr, reach);
      for (std::size_t t = 0; t < grid.size(); ++t) {
        // Reach 0 demands exactness only at the sources themselves (0); every other cell must
        // simply be above 0.
        if (exact[t] <= reach * reach) {
          ASSERT_EQ(grid[t], exact[t]) << reach << " " << density << " " << t;
        } else {
          ASSERT_GT(grid[t], reach * reach) << reach << " " << density << " " << t;
        }
      }
    }
  }
}

TEST(DistanceTransform, SingleFarSourceOnALargeGrid) {
  const int h = 300;
  const int w = 500;
  std::vector<std::uint32_t> grid(static_cast<std::size_t>(h * w), kNoSource);
  // A lone source sits in the bottom-right corner.
  grid[static_cast<std::size_t>((h - 1) * w + (w - 1))] = 0;
  SquaredDistanceTransform(grid, h, w, nullptr);
  // The far corner lies 299 rows and 499 columns away: 89401 + 249001 = 338402.
  EXPECT_EQ(grid[0], static_cast<std::uint32_t>((h - 1) * (h - 1) + (w - 1) * (w - 1)));
  // The top-right cell shares the source's column, so only the 299 rows count: 89401.
  EXPECT_EQ(grid[static_cast<std::size_t>(w - 1)], static_cast<std::uint32_t>((h - 1) * (h - 1)));
}

}  // namespace
}  // namespace stmk
