#pragma once

#include <cstdint>
#include <vector>

#include "model/Profile.h"
#include "placement/GroupMask.h"
#include "placement/TileWeights.h"

namespace stmk {

struct RunContext;

/// The ranges of one kind as a group's range stage sees them.
struct RangeStageInput {
  RangeWeights Weights;
  std::int32_t RangeCount = 0;
  const std::vector<DistanceRestriction>& Restrictions;
};

/// Stages shared by both engines (their cost is linear in the area already).
void ApplyEdgeStage(RunContext& run, const Group& group, MaskGrids& grids);
void ApplyLocationStage(RunContext& run, const Group& group, MaskGrids& grids);
/// Every valid tile stays valid only if RollKeep(weight).
void RollValidTiles(RunContext& run, std::vector<std::uint8_t>& valid,
                    const std::vector<float>& weight);

/// The literal circle-scan algorithm: a circle around every source.
namespace reference {
void ApplyRangeStage(RunContext& run, const RangeStageInput& input, MaskGrids& grids);
void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids);
}  // namespace reference

/// The same outcome from one exact distance transform per range and per
/// source group: only the nearest source of each tile matters.
namespace fast {
void ApplyRangeStage(RunContext& run, const RangeStageInput& input, MaskGrids& grids);
void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids);
}  // namespace fast

}  // namespace stmk
