#pragma once

#include <cstdint>
#include <vector>

#include "model/Profile.h"
#include "placement/Grid.h"
#include "placement/TileWeights.h"

namespace stmk {

struct RunContext;

/// The working grids of one group's mask, kept across groups so that a run
/// allocates them once. `Valid` is the result: the tiles the group may use.
struct MaskGrids {
  Grid<std::uint8_t> Valid;      ///< one flag per area tile
  Grid<float> Weight;            ///< combined weight of the current stage
  Grid<float> Reach;             ///< best weight a source of a maximum gives
  Grid<std::uint32_t> Distance;  ///< fast engine: squared distance to the nearest source
};

/// The ranges of one kind as a group's range stage sees them. Without
/// `Weights.Bytes` (TileWeights::MeasuredPerGroup) the fast engine measures
/// the tiles' height or slope bytes, as `Slopes` says, itself.
struct RangeStageInput {
  RangeWeights Weights;
  std::int32_t RangeCount = 0;
  const std::vector<DistanceRestriction>& Restrictions;
  bool Slopes = false;
};

/// Decides for every tile whether group g may use it: the edge, height-range,
/// slope-range, placed-feature, location and map-feature stages in that order, each
/// logged and done by the run's engine, then a poll. Throws RunStopped when
/// a poll answers stop.
void BuildGroupMask(RunContext& run, const TileWeights& weights, std::int32_t g, MaskGrids& grids);

}  // namespace stmk
