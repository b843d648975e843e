#pragma once

#include <cstdint>
#include <optional>

#include "model/Profile.h"
#include "placement/GroupChance.h"

namespace stmk {

/// What the deciding restriction measures from.
enum class ReasonSource {
  MapEdge,            ///< the map edge
  HeightRange,        ///< the nearest tile that may belong to height range Index
  SlopeRange,         ///< the nearest tile that may belong to slope range Index
  Group,              ///< the nearest feature of group Index
  EveryGroupMaximum,  ///< the maximum distances toward all earlier groups, met together
  Location,           ///< location Index
  MapFeature,         ///< the nearest of the map's features, Profile::MapFeatures[Index]
  MapFeatureCell,     ///< the tile holds Profile::MapFeatures[Index] (a feature or a void)
};

/// Which bound of the restriction decides.
enum class ReasonBound { Minimum, Maximum };

/// How the distance stands to that bound.
enum class ReasonRule {
  Clear,     ///< at or beyond the bound and its fade band (told for the map edge only)
  Barred,    ///< below the minimum or beyond the maximum
  FadeBand,  ///< inside the bound's fade band
};

/// The restriction that decides a tile's weight in one stage.
struct WeightReason {
  ReasonSource Source = ReasonSource::MapEdge;
  std::int32_t Index = -1;  ///< the range, group, location or map feature
  ReasonBound Bound = ReasonBound::Minimum;
  ReasonRule Rule = ReasonRule::Clear;
  std::int64_t Distance = 0;  ///< pixels from the source, rounded as the rule rounds them
  std::int64_t Limit = 0;     ///< the bound: the minimum or maximum distance
  std::int64_t BandFrom = 0;  ///< the fade band, in pixels
  std::int64_t BandTo = 0;
  double Weight = 1.0;  ///< what this restriction leaves the tile
};

/// One stage of a group's mask at one tile: the weight its roll uses (0
/// barred) and the restriction that decides it, when one does.
struct StageExplanation {
  double Weight = 1.0;
  std::optional<WeightReason> Reason;
};

/// Explains area tile (i, j) in one stage (one ChanceStage bit) of group g's
/// mask, by the engines' own distance rules, with the earlier groups'
/// features as the profile holds them now. Of all restrictions of the stage
/// the one that leaves the lowest weight decides (the first on a tie); the
/// map edge always tells its distance. A height or slope range is measured
/// from its nearest tile whose membership weight is above 0. Nothing is
/// explained for a stage the group's mask would not run.
StageExplanation ExplainStage(const Profile& profile, std::int32_t g, ChanceStage stage,
                              std::int32_t i, std::int32_t j);

}  // namespace stmk
