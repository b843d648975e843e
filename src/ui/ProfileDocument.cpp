/*
 * Keeps the profile being edited and sends edits through a QUndoStack, most of them as commands
 * built from edit objects that report through a flag whether they changed anything. Beside the
 * profile it holds the selected group and entries, a stable key per group that follows it through
 * moves, inserts and deletions, the feature names of the heightmap source, the feature library,
 * and a copy of the profile for a placement run. Announce methods settle the selected group first,
 * emit their own signal, and then pass whether the selection moved to AnnounceSelection.
 * typingStep_ advances at each undo, redo and cleared history, and at each field change not made
 * by typing.
 */
#include "ui/ProfileDocument.h"

#include <QUndoStack>
#include <algorithm>

#include "mapfiles/FeatureLibrary.h"
#include "model/FileSystem.h"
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

void ProfileDocument::SetEditingLocked(bool locked) {
  editingLocked_ = locked;
  // Locking drops the group selection; unlocking leaves it as it is.
  const bool changed = locked && TakeSelection(-1);
  emit editingLockChanged(locked);
  AnnounceSelection(changed);
}

void ProfileDocument::Push(QUndoCommand* command) { stack_->push(command); }

// ---- Groups and feature names ----

bool ProfileDocument::AddGroup(std::string_view name, int position) {
  bool changed = false;
  // QUndoStack::push runs the command's redo at once, which is where `changed` is written, so it
  // holds the answer when this returns; the same holds for each method below that passes &changed.
  Push(new GroupListCommand(*this, AddGroupEdit(*this, std::string(name), position), &changed));
  return changed;
}

bool ProfileDocument::RenameGroup(int group, std::string_view name) {
  bool changed = false;
  Push(new GroupListCommand(*this, RenameGroupEdit(*this, group, std::string(name)), &changed));
  if (!changed && group >= 0 && group < profile_.GroupCount() && !TrimSpaces(name).empty()) {
    // Renamed to the name it has: shown again as a rename is.
    AnnounceGroupList(group, true);
  }
  return changed;
}

bool ProfileDocument::DeleteGroup(int group) {
  bool changed = false;
  Push(new GroupListCommand(*this, DeleteGroupEdit(*this, group), &changed));
  return changed;
}

bool ProfileDocument::MoveGroup(int from, int to) {
  bool changed = false;
  Push(new GroupListCommand(*this, MoveGroupEdit(*this, from, to), &changed));
  return changed;
}

bool ProfileDocument::AddFeature(int group, std::string_view name) {
  bool changed = false;
  Push(new GroupListCommand(*this, AddFeatureEdit(*this, group, std::string(name)), &changed));
  return changed;
}

bool ProfileDocument::AddFeatures(int group, std::vector<std::string> names) {
  bool changed = false;
  Push(new GroupListCommand(*this, AddFeaturesEdit(*this, group, std::move(names)), &changed));
  return changed;
}

bool ProfileDocument::RenameFeature(int group, int feature, std::string_view name) {
  bool changed = false;
  Push(new GroupListCommand(*this, RenameFeatureEdit(*this, group, feature, std::string(name)),
                            &changed));
  if (!changed) {
    // The window shows the names as they are, whatever it was asked.
    AnnounceFeatureNames(group, feature);
  }
  return changed;
}

bool ProfileDocument::DeleteFeature(int group, int feature) {
  bool changed = false;
  Push(new GroupListCommand(*this, DeleteFeatureEdit(*this, group, feature), &changed));
  return changed;
}

bool ProfileDocument::MoveFeature(int group, int from, int to) {
  bool changed = false;
  Push(new GroupListCommand(*this, MoveFeatureEdit(*this, group, from, to), &changed));
  return changed;
}

// ---- Fields ----

namespace {

/// Pushes a field command that changes something; announces the field
/// otherwise, so that its control shows the stored value.
template <typename Command>
void PushField(QUndoStack* stack, Command* command, int& typingStep, bool typing) {
  // A command that changes nothing is still run once, for its announcement, and then deleted, so
  // it takes no place in the history.
  if (command->ChangesNothing()) {
    command->redo();
    delete command;
    return;
  }
  stack->push(command);
  // Typed changes leave typingStep_ as it is, so a run of keystrokes shares one step value; any
  // other change advances it.
  if (!typing) {
    ++typingStep;
  }
}

}  // namespace

void ProfileDocument::SetField(const FieldRef& field, std::int32_t value, bool typing) {
  // A field that FieldValue finds nothing for is dropped, with no command and no announcement.
  if (!FieldValue(profile_, field)) {
    return;
  }
  PushField(stack_, new SetFieldCommand(*this, field, value, typing), typingStep_, typing);
}

void ProfileDocument::AnnounceField(const FieldRef& field) {
  // Each owner has its own announcement; an area field needs no record index.
  switch (field.owner) {
    case FieldRef::Owner::Group:
      AnnounceGroup(field.record);
      break;
    case FieldRef::Owner::Restriction:
      AnnounceRestriction(field.kind, field.record, field.entry);
      break;
    case FieldRef::Owner::Range:
      AnnounceRanges(RangeListOf(field.kind), field.record);
      break;
    case FieldRef::Owner::Location:
      AnnounceLocations(field.record);
      break;
    case FieldRef::Owner::Area:
      AnnounceArea();
      break;
  }
}

// ---- Ranges and locations ----

void ProfileDocument::CreateRange(RangeList list) {
  Push(new CreateSourceCommand(*this,
                               list == RangeList::Height ? commandtext::CreateHeightRange()
                                                         : commandtext::CreateSlopeRange(),
                               KindOf(list)));
}

bool ProfileDocument::DeleteRange(RangeList list, int range) {
  // A range outside the list is refused with false before any command exists; creating a range
  // always pushes.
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
  // With nothing placed, no undo step is made, but the list is still announced.
  if (profile_.PlacedFeatures.empty()) {
    AnnouncePlacedFeatures();
    return;
  }
  Push(new EmptyPlacedFeaturesCommand(*this));
}

// Swapping rather than copying means that applying it twice restores both sides. Only the common
// prefix of locations is swapped: 3 locations against 2 heights swaps the first two.
void SwapRunResult(Profile& profile, RunResult& result) {
  std::swap(profile.PlacedFeatures, result.PlacedFeatures);
  std::swap(profile.Area.UseHeightmap, result.UseHeightmap);
  const std::size_t n = std::min(profile.Locations.size(), result.AdjustHeight.size());
  for (std::size_t k = 0; k < n; ++k) {
    std::swap(profile.Locations[k].AdjustHeight, result.AdjustHeight[k]);
  }
}

namespace {

/// True when `profile` holds what `result` holds.
bool HoldsRunResult(const Profile& profile, const RunResult& result) {
  // The size check comes first, so the loop never indexes past the end of result.AdjustHeight.
  bool same = result.PlacedFeatures == profile.PlacedFeatures &&
              result.UseHeightmap == profile.Area.UseHeightmap &&
              result.AdjustHeight.size() == profile.Locations.size();
  for (std::size_t k = 0; same && k < profile.Locations.size(); ++k) {
    same = result.AdjustHeight[k] == profile.Locations[k].AdjustHeight;
  }
  return same;
}

}  // namespace

Profile& ProfileDocument::BeginRun() {
  // The run works on a full copy while profile_ stays as it is; a second call drops the previous
  // copy.
  run_ = std::make_unique<Profile>(profile_);
  return *run_;
}

void ProfileDocument::EndRun(bool keep) {
  if (!run_) {
    return;
  }
  // What the run changed, taken from its copy.
  RunResult result;
  // The placed features are moved out of the copy before it is destroyed; only these, the
  // heightmap switch and each location's height adjustment are taken.
  result.PlacedFeatures = std::move(run_->PlacedFeatures);
  result.UseHeightmap = run_->Area.UseHeightmap;
  result.AdjustHeight.reserve(run_->Locations.size());
  for (const Location& location : run_->Locations) {
    result.AdjustHeight.push_back(location.AdjustHeight);
  }
  run_.reset();
  // A discarded run, or one that left these values as they were, makes no undo step.
  if (!keep || HoldsRunResult(profile_, result)) {
    return;
  }
  Push(new PlacementRunCommand(*this, std::move(result)));
}

// ---- Not edits ----

void ProfileDocument::ReplaceProfile(Profile profile) {
  profile_ = std::move(profile);
  ProfileWasReplaced();
}

void ProfileDocument::ProfileWasReplaced() {
  // The history is cleared first, then the keys restart at 0..n-1 and the selection clears, all
  // before profileReplaced is emitted.
  ClearHistory();
  RenumberGroupKeys();
  const bool changed = TakeSelection(-1);
  emit profileReplaced();
  AnnounceSelection(changed);
}

void ProfileDocument::AnnounceWholeProfile() {
  const bool changed = TakeSelection(-1);
  emit profileRewritten();
  AnnounceSelection(changed);
}

void ProfileDocument::OnWholeProfile(QObject* receiver, const std::function<void()>& show) const {
  // One receiver callback serves all three signals, each of which means the whole profile has to
  // be shown again.
  for (auto whole : {&ProfileDocument::profileReplaced, &ProfileDocument::profileRewritten,
                     &ProfileDocument::heightmapChanged}) {
    connect(this, whole, receiver, show);
  }
}

// ---- Announcements that move the selection ----

void ProfileDocument::AnnounceGroupList(int select, bool indicesKept) {
  // An index outside the group list selects no group.
  const bool changed = TakeSelection(select >= 0 && select < profile_.GroupCount() ? select : -1);
  emit groupListChanged(select, indicesKept);
  AnnounceSelection(changed);
}

void ProfileDocument::AnnounceRestriction(RestrictionKind kind, int group, int entry) {
  // A group restriction whose entry is the selected group keeps the selection; any other change
  // selects `group`.
  const bool keep = kind == RestrictionKind::Group && selectedGroup_ == entry;
  const bool changed = !keep && TakeSelection(group);
  emit restrictionChanged(kind, group, entry);
  AnnounceSelection(changed);
}

void ProfileDocument::AnnounceHeightmap() {
  const bool changed = TakeSelection(-1);
  emit heightmapChanged();
  AnnounceSelection(changed);
}

// ---- Beside the profile ----

void ProfileDocument::RenumberGroupKeys() {
  // With 3 groups the keys become 0, 1, 2, and the next fresh key is 3.
  groupKeys_.resize(profile_.Groups.size());
  for (std::size_t g = 0; g < groupKeys_.size(); ++g) {
    groupKeys_[g] = static_cast<std::uint32_t>(g);
  }
  nextGroupKey_ = static_cast<std::uint32_t>(groupKeys_.size());
}

// Trims the keys or appends fresh ones until they number `count`: keys 0, 1, 2 with next 3, synced
// to 5, become 0, 1, 2, 3, 4 with next 5.
void ProfileDocument::SyncGroupKeys(std::size_t count) const {
  if (groupKeys_.size() > count) {
    groupKeys_.resize(count);
  }
  while (groupKeys_.size() < count) {
    groupKeys_.push_back(nextGroupKey_++);
  }
}

const std::vector<std::uint32_t>& ProfileDocument::GroupKeys() const {
  SyncGroupKeys(profile_.Groups.size());
  return groupKeys_;
}

int ProfileDocument::GroupWithKey(std::uint32_t key) const {
  const auto& keys = GroupKeys();
  const auto at = std::find(keys.begin(), keys.end(), key);
  return at == keys.end() ? -1 : static_cast<int>(at - keys.begin());
}

void ProfileDocument::InsertGroupKey(int position, std::uint32_t key) {
  // Called once the group is in the list: the keys hold one fewer.
  SyncGroupKeys(profile_.Groups.size() - 1);
  // A position past the end keeps the key out of the list; the next GroupKeys call then appends a
  // fresh key for the group.
  if (position >= 0 && static_cast<std::size_t>(position) <= groupKeys_.size()) {
    groupKeys_.insert(groupKeys_.begin() + position, key);
  }
}

std::uint32_t ProfileDocument::TakeGroupKey(int position) {
  // Called once the group is gone: the keys hold one more.
  SyncGroupKeys(profile_.Groups.size() + 1);
  // An out-of-range position still yields a key: a fresh one that no group holds.
  if (position < 0 || static_cast<std::size_t>(position) >= groupKeys_.size()) {
    return nextGroupKey_++;
  }
  const std::uint32_t key = groupKeys_[static_cast<std::size_t>(position)];
  groupKeys_.erase(groupKeys_.begin() + position);
  return key;
}

void ProfileDocument::MoveGroupKey(int from, int to) {
  const auto& keys = GroupKeys();
  const auto n = static_cast<int>(keys.size());
  // GroupKeys syncs the list first; bad indices and a move to the same place change nothing.
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) {
    return;
  }
  const std::uint32_t key = groupKeys_[static_cast<std::size_t>(from)];
  groupKeys_.erase(groupKeys_.begin() + from);
  groupKeys_.insert(groupKeys_.begin() + to, key);
}

void ProfileDocument::SelectGroup(int group) { AnnounceSelection(TakeSelection(group)); }

void ProfileDocument::SelectEntry(EntryList list, int entry) {
  // selectedEntries_ holds one entry per list, indexed by the list's enum value; the signal goes
  // out only when the entry really changes.
  int& held = selectedEntries_[static_cast<std::size_t>(list)];
  if (held != entry) {
    held = entry;
    emit entrySelected(list, entry);
  }
}

// Only records the group and says whether it moved; callers emit their own signal first and then
// call AnnounceSelection with this result.
bool ProfileDocument::TakeSelection(int group) {
  if (group == selectedGroup_) {
    return false;
  }
  selectedGroup_ = group;
  return true;
}

void ProfileDocument::SetSeedText(const QString& text) {
  if (text == seedText_) {
    return;
  }
  seedText_ = text;
  emit seedTextChanged(text);
}

void ProfileDocument::ClearHistory() {
  stack_->clear();
  ++typingStep_;
}

void ProfileDocument::SetPathAndTitle(std::string path, std::string title) {
  profile_.ProfilePath = std::move(path);
  profile_.ProfileTitle = std::move(title);
  if (run_) {
    // Saved during a run: the window's caption shows the new title too.
    run_->ProfilePath = profile_.ProfilePath;
    run_->ProfileTitle = profile_.ProfileTitle;
  }
  emit pathChanged();
}

void ProfileDocument::Undo() {
  // typingStep_ advances on both sides of the undo, so the step values before, during and after it
  // all differ.
  ++typingStep_;
  stack_->undo();
  ++typingStep_;
}

void ProfileDocument::Redo() {
  ++typingStep_;
  stack_->redo();
  ++typingStep_;
}

void ProfileDocument::SetHeightmapSource(std::string path) {
  heightmapSource_ = std::move(path);
  std::vector<std::string> names;
  std::vector<std::uint8_t> bytes;
  std::string error;
  // An empty path or an unreadable file leaves the list empty, and a file whose names cannot be
  // read clears whatever it gave, so mapNames_ is built from a complete list or from none.
  if (!heightmapSource_.empty() && FileSystem::Disk().ReadAll(heightmapSource_, bytes, error) &&
      !ReadMapFeatureNames(bytes, names, error)) {
    names.clear();
  }
  mapNames_ = KnownMapNames(names);
  emit featureLibraryChanged();
}

void ProfileDocument::SetLibrary(std::shared_ptr<const FeatureLibrary> library) {
  library_ = std::move(library);
  emit featureLibraryChanged();
}

bool ProfileDocument::IsUnknownFeatureName(std::string_view name) const {
  // Without a library, no name counts as unknown.
  return library_ != nullptr && !IsKnownFeatureName(name, *library_, mapNames_);
}

}  // namespace stmk
