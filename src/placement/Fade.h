#pragma once

#include <cstdint>

#include "model/Random.h"

namespace stmk {

/// Rising fade curve of a FadeGradient (0 Linear, 1 Wave, 2 Circular),
/// t in [0, 1]. Unknown gradient bytes behave as Linear.
double FadeIn(std::uint8_t grad, double t);
/// Falling curve: FadeIn(grad, 1 - u).
double FadeOut(std::uint8_t grad, double u);
/// Rising curve of an EdgeFadeGradient (0 Linear, 1 Circular, 2 Circular In).
double EdgeFadeIn(std::uint8_t grad, double t);

/// Weight of v against a lower bound with a fade band above it.
double LowerBoundWeight(std::int64_t v, std::int64_t min, std::int64_t inset, std::uint8_t grad);
/// Weight of v against an upper bound with a fade band below it.
double UpperBoundWeight(std::int64_t v, std::int64_t max, std::int64_t inset, std::uint8_t grad);

/// One fresh random number r; keep when w > r.
inline bool RollKeep(Random& random, double w) { return w > random.Next(); }

/// RollKeep on the generator's bits: a number Bits·2^-53 is below w exactly
/// when Bits < KeepThreshold(w). 0 never keeps, kAlwaysKeep always keeps.
constexpr std::uint64_t kAlwaysKeep = std::uint64_t{1} << 53U;
inline std::uint64_t KeepThreshold(double w) {
  if (!(w > 0.0)) {
    return 0;  // also NaN, which never beats a number
  }
  if (w >= 1.0) {
    return kAlwaysKeep;
  }
  // w·2^53 is exact; Bits < w·2^53 for an integer Bits is Bits < ⌈w·2^53⌉.
  const double scaled = w * 0x1.0p53;
  auto threshold = static_cast<std::uint64_t>(scaled);
  if (static_cast<double>(threshold) < scaled) {
    ++threshold;
  }
  return threshold;
}

}  // namespace stmk
