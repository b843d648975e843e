/*
 * Undoes by swapping: redo and undo both call Swap, which exchanges the state a command holds with
 * the profile's own and then announces what changed. Each call therefore toggles between the two
 * states.
 */
#include "ui/commands/PlacementCommands.h"

#include <algorithm>

#include "ui/commands/CommandTexts.h"

namespace stmk {

void HeightmapCommand::Swap() {
  Profile& profile = document_.profile();
  std::swap(profile.Heightmap, other_);
  // The area is swapped together with the heightmap, so it always matches whichever heightmap is
  // in the profile.
  std::swap(profile.Area, area_);
  document_.AnnounceHeightmap();
}

EmptyPlacedFeaturesCommand::EmptyPlacedFeaturesCommand(ProfileDocument& document)
    : QUndoCommand(commandtext::EmptyPlacedFeatures()), document_(document) {}

void EmptyPlacedFeaturesCommand::Swap() {
  // On the first redo other_ is empty, so the features move into the command and the profile is
  // left with none.
  std::swap(document_.profile().PlacedFeatures, other_);
  document_.AnnouncePlacedFeatures();
}

PlacementRunCommand::PlacementRunCommand(ProfileDocument& document, RunResult result)
    : QUndoCommand(commandtext::PlacementRun()), document_(document), other_(std::move(result)) {}

void PlacementRunCommand::Swap() {
  // Runs through SwapRunResult and then announces the area, the locations and the placed features
  // it may change.
  SwapRunResult(document_.profile(), other_);
  document_.AnnounceArea();
  document_.AnnounceLocations(-1);
  document_.AnnouncePlacedFeatures();
}

}  // namespace stmk
