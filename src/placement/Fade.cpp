/*
 * Evaluates the fade curves that turn a position t in a fade band into a weight, and applies them
 * to lower and upper bounds: outside the bound the weight is 0, inside the inset band it follows
 * the curve, elsewhere 1.
 */
#include "placement/Fade.h"

#include <cmath>

namespace stmk {
namespace {
constexpr double kPi = 3.14159265358979;
}

double FadeIn(std::uint8_t grad, double t) {
  switch (grad) {
    case 1:
      return (1.0 - std::cos(kPi * t)) * 0.5;
    case 2:
      return std::sqrt(1.0 - (1.0 - t) * (1.0 - t));
    default:
      return t;
  }
}

double FadeOut(std::uint8_t grad, double u) {
  switch (grad) {
    case 1:
      return std::cos(kPi * u) * 0.5 + 0.5;
    case 2:
      return std::sqrt(1.0 - u * u);
    default:
      return 1.0 - u;
  }
}

double EdgeFadeIn(std::uint8_t grad, double t) {
  switch (grad) {
    case 1:
      return (1.0 - std::cos(kPi * t)) * 0.5;
    case 2:
      // Unlike FadeIn's circular case, this curve starts flat and steepens: t = 0.6 gives 0.2.
      return 1.0 - std::sqrt(1.0 - t * t);
    default:
      return t;
  }
}

double LowerBoundWeight(std::int64_t v, std::int64_t min, std::int64_t inset, std::uint8_t grad) {
  if (v < min) {
    return 0.0;
  }
  // Example: min 10, inset 4, v 12 gives t = 0.5, a linear weight of 0.5.
  if (v < min + inset) {
    return FadeIn(grad, static_cast<double>(v - min) / static_cast<double>(inset));
  }
  return 1.0;
}

double UpperBoundWeight(std::int64_t v, std::int64_t max, std::int64_t inset, std::uint8_t grad) {
  if (v > max) {
    return 0.0;
  }
  // The band is (max - inset, max], so u runs from just above 0 up to 1.
  if (max - inset < v) {
    const double w =
        FadeOut(grad, static_cast<double>(v + inset - max) / static_cast<double>(inset));
    return w < 0.0 ? 0.0 : w;
  }
  return 1.0;
}

}  // namespace stmk
