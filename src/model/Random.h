#pragma once

#include <cstdint>
#include <random>

namespace stmk {

/// The program's one uniform pseudo-random generator. Seeded once at
/// start-up from the clock, or with a fixed seed for tests and the
/// command line, so that a run can be repeated exactly.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  /// Seed taken from the clock.
  static Random FromClock();

  /// A fresh uniform number in [0, 1), with 53 random bits.
  double Next() { return static_cast<double>(engine_() >> 11U) * 0x1.0p-53; }
  void Reseed(std::uint64_t seed) { engine_.seed(seed); }

 private:
  std::mt19937_64 engine_;
};

}  // namespace stmk
