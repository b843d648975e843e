#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/Profile.h"
#include "placement/Grid.h"

namespace stmk {

struct RunContext;

/// How well each area tile fits each height range and each slope range, as
/// single-precision weights in [0, 1], in one of two forms. The fast engine
/// keeps one height and one slope byte per tile and a 256-entry weight table
/// per range; the reference engine keeps a full weight grid per range. Both
/// give the same float for every range and tile.
struct TileWeights {
  using Table = std::array<float, 256>;

  std::int64_t Tiles = 0;
  /// Fast form in a run: the bytes are not kept here for the whole run;
  /// each group's range stages measure the kind they need into the mask's
  /// own working storage (Heights and Slopes stay empty).
  bool MeasuredPerGroup = false;
  Grid<std::uint8_t> Heights;  ///< fast form, per tile
  Grid<std::uint8_t> Slopes;
  std::vector<Table> HeightTables;  ///< fast form, per range
  std::vector<Table> SlopeTables;
  std::vector<float> HeightGrid;  ///< reference form, range after range
  std::vector<float> SlopeGrid;
};

/// One kind of range (heights or slopes) seen through either form.
struct RangeWeights {
  const std::uint8_t* Bytes = nullptr;
  const TileWeights::Table* Tables = nullptr;
  const float* Grid = nullptr;
  std::int64_t Tiles = 0;

  [[nodiscard]] float At(std::int64_t range, std::int64_t tile) const {
    return Grid != nullptr ? Grid[range * Tiles + tile] : Tables[range][Bytes[tile]];
  }
};

RangeWeights HeightWeights(const TileWeights& weights);
RangeWeights SlopeWeights(const TileWeights& weights);

/// Weight of one measurement against a range's bounds.
double HeightRangeWeight(const HeightRange& range, std::uint8_t height);
double SlopeRangeWeight(const SlopeRange& range, std::uint8_t slope);

/// Fills the weights of every height and slope range for the run's area, by
/// the run's engine, and logs its two entries; with `perGroup` the fast
/// engine leaves the bytes to each group's mask (TileWeights::MeasuredPerGroup).
/// Throws RunStopped when a poll answers stop.
void ComputeTileWeights(RunContext& run, TileWeights& weights, bool perGroup = false);

}  // namespace stmk
