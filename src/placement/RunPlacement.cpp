#include "placement/RunPlacement.h"

#include <new>
#include <string>

#include "model/Host.h"
#include "placement/Engine.h"
#include "placement/FeaturePlacing.h"
#include "placement/GroupMask.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"
#include "placement/StartChecks.h"
#include "placement/TileWeights.h"

namespace stmk {

namespace {

/// The density value that decides whether a group is empty.
std::int64_t DensityValue(const Group& group) {
  switch (group.DensityType) {
    case DensityType::Ratio:
      return group.DensityRatio;
    case DensityType::Amount:
      return group.DensityAmount;
    default:
      return 0;  // a damaged density type places nothing
  }
}

void PlaceAllGroups(RunContext& run) {
  Profile& p = run.profile;
  TileWeights weights;
  if (p.Area.UseHeightmap == 1) {
    // The fast engine measures each group's height and slope bytes into
    // the mask's working storage, so that the run keeps no grid of them.
    ComputeTileWeights(run, weights, true);
  }
  run.host.AppendProgress(runlog::CyclingGroups());
  MaskGrids mask;
  PlacingGrids placing;
  for (std::int32_t g = 0; g < p.GroupCount(); ++g) {
    const Group& group = p.Groups[static_cast<std::size_t>(g)];
    if (DensityValue(group) == 0) {
      run.host.AppendProgress(runlog::GroupEmpty(g, group.Name));
      continue;
    }
    run.host.AppendProgress(runlog::GroupHeader(g, group.Name));
    BuildGroupMask(run, weights, g, mask);
    // Placing reuses two mask grids' storage, which the next mask fills
    // anew, so that the run needs no grid of its own for them.
    placing.Padding.swap(mask.Reach);
    placing.ListIndex.swap(mask.Distance);
    PlaceGroupFeatures(run, g, mask.Valid, placing);
    placing.Padding.swap(mask.Reach);
    placing.ListIndex.swap(mask.Distance);
  }
}

}  // namespace

void ClearPlacedFeatures(Profile& profile) {
  profile.PlacedFeatures.clear();
  profile.PlacedFeatures.shrink_to_fit();
}

RunOutcome PlaceFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                         EngineKind engine, int threads) {
  RunOutcome outcome;
  ClearPlacedFeatures(profile);
  const auto start = host.Now();
  host.AppendProgress(runlog::Started(runlog::FormatLogTime(start)));
  RunControl control(host, state);
  const AdaptiveThreads adaptive(threads <= 0);
  const Engine& chosen = EngineFor(engine);
  RunContext run{profile, host, random, control, chosen, chosen.Threads(threads)};
  try {
    PlaceAllGroups(run);
    const auto end = host.Now();
    host.AppendProgress(runlog::Finished(runlog::FormatLogTime(end),
                                         runlog::WholeSecondsBetween(start, end),
                                         profile.PlacedFeatureCount()));
    outcome.End = RunEnd::Finished;
  } catch (const RunStopped&) {
    host.AppendProgress(runlog::Aborted(runlog::FormatLogTime(host.Now())));
    outcome.End = RunEnd::Stopped;
  } catch (const std::bad_alloc&) {
    host.AppendProgress(runlog::Aborted(runlog::FormatLogTime(host.Now())));
    outcome.End = RunEnd::OutOfMemory;
  }
  state = RunState::Idle;
  return outcome;
}

RunOutcome RunPlacement(Profile& profile, Host& host, StartCheckAnswers& answers, Random& random,
                        RunState& state, EngineKind engine, int threads) {
  const StartCheck check = PassStartChecks(profile, answers);
  if (check != StartCheck::Passed) {
    state = RunState::Idle;
    return {RunEnd::FailedCheck, check};
  }
  return PlaceFeatures(profile, host, random, state, engine, threads);
}

}  // namespace stmk
