#include "ui/ProfileDocument.h"

#include <QUndoStack>

#include "model/ProfileOperations.h"
#include "ui/commands/CommandTexts.h"
#include "ui/commands/FieldCommands.h"
#include "ui/commands/GroupCommands.h"
#include "ui/commands/ListCommands.h"
#include "ui/commands/PlacementCommands.h"

namespace stmk {

ProfileDocument::ProfileDocument(QObject* parent) : QObject(parent), stack_(new QUndoStack(this)) {}

ProfileDocument::~ProfileDocument() = default;

void ProfileDocument::SetRunState(RunState state) {
  runState_ = state;
  emit runStateChanged(state);
}

void ProfileDocument::Push(QUndoCommand* command) { stack_->push(command); }

// ---- Groups and feature names ----

bool ProfileDocument::AddGroup(std::string_view name, int position) {
  bool changed = false;
  Push(new AddGroupCommand(*this, std::string(name), position, &changed));
  return changed;
}

bool ProfileDocument::RenameGroup(int group, std::string_view name) {
  bool changed = false;
  Push(new RenameGroupCommand(*this, group, std::string(name), &changed));
  if (!changed && group >= 0 && group < profile_.GroupCount() && !TrimSpaces(name).empty()) {
    // Renamed to the name it has: shown again as a rename is.
    AnnounceGroupList(group, true);
  }
  return changed;
}

bool ProfileDocument::DeleteGroup(int group) {
  bool changed = false;
  Push(new DeleteGroupCommand(*this, group, &changed));
  return changed;
}

bool ProfileDocument::MoveGroup(int from, int to) {
  bool changed = false;
  Push(new MoveGroupCommand(*this, from, to, &changed));
  return changed;
}

bool ProfileDocument::AddFeature(int group, std::string_view name) {
  bool changed = false;
  Push(new AddFeatureCommand(*this, group, std::string(name), &changed));
  return changed;
}

bool ProfileDocument::RenameFeature(int group, int feature, std::string_view name) {
  bool changed = false;
  Push(new RenameFeatureCommand(*this, group, feature, std::string(name), &changed));
  if (!changed) {
    // The window shows the names as they are, whatever it was asked.
    AnnounceFeatureNames(group, feature);
  }
  return changed;
}

bool ProfileDocument::DeleteFeature(int group, int feature) {
  bool changed = false;
  Push(new DeleteFeatureCommand(*this, group, feature, &changed));
  return changed;
}

bool ProfileDocument::MoveFeature(int group, int from, int to) {
  bool changed = false;
  Push(new MoveFeatureCommand(*this, group, from, to, &changed));
  return changed;
}

// ---- Fields ----

namespace {

/// Pushes a field command that changes something; announces the field
/// otherwise, so that its control shows the stored value.
template <typename Command>
void PushField(QUndoStack* stack, Command* command, int& typingStep, bool typing) {
  if (command->ChangesNothing()) {
    command->redo();
    delete command;
    return;
  }
  stack->push(command);
  if (!typing) {
    ++typingStep;
  }
}

}  // namespace

void ProfileDocument::SetGroupField(int group, GroupField field, std::int32_t value, bool typing) {
  if (group < 0 || group >= profile_.GroupCount()) {
    return;
  }
  PushField(stack_, new SetGroupFieldCommand(*this, group, field, value, typing), typingStep_,
            typing);
}

void ProfileDocument::SetRestrictionField(RestrictionKind kind, int group, int entry, int field,
                                          std::int32_t value, bool typing) {
  if (RestrictionEntry(profile_, kind, group, entry) == nullptr) {
    return;
  }
  PushField(stack_, new SetRestrictionFieldCommand(*this, kind, group, entry, field, value, typing),
            typingStep_, typing);
}

void ProfileDocument::SetRangeField(RangeList list, int range, int field, std::uint8_t value,
                                    bool typing) {
  const int count =
      list == RangeList::Height ? profile_.HeightRangeCount() : profile_.SlopeRangeCount();
  if (range < 0 || range >= count) {
    return;
  }
  PushField(stack_, new SetRangeFieldCommand(*this, list, range, field, value, typing), typingStep_,
            typing);
}

void ProfileDocument::SetLocationField(int location, LocationField field, std::int32_t value,
                                       bool typing) {
  if (location < 0 || location >= profile_.LocationCount()) {
    return;
  }
  PushField(stack_, new SetLocationFieldCommand(*this, location, field, value, typing), typingStep_,
            typing);
}

void ProfileDocument::SetAreaField(AreaField field, std::int32_t value, bool typing) {
  PushField(stack_, new SetAreaFieldCommand(*this, field, value, typing), typingStep_, typing);
}

// ---- Ranges and locations ----

void ProfileDocument::CreateRange(RangeList list) {
  Push(new CreateSourceCommand(*this,
                               list == RangeList::Height ? commandtext::CreateHeightRange()
                                                         : commandtext::CreateSlopeRange(),
                               KindOf(list)));
}

bool ProfileDocument::DeleteRange(RangeList list, int range) {
  if (range < 0 || range >= KindInfo(KindOf(list)).SourceCount(profile_)) {
    return false;
  }
  Push(new DeleteSourceCommand(*this,
                               list == RangeList::Height ? commandtext::DeleteHeightRange()
                                                         : commandtext::DeleteSlopeRange(),
                               KindOf(list), range));
  return true;
}

void ProfileDocument::CreateLocation() {
  Push(new CreateSourceCommand(*this, commandtext::CreateLocation(), RestrictionKind::Location));
}

bool ProfileDocument::DeleteLocation(int location) {
  if (location < 0 || location >= profile_.LocationCount()) {
    return false;
  }
  Push(new DeleteSourceCommand(*this, commandtext::DeleteLocation(), RestrictionKind::Location,
                               location));
  return true;
}

void ProfileDocument::AnnounceRanges(RangeList list, int select) {
  if (list == RangeList::Height) {
    emit heightRangesChanged(select);
  } else {
    emit slopeRangesChanged(select);
  }
}

// ---- Heightmap and placed features ----

void ProfileDocument::LoadHeightmap(Heightmap heightmap, const PlacementArea& area) {
  Push(new HeightmapCommand(*this, commandtext::LoadHeightmap(), std::move(heightmap), area));
}

void ProfileDocument::UnloadHeightmap() {
  Push(new HeightmapCommand(*this, commandtext::UnloadHeightmap(), Heightmap{}, profile_.Area));
}

void ProfileDocument::EmptyPlacedFeatures() {
  if (profile_.PlacedFeatures.empty()) {
    AnnouncePlacedFeatures();
    return;
  }
  Push(new EmptyPlacedFeaturesCommand(*this));
}

void SwapRunResult(Profile& profile, RunResult& result) {
  std::swap(profile.PlacedFeatures, result.PlacedFeatures);
  std::swap(profile.Area.UseHeightmap, result.UseHeightmap);
  const std::size_t n = std::min(profile.Locations.size(), result.AdjustHeight.size());
  for (std::size_t k = 0; k < n; ++k) {
    std::swap(profile.Locations[k].AdjustHeight, result.AdjustHeight[k]);
  }
}

Profile ProfileDocument::ProfileWith(RunResult result) const {
  Profile copy = profile_;
  SwapRunResult(copy, result);
  return copy;
}

RunResult ProfileDocument::CurrentRunResult() const {
  RunResult result;
  result.PlacedFeatures = profile_.PlacedFeatures;
  result.UseHeightmap = profile_.Area.UseHeightmap;
  result.AdjustHeight.reserve(profile_.Locations.size());
  for (const Location& location : profile_.Locations) {
    result.AdjustHeight.push_back(location.AdjustHeight);
  }
  return result;
}

void ProfileDocument::RecordRun(RunResult before) {
  bool same = before.PlacedFeatures == profile_.PlacedFeatures &&
              before.UseHeightmap == profile_.Area.UseHeightmap &&
              before.AdjustHeight.size() == profile_.Locations.size();
  for (std::size_t k = 0; same && k < profile_.Locations.size(); ++k) {
    same = before.AdjustHeight[k] == profile_.Locations[k].AdjustHeight;
  }
  if (same) {
    return;
  }
  Push(new PlacementRunCommand(*this, std::move(before)));
}

// ---- Not edits ----

void ProfileDocument::ReplaceProfile(Profile profile) {
  profile_ = std::move(profile);
  ProfileWasReplaced();
}

void ProfileDocument::ProfileWasReplaced() {
  ClearHistory();
  emit profileReplaced();
}

void ProfileDocument::ClearHistory() {
  stack_->clear();
  ++typingStep_;
}

void ProfileDocument::SetPathAndTitle(std::string path, std::string title) {
  profile_.ProfilePath = std::move(path);
  profile_.ProfileTitle = std::move(title);
  emit pathChanged();
}

void ProfileDocument::Undo() {
  ++typingStep_;
  stack_->undo();
  ++typingStep_;
}

void ProfileDocument::Redo() {
  ++typingStep_;
  stack_->redo();
  ++typingStep_;
}

}  // namespace stmk
