#pragma once

#include <cstdint>
#include <vector>

#include "model/Profile.h"
#include "placement/GroupMask.h"

namespace stmk {

struct RunContext;

/// The fast engine's stages (FastEngine() runs them). The distance stages
/// take one exact distance transform per range and per source group instead
/// of a circle around every source; every loop over the area is shared out
/// among the run's threads.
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
/// The location stage up to its final roll: clears `Valid` where a rule bars
/// the tile and leaves the roll's weight in `Weight`.
void LocationStageWeights(RunContext& run, const Group& group, MaskGrids& grids);
/// The height byte (into `heights`) and the slope byte (into `slopes`) of
/// every area tile, row after row; either may be null when not wanted.
void MeasureTiles(RunContext& run, std::uint8_t* heights, std::uint8_t* slopes);
/// The map-feature stage up to its final roll: clears `Valid` on the map's
/// features and where the group's rule towards them bars the tile, and
/// leaves the roll's weight in `Weight`.
void MapFeatureStageWeights(RunContext& run, const Group& group, MaskGrids& grids);
void ApplyMapFeatureStage(RunContext& run, const Group& group, MaskGrids& grids);
/// Every valid tile stays valid only if RollKeep(weight).
void RollValidTiles(RunContext& run, Grid<std::uint8_t>& valid, const Grid<float>& weight);

}  // namespace fast

}  // namespace stmk
