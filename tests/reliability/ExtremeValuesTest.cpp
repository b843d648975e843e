// Values that only a damaged file or a fuzzer brings, at the edges of their
// types: the arithmetic stays defined and the results stay in range.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "mapfiles/HeightmapPreview.h"

namespace stmk {
namespace {

TEST(ExtremeValues, AreaRectangleOfAnyAreaStaysInRange) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  Profile p;
  p.Heightmap = {1, 4, 6, std::vector<std::uint8_t>(24, 0)};  // scale 1: tiles are pixels
  struct Case {
    std::int32_t Height, Width;
    PixelRect Expected;
  };
  for (const Case& c : {Case{kMax, kMax, {-1, -1, kMax, kMax}},
                        Case{kMax - 2, 3, {-1, -1, 5, kMax}},
                        Case{kMin, kMin, {-1, -1, kMin + 2, kMin + 2}},
                        Case{-1, 0, {-1, -1, 2, 1}}}) {
    p.Area.Height = c.Height;
    p.Area.Width = c.Width;
    const auto rect = AreaRectangleGeometry(p);
    ASSERT_TRUE(rect.has_value());
    EXPECT_EQ(*rect, c.Expected) << c.Height << " x " << c.Width;
  }
}

}  // namespace
}  // namespace stmk
