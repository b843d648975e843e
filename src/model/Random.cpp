/*
 * Builds seeds and seeded generators from the high-resolution clock's tick count.
 */
#include "model/Random.h"

#include <chrono>

namespace stmk {

Random Random::FromClock() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  return Random(static_cast<std::uint64_t>(ticks));
}

std::uint64_t Random::ClockSeed() {
  const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // Mixing spreads the fast-changing low tick bits into the top 32 bits that the shift keeps.
  return Mix(static_cast<std::uint64_t>(ticks)) >> 32U;
}

}  // namespace stmk
