#include "placement/RunPlacement.h"

#include <new>
#include <string>

#include "model/Host.h"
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
    ComputeTileWeights(run, weights);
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
    PlaceGroupFeatures(run, g, mask.Valid, placing);
  }
}

}  // namespace

void ClearPlacedFeatures(Profile& profile, Host& host) {
  profile.PlacedFeatures.clear();
  profile.PlacedFeatures.shrink_to_fit();
  host.UpdateExportButtons();
}

void RunPlacement(Profile& profile, Host& host, Random& random, RunState& state,
                  EngineKind engine, int threads) {
  if (PassStartChecks(profile, host)) {
    host.SetEditingEnabled(false);
    host.SetStartButton(true, "Pause");
    host.SetStopButtonEnabled(true);
    ClearPlacedFeatures(profile, host);
    const auto start = host.Now();
    host.AppendProgress(runlog::Started(runlog::FormatLogTime(start)));
    RunControl control(host, state);
    RunContext run{profile, host, random, control, engine,
                   engine == EngineKind::Fast ? ThreadCount(threads) : 1};
    try {
      PlaceAllGroups(run);
      const auto end = host.Now();
      host.AppendProgress(runlog::Finished(runlog::FormatLogTime(end),
                                           runlog::WholeSecondsBetween(start, end),
                                           profile.PlacedFeatureCount()));
    } catch (const RunStopped&) {
      host.AppendProgress(runlog::Aborted(runlog::FormatLogTime(host.Now())));
    } catch (const std::bad_alloc&) {
      host.AppendProgress(runlog::Aborted(runlog::FormatLogTime(host.Now())));
      host.ShowMessage("There is not enough memory for a placement area this large.", "STMK",
                       MessageIcon::Error, MessageButtons::Ok);
    }
  }
  host.SetStartButton(false, "Start");
  state = RunState::Idle;
  host.SetStopButtonEnabled(false);
  host.SetEditingEnabled(true);
}

}  // namespace stmk
