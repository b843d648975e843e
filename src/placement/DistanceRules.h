#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/Profile.h"
#include "placement/Fade.h"

namespace stmk {

// The per-tile rules of the distance restrictions, written once so that the
// reference engine and the fast engine compute bit-identical weights. Tile
// distances are given as q, the squared distance in tiles.

/// ⌈16·sqrt(q)⌉: the pixel distance used by maximum tests.
inline std::int64_t CeilTileDistance(std::int64_t q) {
  return static_cast<std::int64_t>(std::ceil(16.0 * std::sqrt(static_cast<double>(q))));
}
/// ⌊16·sqrt(q)⌋: the pixel distance used by minimum tests.
inline std::int64_t FloorTileDistance(std::int64_t q) {
  return static_cast<std::int64_t>(std::floor(16.0 * std::sqrt(static_cast<double>(q))));
}
/// ⌈sqrt(p2)⌉ and ⌊sqrt(p2)⌋ for a squared pixel distance (locations).
inline std::int64_t CeilPixelDistance(std::int64_t p2) {
  return static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(p2))));
}
inline std::int64_t FloorPixelDistance(std::int64_t p2) {
  return static_cast<std::int64_t>(std::floor(std::sqrt(static_cast<double>(p2))));
}

/// Whether a tile at squared tile distance q lies inside a circle scan of
/// radius R pixels around a tile: 256·q ≤ R².
inline bool WithinScan(std::int64_t q, std::int64_t R) {
  if (R < 0) {
    return false;
  }
  // Beyond 2^30 pixels every tile of any area is inside; avoids overflow.
  if (R >= (std::int64_t{1} << 30)) {
    return true;
  }
  return 256 * q <= R * R;
}

/// The fast engine's per-distance tables hold at most this many squared tile
/// distances: all those within a radius below 4096 pixels. The range stage's
/// chance takes its mean weight over the distances of such a table, and over
/// the two ends only for a larger radius.
inline constexpr std::int64_t kDistanceTableEntries = std::int64_t{1} << 16;

/// Maximum-distance weight at rounded-up distance d (d ≤ R): the fade band
/// lies below R, of width F.
struct MaxRule {
  std::int64_t R = 0;
  std::int64_t F = 0;
  std::uint8_t G = 0;

  static MaxRule Of(const DistanceRestriction& r) {
    return {r.DistMax, r.DistMaxFadeInset, r.DistMaxFadeGrad};
  }
  [[nodiscard]] double Weight(std::int64_t d) const {
    if (d > R - F) {
      return FadeOut(G, static_cast<double>(d + F - R) / static_cast<double>(F));
    }
    return 1.0;
  }
};

/// Minimum-distance rule at rounded-down distance d (d ≤ R = M + F):
/// below M the tile is barred; in the band [M, R) it gets a fade weight.
struct MinRule {
  std::int64_t M = 0;
  std::int64_t F = 0;
  std::uint8_t G = 0;

  static MinRule Of(const DistanceRestriction& r) {
    return {r.DistMin, r.DistMinFadeInset, r.DistMinFadeGrad};
  }
  [[nodiscard]] std::int64_t Radius() const { return M + F; }
  /// Negative: barred; otherwise the weight, 1 when outside the band.
  [[nodiscard]] double Weight(std::int64_t d) const {
    if (d < M) {
      return -1.0;
    }
    if (d < M + F) {
      const double w = FadeIn(G, static_cast<double>(d - M) / static_cast<double>(F));
      return w == 0.0 ? -1.0 : w;
    }
    return 1.0;
  }
};

/// min and max of a stored single-precision weight with a double weight,
/// stored again in single precision.
inline float MinWeight(float stored, double w) {
  return static_cast<float>(std::min(static_cast<double>(stored), w));
}
inline float MaxWeight(float stored, double w) {
  return static_cast<float>(std::max(static_cast<double>(stored), w));
}

/// The restriction entry at index, or one that restricts nothing when a
/// damaged profile lacks it.
inline const DistanceRestriction& RestrictionAt(const std::vector<DistanceRestriction>& list,
                                                std::int64_t index) {
  static const DistanceRestriction kNone{};
  return index >= 0 && index < static_cast<std::int64_t>(list.size())
             ? list[static_cast<std::size_t>(index)]
             : kNone;
}

}  // namespace stmk
