#pragma once

#include <cstdint>

namespace stmk {

/// The program's one uniform pseudo-random generator. Seeded once at
/// start-up from the clock, or with a fixed seed for tests and the
/// command line, so that a run can be repeated exactly.
///
/// The generator is SplitMix64 (Steele, Lea and Flood, "Fast splittable
/// pseudorandom number generators", 2014): a 64-bit counter advanced by a
/// fixed odd constant, each counter value scrambled by a bijective mixer.
/// It passes the usual statistical batteries, and since the k-th number
/// depends only on the seed and k, the placement engine can look ahead
/// (`Peek`) and jump over numbers whose outcome is already certain (`Skip`),
/// while still consuming exactly the sequence a plain draw-by-draw run would.
class Random {
 public:
  explicit Random(std::uint64_t seed) { Reseed(seed); }
  /// Seed taken from the clock.
  static Random FromClock();
  /// A fresh seed from the clock, below 2^32 so that it is short to type.
  static std::uint64_t ClockSeed();

  /// A fresh uniform number in [0, 1), with 53 random bits.
  double Next() {
    counter_ += kStep;
    return ToUnit(Mix(counter_));
  }
  /// The number the (k + 1)-th call of Next() from now would return.
  [[nodiscard]] double Peek(std::uint64_t k) const {
    return ToUnit(Mix(counter_ + (k + 1) * kStep));
  }
  /// Same as n calls of Next(), results discarded.
  void Skip(std::uint64_t n) { counter_ += n * kStep; }
  /// Nearby seeds give unrelated sequences: the seed itself is scrambled.
  void Reseed(std::uint64_t seed) { counter_ = Mix(seed); }

  /// The scrambled value behind a uniform number, as 53 bits: Next() returns
  /// Bits·2^-53. Lets a loop compare against integer thresholds.
  [[nodiscard]] std::uint64_t PeekBits(std::uint64_t k) const {
    return Mix(counter_ + (k + 1) * kStep) >> 11U;
  }

 private:
  static constexpr std::uint64_t kStep = 0x9E3779B97F4A7C15ULL;
  static std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }
  static double ToUnit(std::uint64_t bits) { return static_cast<double>(bits >> 11U) * 0x1.0p-53; }

  std::uint64_t counter_ = 0;
};

}  // namespace stmk
