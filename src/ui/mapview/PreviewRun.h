#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Profile.h"
#include "placement/RunPlacement.h"

namespace stmk {

/// What a whole placement run would place, computed on a copy of the
/// profile without touching it.
struct PreviewResult {
  std::uint64_t Seed = 0;
  RunEnd End = RunEnd::Finished;
  StartCheck Check = StartCheck::Passed;  ///< the failed check when End is FailedCheck
  /// The area overlaps the heightmap: shown as a run that the user let go on
  /// with the heightmap ignored.
  bool OverlapIgnored = false;
  std::vector<PlacedFeature> Features;
};

/// Runs the start checks and the placement on `profile` (a copy) with
/// `seed`, as Start with "Keep seed" does; an overlap of area and heightmap
/// is answered as going on. Nothing when `cancelled` was set before the end.
std::optional<PreviewResult> RunPreview(Profile profile, std::uint64_t seed,
                                        const std::atomic<bool>& cancelled, int threads = 0);

}  // namespace stmk
