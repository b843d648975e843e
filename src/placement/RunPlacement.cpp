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

/// The groups from `first` on; `keep`, when given, takes every group's start.
void PlaceGroupsFrom(RunContext& run, std::int32_t first, RunMemory* keep) {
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
  for (std::int32_t g = first; g < p.GroupCount(); ++g) {
    if (keep != nullptr) {
      keep->Starts.push_back({run.random, p.PlacedFeatureCount()});
    }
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
  if (keep != nullptr) {
    keep->Starts.push_back({run.random, p.PlacedFeatureCount()});  // the end, for added groups
  }
}

void PlaceAllGroups(RunContext& run) { PlaceGroupsFrom(run, 0, nullptr); }

/// The run's frame around `body`: the log's start and end, the stop and the
/// lack of memory.
template <typename Body>
RunOutcome FramedRun(Profile& profile, Host& host, Random& random, RunState& state,
                     EngineKind engine, int threads, Body&& body) {
  RunOutcome outcome;
  const auto start = host.Now();
  host.AppendProgress(runlog::Started(runlog::FormatLogTime(start)));
  RunControl control(host, state);
  const AdaptiveThreads adaptive(threads <= 0);
  const Engine& chosen = EngineFor(engine);
  RunContext run{profile, host, random, control, chosen, chosen.Threads(threads)};
  try {
    body(run);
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

}  // namespace

void ClearPlacedFeatures(Profile& profile) {
  profile.PlacedFeatures.clear();
  profile.PlacedFeatures.shrink_to_fit();
}

RunOutcome PlaceFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                         EngineKind engine, int threads) {
  ClearPlacedFeatures(profile);
  return FramedRun(profile, host, random, state, engine, threads,
                   [](RunContext& run) { PlaceAllGroups(run); });
}

RunOutcome ResumeFeatures(Profile& profile, Host& host, Random& random, RunState& state,
                          const RunResume& resume, RunMemory* keep, int threads) {
  const bool resumed = resume.From != nullptr && resume.Features != nullptr && resume.Group >= 0 &&
                       static_cast<std::size_t>(resume.Group) < resume.From->Starts.size();
  const std::int32_t first = resumed ? resume.Group : 0;
  if (resumed) {
    random = resume.From->Starts[static_cast<std::size_t>(first)].Generator;
  }
  ClearPlacedFeatures(profile);
  RunMemory kept;
  if (resumed) {
    const auto before = static_cast<std::ptrdiff_t>(
        resume.From->Starts[static_cast<std::size_t>(first)].FeaturesBefore);
    profile.PlacedFeatures.assign(resume.Features->begin(), resume.Features->begin() + before);
    kept.Starts.assign(resume.From->Starts.begin(), resume.From->Starts.begin() + first);
  }
  const RunOutcome outcome = FramedRun(
      profile, host, random, state, EngineKind::Fast, threads,
      [&](RunContext& run) { PlaceGroupsFrom(run, first, keep != nullptr ? &kept : nullptr); });
  if (keep != nullptr && outcome.End == RunEnd::Finished) {
    *keep = std::move(kept);
  }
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
