#pragma once

#include <cstdint>

#include "model/Profile.h"

namespace stmk {

/// The checks before a run, in their order. Passed when the run may start.
enum class StartCheck {
  Passed,
  AreaTooLarge,      ///< area plus offset reaches 32768 tiles
  NoTiles,           ///< the area holds no tile
  NoFeatures,        ///< no group has a feature name
  HeightmapOverlap,  ///< the area overlaps the heightmap and the run was not to go on
};

/// What the start checks tell and ask while they run, in this order.
class StartCheckAnswers {
 public:
  virtual ~StartCheckAnswers() = default;
  /// AdjustHeight of location `location` has just been turned off: there is
  /// no height data under it. Told once per such location, in order.
  virtual void HeightDataMissing(std::int32_t location) = 0;
  /// The area overlaps the heightmap: true goes on with the heightmap
  /// ignored (UseHeightmap is then turned off).
  virtual bool IgnoreHeightmapOverlap() = 0;
};

/// Runs the checks in their order. Turns off AdjustHeight of locations
/// without height data and, when the answer agrees, UseHeightmap of an area
/// that overlaps the heightmap.
StartCheck PassStartChecks(Profile& profile, StartCheckAnswers& answers);

}  // namespace stmk
