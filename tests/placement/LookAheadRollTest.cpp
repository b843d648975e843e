// The fast engine decides rolls by looking ahead in the generator and
// comparing its bits against integer thresholds; both must give exactly what
// drawing one number after another and RollKeep give.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "model/Random.h"
#include "placement/Fade.h"

namespace stmk {
namespace {

TEST(LookAheadRoll, PeekAndSkipFollowTheDrawnSequence) {
  for (const std::uint64_t seed : {0ULL, 1ULL, 42ULL, ~0ULL}) {
    Random drawn(seed);
    Random ahead(seed);
    for (std::uint64_t k = 0; k < 20; ++k) {
      EXPECT_EQ(ahead.Peek(k), std::ldexp(static_cast<double>(ahead.PeekBits(k)), -53));
    }
    std::vector<double> first;
    for (int k = 0; k < 20; ++k) first.push_back(drawn.Next());
    for (std::uint64_t k = 0; k < 20; ++k) EXPECT_EQ(ahead.Peek(k), first[k]) << seed << " " << k;
    ahead.Skip(13);
    Random replay(seed);
    for (int k = 0; k < 13; ++k) replay.Next();
    EXPECT_EQ(ahead.Next(), replay.Next());
    ahead.Skip(0);
    EXPECT_EQ(ahead.Next(), replay.Next());
  }
}

TEST(LookAheadRoll, ThresholdKeepsExactlyWhenRollKeepKeeps) {
  const double tiny = std::numeric_limits<double>::denorm_min();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double w : {-0.5, -0.0, 0.0, tiny, 0x1.0p-60, 0x1.0p-53, 0x1.8p-53, 1e-9, 0.1, 0.5,
                         static_cast<double>(0.3F), static_cast<double>(std::nextafter(1.0F, 0.0F)),
                         std::nextafter(1.0, 0.0), 1.0, 1.5, nan}) {
    const std::uint64_t threshold = KeepThreshold(w);
    ASSERT_LE(threshold, kAlwaysKeep) << w;
    // The numbers right around the threshold, and the ends of [0, 1).
    for (const std::uint64_t bits :
         {threshold - 1, threshold, threshold + 1, std::uint64_t{0}, kAlwaysKeep - 1}) {
      if (bits >= kAlwaysKeep) {
        continue;
      }
      const double r = std::ldexp(static_cast<double>(bits), -53);
      EXPECT_EQ(bits<threshold, w> r) << "w " << w << " bits " << bits;
    }
  }
}

}  // namespace
}  // namespace stmk
