#pragma once

#include <cstdint>
#include <vector>

#include "placement/Grid.h"

namespace stmk {

struct RunContext;

/// Working data of one group's placing, kept across groups.
struct PlacingGrids {
  Grid<float> Padding;            ///< largest removal weight applied per tile
  Grid<std::uint32_t> List;       ///< list phase: valid tiles (row-major index)
  Grid<std::uint32_t> ListIndex;  ///< list phase: position in List, all ones if absent
};

/// Number of features group g asks for, given its count of valid tiles.
std::int64_t FeatureCountFor(std::uint8_t densityType, std::int32_t densityRatio,
                             std::int32_t densityAmount, std::int64_t validTiles);

/// Places group g's features on the valid tiles of `valid` (changed by the
/// padding), appending them to the profile's placed features: a random
/// phase, a poll, and a list phase when the random phase fell short.
/// Throws RunStopped when a poll answers stop.
void PlaceGroupFeatures(RunContext& run, std::int32_t g, Grid<std::uint8_t>& valid,
                        PlacingGrids& grids);

}  // namespace stmk
