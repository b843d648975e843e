#pragma once

#include <cstdint>
#include <vector>

#include "model/Profile.h"
#include "model/Random.h"
#include "placement/StartChecks.h"

namespace stmk {

class Host;

/// Which engine a run uses (placement/Engine.h). Both place the same
/// features for the same seed; Reference is the plain algorithm that Fast is
/// checked against.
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
/// Running (the Start click); the run ends with Idle. The fast engine shares
/// its work among `threads` threads (0: all cores, fewer while the machine
/// is busy); the features and the log are the same for every thread count.
RunOutcome PlaceFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                         EngineKind engine = EngineKind::Fast, int threads = 0);

/// The whole run: the start checks, then PlaceFeatures when they pass. The
/// run ends with `state` Idle either way.
RunOutcome RunPlacement(Profile& profile, Host& host, StartCheckAnswers& answers, Random& random,
                        RunState& state, EngineKind engine = EngineKind::Fast, int threads = 0);

/// Where group g of a run began: the generator's state and the number of
/// features the groups before it placed. Nothing else carries over from one
/// group to the next.
struct GroupStart {
  Random Generator{0};
  std::int64_t FeaturesBefore = 0;
};

/// What a finished run keeps so that a run of an edited profile can begin at
/// the first group the edit can change (FirstChangedGroup): the start of
/// every group and the state after the last, 24 bytes a group.
struct RunMemory {
  std::vector<GroupStart> Starts;
};

/// Where a run begins when it does not begin at the first group: the kept
/// memory of an earlier run of the same seed, the features that run placed,
/// and the first group to run again.
struct RunResume {
  const RunMemory* From = nullptr;
  const std::vector<PlacedFeature>* Features = nullptr;
  std::int32_t Group = 0;
};

/// PlaceFeatures with the fast engine, begun at `resume.Group` with the
/// earlier run's features of the groups before it and its generator state
/// there (which `random` takes), as the whole run would have reached it;
/// without `resume.From` a whole run with `random`. Fills `keep`, when
/// given, for a later resumption once the run finished. The placed features
/// equal the whole run's.
RunOutcome ResumeFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                          const RunResume& resume, RunMemory* keep, int threads = 0);

/// Lets the program handle input, then answers whether the run must stop;
/// while Paused it logs "[Paused: …]" and waits, then "[Resumed: …]".
bool PollRunControl(Host& host, RunState& state);

/// Empties the placed-feature list.
void ClearPlacedFeatures(Profile& profile);

}  // namespace stmk
