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

/// What a finished preview keeps so that the next one can begin at the first
/// group the edit since changed (FirstChangedGroup): the profile it ran on
/// (placed features left out), its seed, its features and the start of every
/// group. About one byte a tile of the heightmap, 12 bytes a placed feature
/// and 24 bytes a group.
struct PreviewMemory {
  Profile Input;
  std::uint64_t Seed = 0;
  std::vector<PlacedFeature> Features;
  RunMemory Run;
};

/// Runs the start checks and the placement on `profile` (a copy) with
/// `seed`, as Start with "Keep seed" does; an overlap of area and heightmap
/// is answered as going on. Nothing when `cancelled` was set before the end.
/// With `from`, a preview of the same seed, the run begins at the first
/// group the profile's changes since then can touch; `keep`, when given,
/// takes this preview's memory once it finished. The features are the same
/// either way.
std::optional<PreviewResult> RunPreview(Profile profile, std::uint64_t seed,
                                        const std::atomic<bool>& cancelled, int threads = 0,
                                        const PreviewMemory* from = nullptr,
                                        PreviewMemory* keep = nullptr);

}  // namespace stmk
