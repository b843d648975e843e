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

}  // namespace stmk
