#pragma once

#include "model/Profile.h"
#include "model/Random.h"

namespace stmk {

class Host;

/// Which implementation of the distance stages a run uses. Both place the
/// same features for the same seed; Reference is the literal circle-scan
/// algorithm, kept as the oracle.
enum class EngineKind { Fast, Reference };

/// The whole placement run: start checks, editing lock, placed features
/// emptied, tile weights, groups in order, log, finish or abort. The caller
/// has set `state` to Running (the Start click); the run ends with Idle.
/// The fast engine shares its work among `threads` threads (0: all cores);
/// the features and the log are the same for every thread count.
void RunPlacement(Profile& profile, Host& host, Random& random, RunState& state,
                  EngineKind engine = EngineKind::Fast, int threads = 0);

/// Lets the window handle input, then answers whether the run must stop;
/// while Paused it logs "[Paused: …]" and waits, then "[Resumed: …]".
bool PollRunControl(Host& host, RunState& state);

/// Empties the placed-feature list and updates the export buttons.
void ClearPlacedFeatures(Profile& profile, Host& host);

}  // namespace stmk
