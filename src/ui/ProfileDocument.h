#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mapfiles/FeatureCheck.h"
#include "model/FieldRef.h"
#include "model/Profile.h"
#include "model/RestrictionKinds.h"

class QUndoCommand;
class QUndoStack;

namespace stmk {

/// The lists beside the main window's group list whose selection the
/// document holds.
enum class EntryList { Features, HeightRanges, SlopeRanges, PairedGroups, Locations };
inline constexpr std::size_t kEntryListCount = 5;
/// The list of a restriction dialog of `kind` (the map edge has none).
constexpr EntryList EntryListOf(RestrictionKind kind) {
  switch (kind) {
    case RestrictionKind::Height:
      return EntryList::HeightRanges;
    case RestrictionKind::Slope:
      return EntryList::SlopeRanges;
    case RestrictionKind::Group:
      return EntryList::PairedGroups;
    default:
      return EntryList::Locations;
  }
}

/// What a placement run changes besides the log: its placed features and the
/// switches its start checks may turn off.
struct RunResult {
  std::vector<PlacedFeature> PlacedFeatures;
  std::uint8_t UseHeightmap = 0;
  std::vector<std::uint8_t> AdjustHeight;  ///< one per location

  bool operator==(const RunResult&) const = default;
};

/// Exchanges what a run changes between the profile and `result`.
void SwapRunResult(Profile& profile, RunResult& result);

/// The one profile of the program, its path and title (inside the Profile)
/// and the run state, with the history of its edits.
///
/// Every change that a window makes goes through one of the edit functions
/// below. Each is one command on the undo stack (when it changes anything)
/// and, done, undone or redone, announces what changed through the signals,
/// to which the windows refresh themselves. An edit that leaves the profile
/// as it was is not recorded but still announced, so that the window that
/// made it shows the stored value. Reading the profile is free; writing it
/// directly bypasses history and signals (tests aside, nothing does).
///
/// A placement run works on a copy of the profile (BeginRun), which the
/// windows are shown while the run is under way; what it changes enters the
/// profile as one step when it ends (EndRun).
///
/// Signals carry a hint of what to show: the entry that changed, or the one to
/// select afterwards (-1 for none). A change is announced after it is made.
class ProfileDocument : public QObject {
  Q_OBJECT

 public:
  explicit ProfileDocument(QObject* parent = nullptr);
  ~ProfileDocument() override;

  /// The profile as the windows show it: while a run is under way, the run's
  /// own copy, with the features it has placed so far.
  Profile& profile() { return run_ ? *run_ : profile_; }
  const Profile& profile() const { return run_ ? *run_ : profile_; }
  /// The profile without the run under way: what Save writes during a run.
  [[nodiscard]] const Profile& StoredProfile() const { return profile_; }
  /// The run state that Start, Pause, Resume and Stop change and the run polls.
  RunState& runState() { return runState_; }
  void SetRunState(RunState state);
  /// The editing lock: while a run reads the profile, no window edits it,
  /// Undo and Redo included, and no group is selected.
  [[nodiscard]] bool EditingLocked() const { return editingLocked_; }
  void SetEditingLocked(bool locked);
  QUndoStack* undoStack() const { return stack_; }

  // ---- Edits: each is one undo step ----

  /// Adds a group at `position` (the end when it is the group count). False
  /// when the name is empty once trimmed.
  bool AddGroup(std::string_view name, int position);
  /// A rename to the name the entry has is no step, but is announced as a
  /// rename (the window shows the trimmed name). RenameFeature is announced
  /// whatever it was asked, as the feature list always shows the names again.
  bool RenameGroup(int group, std::string_view name);
  bool DeleteGroup(int group);
  bool MoveGroup(int from, int to);

  bool AddFeature(int group, std::string_view name);
  /// Adds the names the group does not list yet as one step; false when it
  /// lists them all.
  bool AddFeatures(int group, std::vector<std::string> names);
  bool RenameFeature(int group, int feature, std::string_view name);
  bool DeleteFeature(int group, int feature);
  bool MoveFeature(int group, int from, int to);

  /// `typing`: the value comes from a text box as the user types; the steps of
  /// one box merge until the typing step ends (EndTypingStep).
  /// Sets one field (both copies of a restriction between two groups);
  /// nothing when the reference names no field. A value that changes nothing
  /// is no step but is announced, so that its control shows the stored value.
  void SetField(const FieldRef& field, std::int32_t value, bool typing = false);
  // The same for each kind of record.
  void SetGroupField(int group, GroupField field, std::int32_t value, bool typing = false) {
    SetField(FieldRef::OfGroup(group, field), value, typing);
  }
  /// Field positions as in BoundFields (use min, min, inset, gradient, then
  /// the maximum). For RestrictionKind::Group `group` is the higher and
  /// `entry` the lower index of the pair.
  void SetRestrictionField(RestrictionKind kind, int group, int entry, int field,
                           std::int32_t value, bool typing = false) {
    SetField(FieldRef::OfRestriction(kind, group, entry, field), value, typing);
  }
  void SetRangeField(RangeList list, int range, int field, std::uint8_t value,
                     bool typing = false) {
    SetField(FieldRef::OfRange(list, range, field), value, typing);
  }
  void SetLocationField(int location, LocationField field, std::int32_t value,
                        bool typing = false) {
    SetField(FieldRef::OfLocation(location, field), value, typing);
  }
  void SetAreaField(AreaField field, std::int32_t value, bool typing = false) {
    SetField(FieldRef::OfArea(field), value, typing);
  }

  void CreateRange(RangeList list);
  bool DeleteRange(RangeList list, int range);
  void CreateLocation();
  bool DeleteLocation(int location);

  /// A heightmap read from a map, with the area it brings.
  void LoadHeightmap(Heightmap heightmap, const PlacementArea& area);
  void UnloadHeightmap();
  /// "Empty": the placed features go.
  void EmptyPlacedFeatures();

  /// A placement run starts: the copy of the profile it works on, its start
  /// checks included. The windows show the copy until the run ends.
  Profile& BeginRun();
  [[nodiscard]] bool RunUnderWay() const { return run_ != nullptr; }
  /// The run ends: its placed features and the switches its start checks
  /// turned off enter the profile as one step ("Placement run"); nothing
  /// when they are what the profile holds. With `keep` false (the program
  /// ended during the run) the run's copy is dropped.
  void EndRun(bool keep = true);

  // ---- Not edits ----

  /// The profile is replaced as a whole (New, Open): history is cleared.
  void ReplaceProfile(Profile profile);
  /// The profile was replaced in place by other code: history is cleared and
  /// the whole profile announced.
  void ProfileWasReplaced();
  /// The profile was written in place outside the edits (the start checks,
  /// tests): every window shows all of it again, with no group selected;
  /// history stays.
  void AnnounceWholeProfile();
  /// Calls `show` (in `receiver`'s context) after each announcement upon
  /// which a window shows the whole profile again: New, Open (profileReplaced),
  /// a heightmap change, the profile written in place (profileRewritten).
  void OnWholeProfile(QObject* receiver, const std::function<void()>& show) const;
  /// Forgets every step; the profile stays as it is.
  void ClearHistory();
  /// Save gave the profile a new path and title.
  void SetPathAndTitle(std::string path, std::string title);

  /// Ends the current typing step: the next typed change starts a new step.
  void EndTypingStep() { ++typingStep_; }
  int TypingStep() const { return typingStep_; }

  void Undo();
  void Redo();

  // ---- Beside the profile: what the windows share ----

  /// A key per group, in list order, that stays with the group while it is
  /// moved or others are added or deleted (the map view's group colours and
  /// chosen group follow it). A new or opened profile numbers its groups
  /// 0, 1, …; each group added later gets the next number. Not saved.
  [[nodiscard]] const std::vector<std::uint32_t>& GroupKeys() const;
  /// The index of the group with `key`, -1 when there is none.
  [[nodiscard]] int GroupWithKey(std::uint32_t key) const;
  /// The group chosen in the main window's group list, -1 none. The
  /// document keeps it in step with what it announces: a group list change
  /// selects the group it names, a changed restriction selects its group
  /// (between groups, either group of the pair may stay selected), and a
  /// new or opened profile, a heightmap change, the whole profile shown
  /// again and the editing lock select none. It is set before the change is
  /// announced and groupSelected follows the announcement.
  [[nodiscard]] int SelectedGroup() const { return selectedGroup_; }
  void SelectGroup(int group);
  /// The entry selected in each of the other lists, -1 none: the selected
  /// group's feature names and the restriction dialogs' lists (the group
  /// list of the group dialog holds the group paired with the main window's).
  /// The windows set it as their lists' selection changes; entrySelected
  /// follows a change.
  [[nodiscard]] int SelectedEntry(EntryList list) const {
    return selectedEntries_[static_cast<std::size_t>(list)];
  }
  void SelectEntry(EntryList list, int entry);
  /// The text of the Placement tab's Seed box: the seed of the next run
  /// with "Keep seed" or while a preview is shown, and of the map view's
  /// preview.
  [[nodiscard]] const QString& SeedText() const { return seedText_; }
  void SetSeedText(const QString& text);
  /// Whether the map view shows its live preview: Start then places what it
  /// shows, with the Seed box's seed, "Keep seed" ticked or not.
  [[nodiscard]] bool PreviewShown() const { return previewShown_; }
  void SetPreviewShown(bool shown) { previewShown_ = shown; }
  /// The TNT map a heightmap was last loaded from in this session (empty:
  /// none); where the map view looks for the map's own features first.
  [[nodiscard]] const std::string& HeightmapSource() const { return heightmapSource_; }
  /// Also takes the names of the map's FeatureNames table (none when it
  /// cannot be read) and announces them with featureLibraryChanged.
  void SetHeightmapSource(std::string path);
  /// The feature library the user chose in this session (null: none). It
  /// is no part of the profile and is never stored.
  [[nodiscard]] const FeatureLibrary* Library() const { return library_.get(); }
  void SetLibrary(std::shared_ptr<const FeatureLibrary> library);
  /// The feature names of the map the heightmap came from.
  [[nodiscard]] const KnownMapNames& MapNames() const { return mapNames_; }
  /// True when a library is chosen and neither it nor the map's names hold
  /// `name` (the implant's orders are known); always false without one.
  [[nodiscard]] bool IsUnknownFeatureName(std::string_view name) const;

  // ---- For the commands ----

  void AnnounceGroupList(int select, bool indicesKept);
  void AnnounceGroup(int group) { emit groupChanged(group); }
  void AnnounceFeatureNames(int group, int select) { emit featureNamesChanged(group, select); }
  void AnnounceRestriction(RestrictionKind kind, int group, int entry);
  void AnnounceRanges(RangeList list, int select);
  void AnnounceLocations(int select) { emit locationsChanged(select); }
  void AnnounceArea() { emit areaChanged(); }
  /// Announces the record that holds `field`.
  void AnnounceField(const FieldRef& field);
  void AnnounceHeightmap();
  void AnnouncePlacedFeatures() { emit placedFeaturesChanged(); }
  /// The run under way has placed more features (written in place; its
  /// undo step comes when it ends).
  void AnnounceRunProgress() { emit runProgressed(); }
  /// A group key for a group being added.
  std::uint32_t NewGroupKey() { return nextGroupKey_++; }
  void InsertGroupKey(int position, std::uint32_t key);
  std::uint32_t TakeGroupKey(int position);
  void MoveGroupKey(int from, int to);

 signals:
  /// Groups were added, removed, moved, renamed or reloaded. `select` is the
  /// group to select; `indicesKept` is true when every group that was there
  /// before keeps its index (a rename, a group added at the end).
  void groupListChanged(int select, bool indicesKept);
  /// A field of one group changed: density, density type or the map-edge
  /// restriction.
  void groupChanged(int group);
  /// The feature names of `group` changed; `select` is the name to select.
  void featureNamesChanged(int group, int select);
  /// One restriction entry changed: entry `entry` of `group`'s array of
  /// `kind` (for groups also the mirror entry `group` of group `entry`).
  void restrictionChanged(stmk::RestrictionKind kind, int group, int entry);
  /// Height ranges were created, deleted or edited (every group's RestHeight
  /// follows); `select` is the range to select.
  void heightRangesChanged(int select);
  void slopeRangesChanged(int select);
  void locationsChanged(int select);
  /// The placement area changed (Area, UseHeightmap included).
  void areaChanged();
  /// The heightmap was loaded or unloaded; the area may have changed with it.
  void heightmapChanged();
  void placedFeaturesChanged();
  void runStateChanged(stmk::RunState state);
  void runProgressed();
  /// ProfilePath and ProfileTitle changed.
  void pathChanged();
  /// Everything changed at once (New, Open).
  void profileReplaced();
  /// The profile was written in place outside the edits: show all of it.
  void profileRewritten();
  void editingLockChanged(bool locked);
  /// The main window's group selection changed (-1: none).
  void groupSelected(int group);
  void entrySelected(EntryList list, int entry);
  void seedTextChanged(const QString& text);
  /// The feature library or the map's names changed.
  void featureLibraryChanged();

 private:
  /// Pushes `command`, which is done by the push.
  void Push(QUndoCommand* command);

  /// Sets the selection without a signal; true when it changed.
  bool TakeSelection(int group);
  /// Announces the selection after a change that set it.
  void AnnounceSelection(bool changed) {
    if (changed) emit groupSelected(selectedGroup_);
  }

  /// Numbers the groups 0, 1, … afresh.
  void RenumberGroupKeys();
  /// Cuts the keys to `count` or adds new ones up to it.
  void SyncGroupKeys(std::size_t count) const;

  Profile profile_;
  /// The copy a placement run works on, null when no run is under way.
  std::unique_ptr<Profile> run_;
  /// Kept as long as the group list (GroupKeys mends a list that was
  /// written directly).
  mutable std::vector<std::uint32_t> groupKeys_;
  mutable std::uint32_t nextGroupKey_ = 0;
  int selectedGroup_ = -1;
  std::array<int, kEntryListCount> selectedEntries_{-1, -1, -1, -1, -1};
  bool editingLocked_ = false;
  QString seedText_;
  bool previewShown_ = false;
  std::string heightmapSource_;
  std::shared_ptr<const FeatureLibrary> library_;
  KnownMapNames mapNames_;
  RunState runState_ = RunState::Idle;
  QUndoStack* stack_;
  int typingStep_ = 0;
};

}  // namespace stmk
