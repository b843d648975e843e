/*
 * Builds one group's tile mask by setting every tile valid and then handing the shared grids to
 * the run's engine one stage at a time. Each stage is logged first and runs only when the profile
 * gives it something to work on. The edge, height and slope stages also need the area to use the
 * heightmap. Since all stages write the same grids, each one narrows what the stages before it
 * left valid. The closing poll lets a pause or stop act between groups.
 */
#include "placement/GroupMask.h"

#include "model/Host.h"
#include "placement/Engine.h"
#include "placement/MapGeometry.h"
#include "placement/Parallel.h"
#include "placement/RunContext.h"
#include "placement/RunLog.h"

namespace stmk {

void BuildGroupMask(RunContext& run, const TileWeights& weights, std::int32_t g, MaskGrids& grids) {
  const Profile& p = run.profile;
  const Group& group = p.Groups[static_cast<std::size_t>(g)];
  const Engine& engine = run.engine;
  // FillGrid resizes Valid to the current tile count, so grids kept from an earlier group start
  // fresh, and it may itself throw RunStopped.
  FillGrid(run.control, run.threads, grids.Valid, static_cast<std::size_t>(run.TileCount()),
           std::uint8_t{1});
  if (p.Area.UseHeightmap == 1) {
    if (group.RestEdgeUseDistMin == 1) {
      run.host.AppendProgress(runlog::EdgeStage(run.TileCount()));
      engine.ApplyEdgeStage(run, group, grids);
    }
    if (p.HeightRangeCount() >= 1) {
      run.host.AppendProgress(runlog::HeightStage(p.HeightRangeCount()));
      engine.ApplyRangeStage(run, {HeightWeights(weights), p.HeightRangeCount(), group.RestHeight},
                             grids);
    }
    if (p.SlopeRangeCount() >= 1) {
      run.host.AppendProgress(runlog::SlopeStage(p.SlopeRangeCount()));
      // The trailing true marks the slope ranges, which the height call above leaves false.
      engine.ApplyRangeStage(
          run, {SlopeWeights(weights), p.SlopeRangeCount(), group.RestSlope, true}, grids);
    }
  }
  if (p.PlacedFeatureCount() >= 1) {
    run.host.AppendProgress(runlog::GroupStage(p.PlacedFeatureCount()));
    engine.ApplyGroupStage(run, group, grids);
  }
  if (p.LocationCount() >= 1) {
    run.host.AppendProgress(runlog::LocationStage(p.LocationCount()));
    engine.ApplyLocationStage(run, group, grids);
  }
  if (RunsMapFeatureStage(p, group)) {
    run.host.AppendProgress(
        runlog::MapFeatureStage(static_cast<std::int64_t>(p.MapFeatures.size())));
    engine.ApplyMapFeatureStage(run, group, grids);
  }
  run.control.Poll();
}

}  // namespace stmk
