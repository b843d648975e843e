/*
 * Tests the fade weights and the circle scanner. Near each side of a bound, a weight is 1 on the
 * allowed side and 0 on the other, with a curve chosen by the gradient across the inset band.
 * RollKeep must honour weights of exactly 1 and 0. CircleScan works in pixels, 16 per tile as the
 * cases show: 80 lands on tile 5. It visits, row by row, the tiles within a radius and polls a
 * callback once per row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "placement/CircleScan.h"
#include "placement/Fade.h"

namespace stmk {
namespace {

TEST(Fade, BoundWeightsAtAndAroundTheirBounds) {
  struct Case {
    bool lower;
    std::int64_t v, bound, inset;
    std::uint8_t grad;
    double expected;
  };
  // Halfway into a 10-wide band, gradient 1 gives the cosine curve at π/2, about 0.5.
  const double wave195 = std::cos(3.14159265358979 / 2) * 0.5 + 0.5;
  // At the lower bound of 10 with an inset of 4, the values 10, 12 and 14 sit at the band's start,
  // middle and end, giving 0, 0.5 (linear) and 1.
  for (const Case& c : std::vector<Case>{
           {true, 10, 10, 0, 1, 1.0},  // no band: the bound itself is allowed
           {true, 10, 10, -5, 2, 1.0},
           {true, 10, 10, 4, 0, 0.0},  // with a band the bound is excluded
           {true, 12, 10, 4, 0, 0.5},
           {true, 14, 10, 4, 2, 1.0},
           {true, 9, 10, 4, 1, 0.0},
           {false, 200, 200, 0, 2, 1.0},
           {false, 200, 200, 10, 1, 0.0},
           {false, 195, 200, 10, 1, wave195},
           {false, 190, 200, 10, 0, 1.0},
           {false, 201, 200, 0, 0, 0.0},
       }) {
    const double w = c.lower ? LowerBoundWeight(c.v, c.bound, c.inset, c.grad)
                             : UpperBoundWeight(c.v, c.bound, c.inset, c.grad);
    EXPECT_NEAR(w, c.expected, 1e-12) << (c.lower ? "lower " : "upper ") << c.v;
  }
}

TEST(Fade, CurvesOfTheTwoEnumerationsDiffer) {
  // Gradient 2 gives sqrt(0.75) at one half in FadeIn, and 1 minus that in EdgeFadeIn; gradient 1
  // is the same in both.
  EXPECT_NEAR(FadeIn(2, 0.5), std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(EdgeFadeIn(2, 0.5), 1 - std::sqrt(0.75), 1e-12);
  EXPECT_NEAR(EdgeFadeIn(1, 0.25), FadeIn(1, 0.25), 1e-15);
  for (std::uint8_t grad : {0, 1, 2}) {
    EXPECT_NEAR(FadeIn(grad, 0), 0, 1e-12);
    EXPECT_NEAR(FadeIn(grad, 1), 1, 1e-12);
    // FadeOut mirrors FadeIn: the value at 0.3 equals FadeIn at 0.7.
    EXPECT_NEAR(FadeOut(grad, 0.3), FadeIn(grad, 0.7), 1e-12);
    EXPECT_NEAR(EdgeFadeIn(grad, 1), 1, 1e-12);
  }
}

TEST(Fade, RollKeepNeverLosesWeightOneNorKeepsWeightZero) {
  Random random(5);
  for (int k = 0; k < 10000; ++k) {
    ASSERT_TRUE(RollKeep(random, 1.0));
    ASSERT_FALSE(RollKeep(random, 0.0));
  }
}

std::vector<std::pair<int, int>> Scan(std::int64_t cy, std::int64_t cx, std::int64_t r, int h,
                                      int w) {
  std::vector<std::pair<int, int>> tiles;
  CircleScan(
      cy, cx, r, h, w, [](std::int64_t) { return true; },
      [&](int i, int j) { tiles.emplace_back(i, j); });
  return tiles;
}

TEST(CircleScan, VisitsTheTileItsEdgeNeighboursThenTheDiagonalOnes) {
  using V = std::vector<std::pair<int, int>>;
  // Radius 0 visits only the centre tile. At 16 px the four edge neighbours are included, listed
  // row by row.
  EXPECT_EQ(Scan(80, 80, 0, 10, 10), (V{{5, 5}}));
  EXPECT_EQ(Scan(80, 80, 16, 10, 10), (V{{4, 5}, {5, 4}, {5, 5}, {5, 6}, {6, 5}}));
  // Diagonal tiles lie 16·√2 ≈ 22.6 px away, so radius 23 visits nine tiles and radius 22 only
  // five.
  EXPECT_EQ(Scan(80, 80, 23, 10, 10).size(), 9U);
  EXPECT_EQ(Scan(80, 80, 22, 10, 10).size(), 5U);
  // A negative radius visits nothing.
  EXPECT_TRUE(Scan(80, 80, -1, 10, 10).empty());
  // Clipped at the area's border; an off-area point still reaches in.
  EXPECT_EQ(Scan(0, 0, 16, 10, 10), (V{{0, 0}, {0, 1}, {1, 0}}));
  // The point lies one tile above the area, yet tile (0, 0), 16 px away, is still reached.
  EXPECT_EQ(Scan(-16, 0, 16, 10, 10), (V{{0, 0}}));
}

TEST(CircleScan, ClampedScanVisitsTheSameTilesInTheSameOrder) {
  // Radii up to 370728 on a 12 x 15 area, from centres inside and outside it.
  for (std::int64_t r : {0, 15, 16, 40, 100, 1000, 370728}) {
    for (auto [cy, cx] : {std::pair<std::int64_t, std::int64_t>{80, 80}, {-30, 200}, {7, -9}}) {
      std::vector<std::pair<int, int>> clamped;
      ScanCircleTiles(cy, cx, r, 12, 15, [&](int i, int j) { clamped.emplace_back(i, j); });
      EXPECT_EQ(clamped, Scan(cy, cx, r, 12, 15)) << r;
    }
  }
}

TEST(CircleScan, PollsEveryRowOfItsRangeAndStopsWhenAsked) {
  std::vector<std::int64_t> rows;
  CircleScan(
      0, 0, 40, 2, 2,
      [&](std::int64_t i) {
        rows.push_back(i);
        return i < 1;
      },
      [](int, int) {});
  // Rows are polled from -2, above the area. Returning false at row 1 stops the scan before row 2
  // is polled.
  EXPECT_EQ(rows, (std::vector<std::int64_t>{-2, -1, 0, 1}));
}

}  // namespace
}  // namespace stmk
