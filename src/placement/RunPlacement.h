#pragma once

#include "model/Profile.h"
#include "model/Random.h"
#include "placement/StartChecks.h"

namespace stmk {

class Host;

/// Which implementation of the distance stages a run uses. Both place the
/// same features for the same seed; Reference is the literal circle-scan
/// algorithm, kept as the oracle.
enum class EngineKind { Fast, Reference };

/// How a run ended.
enum class RunEnd {
  Finished,     ///< every group placed; logged "[Finished: …]"
  Stopped,      ///< a poll answered stop; logged "[Aborted: …]"
  FailedCheck,  ///< a start check ended it before anything was placed or logged
  OutOfMemory,  ///< the area was too large to hold; logged "[Aborted: …]"
};

struct RunOutcome {
  RunEnd End = RunEnd::Finished;
  StartCheck Check = StartCheck::Passed;  ///< the failed check when End is FailedCheck
};

/// The run after its start checks: placed features emptied, tile weights,
/// groups in order, log, finish or abort. The caller has set `state` to
/// Running (the Start click); the run ends with Idle.
RunOutcome PlaceFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                         EngineKind engine = EngineKind::Fast);

/// The whole run: the start checks, then PlaceFeatures when they pass. The
/// run ends with `state` Idle either way.
RunOutcome RunPlacement(Profile& profile, Host& host, StartCheckAnswers& answers, Random& random,
                        RunState& state, EngineKind engine = EngineKind::Fast);

/// Lets the program handle input, then answers whether the run must stop;
/// while Paused it logs "[Paused: …]" and waits, then "[Resumed: …]".
bool PollRunControl(Host& host, RunState& state);

/// Empties the placed-feature list.
void ClearPlacedFeatures(Profile& profile);

}  // namespace stmk
