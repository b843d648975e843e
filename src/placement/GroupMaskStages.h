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
/// The location stage up to its final roll: clears `Valid` where a rule bars
/// the tile and leaves the roll's weight in `Weight`.
void LocationStageWeights(RunContext& run, const Group& group, MaskGrids& grids);
/// The edge stage at area tile (i, j): the keep weight (0 barred, 1
/// untouched) and whether the tile lies in the fade band, where it is rolled.
struct EdgeOutcome {
  double Weight = 1.0;
  bool Rolled = false;
};
EdgeOutcome EdgeWeight(const Profile& profile, const Group& group, std::int32_t i, std::int32_t j);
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

/// The weight of the range stage's final roll at every tile (`Weight`, 0
/// where a rule bars the tile), with each range's membership taken at its
/// weight instead of rolled: a tile that is a member with chance c gets c
/// times its weight as a member plus 1 - c times its weight from the other
/// members. The nearest of those lies between the nearest possible one
/// (weight between 0 and 1) and the nearest sure one (weight 1); where the
/// two differ the weight is the mean over the squared distances between
/// them, so a tile that some roll could keep never gets 0. Exact where every
/// membership weight is 0 or 1, and for rules that reach no farther than the
/// tile itself.
void RangeStageChance(RunContext& run, const RangeStageInput& input, MaskGrids& grids);
/// The group stage up to its final roll, against the features of `placed`:
/// clears `Valid` where a rule bars the tile and leaves the roll's weight in
/// `Weight`.
void GroupStageWeights(RunContext& run, const Group& group,
                       const std::vector<PlacedFeature>& placed, MaskGrids& grids);
}  // namespace fast

}  // namespace stmk
