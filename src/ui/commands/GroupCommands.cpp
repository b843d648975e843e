/*
 * Builds GroupListEdit bundles for edits of the group list and of feature names, and runs them as
 * undo steps through GroupListCommand. Each builder puts the state Undo needs into its closures,
 * often behind a shared_ptr that Do fills in. Group edits also keep the document's group keys
 * aligned with the group list. GroupListCommand runs Do once inside the placed-features keeper and
 * reports whether anything changed; later redos run Do again and then announce.
 */
#include "ui/commands/GroupCommands.h"

#include <memory>
#include <optional>
#include <vector>

#include "model/ProfileOperations.h"
#include "ui/ProfileDocument.h"
#include "ui/commands/CommandTexts.h"

namespace stmk {

namespace {

// A negative index is rejected before the cast, so -1 never wraps to a huge unsigned value.
bool ValidIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

/// An edit of one group's feature names: `change` runs the model operation;
/// undo puts back the names from before.
GroupListEdit FeatureNamesEdit(ProfileDocument& document, const QString& text, int group,
                               std::function<bool(Profile&)> change, int selectDone,
                               int selectUndone) {
  // The closures share one list through this pointer. Do fills the list before the change and Undo
  // reads it, even after std::function copies the closures.
  auto before = std::make_shared<std::vector<std::string>>();
  return {text,
          [group, before, change = std::move(change)](Profile& profile) {
            if (!ValidIndex(group, profile.Groups.size())) {
              return false;
            }
            *before = profile.Groups[static_cast<std::size_t>(group)].Features;
            return change(profile);
          },
          [group, before](Profile& profile) { SetFeatureNames(profile, group, *before); },
          [&document, group, selectDone] { document.AnnounceFeatureNames(group, selectDone); },
          [&document, group, selectUndone] { document.AnnounceFeatureNames(group, selectUndone); }};
}

}  // namespace

// ---- Groups ----

GroupListEdit AddGroupEdit(ProfileDocument& document, std::string name, int position) {
  // With 4 groups, position 4 is an append, named "Add Group", at index 4. Position 1 inserts at
  // 1. Position -1 is resolved to index 4 by at.
  const bool appended = position == document.profile().GroupCount();
  const int at = position == -1 ? document.profile().GroupCount() : position;
  // The key is created on the first Do and reused on every redo, so the group keeps one key across
  // undo and redo.
  auto key = std::make_shared<std::optional<std::uint32_t>>();  // the same on every redo
  return {appended ? commandtext::AddGroup() : commandtext::InsertGroup(),
          [&document, name = std::move(name), position, at, key](Profile& profile) {
            if (!AddGroup(profile, name, position)) {
              return false;
            }
            if (!*key) {
              *key = document.NewGroupKey();
            }
            document.InsertGroupKey(at, **key);
            return true;
          },
          [&document, at](Profile& profile) {
            // Undo removes the group and its key at the same index where Do put them.
            TakeGroup(profile, at);
            document.TakeGroupKey(at);
          },
          [&document, position, appended] { document.AnnounceGroupList(position, appended); },
          [&document, position, appended] { document.AnnounceGroupList(position - 1, appended); }};
}

GroupListEdit RenameGroupEdit(ProfileDocument& document, int group, std::string name) {
  auto oldName = std::make_shared<std::string>();
  return {commandtext::RenameGroup(),
          [group, name = std::move(name), oldName](Profile& profile) {
            if (!ValidIndex(group, profile.Groups.size())) {
              return false;
            }
            *oldName = profile.Groups[static_cast<std::size_t>(group)].Name;
            // The same name again is no step.
            return *oldName != TrimSpaces(name) && RenameGroup(profile, group, name);
          },
          [group, oldName](Profile& profile) { SetGroupName(profile, group, *oldName); },
          [&document, group] { document.AnnounceGroupList(group, true); },
          [&document, group] { document.AnnounceGroupList(group, true); }};
}

GroupListEdit DeleteGroupEdit(ProfileDocument& document, int group) {
  struct Gone {
    std::optional<TakenGroup> taken;
    std::uint32_t key = 0;
  };
  auto gone = std::make_shared<Gone>();
  return {commandtext::DeleteGroup(),
          [&document, group, gone](Profile& profile) {
            gone->taken = TakeGroup(profile, group);
            if (!gone->taken) {
              return false;
            }
            // The key is taken only after the model has removed the group, so keys and groups stay
            // the same length.
            gone->key = document.TakeGroupKey(group);
            return true;
          },
          [&document, group, gone](Profile& profile) {
            RestoreGroup(profile, group, *gone->taken);
            // The group comes back at its old index first, and then its key goes back at that same
            // index.
            document.InsertGroupKey(group, gone->key);
          },
          [&document, group] { document.AnnounceGroupList(group - 1, false); },
          [&document, group] { document.AnnounceGroupList(group, false); }};
}

GroupListEdit MoveGroupEdit(ProfileDocument& document, int from, int to) {
  return {commandtext::MoveGroup(),
          [&document, from, to](Profile& profile) {
            if (!MoveGroup(profile, from, to)) {
              return false;
            }
            document.MoveGroupKey(from, to);
            return true;
          },
          [&document, from, to](Profile& profile) {
            // Undo moves the group back from `to` to `from` and moves the keys the same way.
            MoveGroup(profile, to, from);
            document.MoveGroupKey(to, from);
          },
          [&document, to] { document.AnnounceGroupList(to, false); },
          [&document, from] { document.AnnounceGroupList(from, false); }};
}

// ---- Feature names ----

GroupListEdit AddFeatureEdit(ProfileDocument& document, int group, std::string name) {
  // The new name's index is the current count: a group with 3 names adds at index 3. An invalid
  // group gives -1.
  const int added = ValidIndex(group, document.profile().Groups.size())
                        ? document.profile().Groups[static_cast<std::size_t>(group)].FeatureCount()
                        : -1;
  return FeatureNamesEdit(
      document, commandtext::AddFeature(), group,
      [group, name = std::move(name)](Profile& profile) {
        return AddFeature(profile, group, name);
      },
      added, -1);
}

GroupListEdit AddFeaturesEdit(ProfileDocument& document, int group,
                              std::vector<std::string> names) {
  const Profile& profile = document.profile();
  int added = -1;
  QString text = commandtext::AddFeature();
  if (ValidIndex(group, profile.Groups.size())) {
    // Counted on a copy of the group's names, so the step's name says what it adds.
    Profile probe;
    // The probe holds only a copy of this group, so the group sits at index 0 and the real profile
    // stays untouched. For 3 names plus 2 new ones, count is 2 and added is 4, the last new index.
    probe.Groups.push_back(profile.Groups[static_cast<std::size_t>(group)]);
    const std::int32_t count = AddFeatures(probe, 0, names);
    added = probe.Groups[0].FeatureCount() - 1;
    text = commandtext::AddFeatureNames(
        count, QString::fromStdString(profile.Groups[static_cast<std::size_t>(group)].Name));
  }
  return FeatureNamesEdit(
      document, text, group,
      [group, names = std::move(names)](Profile& p) { return AddFeatures(p, group, names) > 0; },
      added, -1);
}

GroupListEdit RenameFeatureEdit(ProfileDocument& document, int group, int feature,
                                std::string name) {
  return FeatureNamesEdit(
      document, commandtext::RenameFeature(), group,
      [group, feature, name = std::move(name)](Profile& profile) {
        // The group index needs no check here, because the FeatureNamesEdit wrapper has already
        // rejected invalid groups before calling this.
        const auto& names = profile.Groups[static_cast<std::size_t>(group)].Features;
        if (ValidIndex(feature, names.size()) &&
            names[static_cast<std::size_t>(feature)] == TrimSpaces(name)) {
          return false;  // the same name again is no step
        }
        return RenameFeature(profile, group, feature, name);
      },
      feature, feature);
}

GroupListEdit DeleteFeatureEdit(ProfileDocument& document, int group, int feature) {
  return FeatureNamesEdit(
      document, commandtext::DeleteFeature(), group,
      [group, feature](Profile& profile) { return DeleteFeature(profile, group, feature); },
      feature - 1, feature);
}

GroupListEdit MoveFeatureEdit(ProfileDocument& document, int group, int from, int to) {
  return FeatureNamesEdit(
      document, commandtext::MoveFeature(), group,
      [group, from, to](Profile& profile) { return MoveFeature(profile, group, from, to); }, to,
      from);
}

// ---- The command ----

GroupListCommand::GroupListCommand(ProfileDocument& document, GroupListEdit edit, bool* changed)
    : QUndoCommand(edit.Text), document_(document), edit_(std::move(edit)), changed_(changed) {}

void GroupListCommand::redo() {
  Profile& profile = document_.profile();
  // The first redo is the one QUndoStack::push makes.
  if (first_) {
    first_ = false;
    // The keeper takes a snapshot only when there are placed features to lose.
    placed_.Before(profile);
    const bool changed = edit_.Do(profile);
    if (changed_ != nullptr) {
      *changed_ = changed;
      // The pointer is written once and then cleared, so later redos never write through it.
      changed_ = nullptr;
    }
    if (!changed) {
      // Dropped by the push.
      setObsolete(true);
      return;
    }
    // When the edit left the placed features as they were, After drops the snapshot.
    placed_.After(profile);
  } else {
    // Later redos ignore Do's result and keep the keeper's snapshot from the first run.
    edit_.Do(profile);
  }
  edit_.AnnounceDone();
  if (placed_.Changed()) {
    document_.AnnouncePlacedFeatures();
  }
}

void GroupListCommand::undo() {
  Profile& profile = document_.profile();
  edit_.Undo(profile);
  // Restore runs after Undo, so the exact placed features from before the edit replace whatever
  // the inverse left.
  placed_.Restore(profile);
  edit_.AnnounceUndone();
  if (placed_.Changed()) {
    document_.AnnouncePlacedFeatures();
  }
}

}  // namespace stmk
