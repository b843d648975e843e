#pragma once

#include <cstdint>

#include "model/Profile.h"
#include "placement/RunPlacement.h"

namespace stmk {

struct MaskGrids;
struct RangeStageInput;
struct RunContext;
struct TileWeights;

/// One complete implementation of a run's work over the tiles: the weights
/// of the height and slope ranges, and the four stages of a group's mask
/// that measure distances. The run picks one when it starts and every step
/// goes through it; the steps' order and their log entries are the run's
/// own (ComputeTileWeights, BuildGroupMask). Both engines place the same
/// features for the same seed: the reference engine (placement/reference/)
/// is the plain algorithm, which the fast one is checked against; the fast
/// engine (placement/fast/) gets the same outcome from distance transforms
/// and parallel loops.
class Engine {
 public:
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  Engine(Engine&&) = delete;
  Engine& operator=(Engine&&) = delete;
  virtual ~Engine() = default;

  /// The threads the engine's loops use when `requested` are asked for (0:
  /// all cores).
  [[nodiscard]] virtual int Threads(int requested) const = 0;
  /// Fill `weights` for every height range, then for every slope range; the
  /// caller has set its tile count.
  virtual void FillHeightWeights(RunContext& run, TileWeights& weights) const = 0;
  virtual void FillSlopeWeights(RunContext& run, TileWeights& weights) const = 0;
  /// The stages clear `Valid` where the group may not go: the map edge (by
  /// its rule and a roll in its fade band), one kind of ranges, the features
  /// placed so far, the locations and the map's own features.
  virtual void ApplyEdgeStage(RunContext& run, const Group& group, MaskGrids& grids) const = 0;
  virtual void ApplyRangeStage(RunContext& run, const RangeStageInput& input,
                               MaskGrids& grids) const = 0;
  virtual void ApplyGroupStage(RunContext& run, const Group& group, MaskGrids& grids) const = 0;
  virtual void ApplyLocationStage(RunContext& run, const Group& group, MaskGrids& grids) const = 0;
  /// The map's own features: their cells are barred, and the group's
  /// restriction towards them is met as towards a group's features.
  virtual void ApplyMapFeatureStage(RunContext& run, const Group& group,
                                    MaskGrids& grids) const = 0;
};

const Engine& FastEngine();
const Engine& ReferenceEngine();
const Engine& EngineFor(EngineKind kind);

}  // namespace stmk
