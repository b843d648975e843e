#include "ui/commands/GroupCommands.h"

#include "model/ProfileOperations.h"
#include "ui/ProfileDocument.h"
#include "ui/commands/CommandTexts.h"

namespace stmk {

namespace {

bool ValidIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

template <typename T>
auto At(std::vector<T>& v, int index) {
  return v.begin() + static_cast<std::ptrdiff_t>(index);
}

}  // namespace

void GroupListCommand::redo() {
  Profile& profile = document_.profile();
  if (first_) {
    first_ = false;
    placed_.Before(profile);
    const bool changed = Do(profile);
    if (changed_ != nullptr) {
      *changed_ = changed;
      changed_ = nullptr;
    }
    if (!changed) {
      // Dropped by the push.
      setObsolete(true);
      return;
    }
    placed_.After(profile);
  } else {
    Do(profile);
  }
  AnnounceDone();
  if (placed_.Changed()) {
    document_.AnnouncePlacedFeatures();
  }
}

void GroupListCommand::undo() {
  Profile& profile = document_.profile();
  Reverse(profile);
  placed_.Restore(profile);
  AnnounceUndone();
  if (placed_.Changed()) {
    document_.AnnouncePlacedFeatures();
  }
}

// ---- Groups ----

AddGroupCommand::AddGroupCommand(ProfileDocument& document, std::string name, int position,
                                 bool* changed)
    : GroupListCommand(document,
                       position == document.profile().GroupCount() ? commandtext::AddGroup()
                                                                   : commandtext::InsertGroup(),
                       changed),
      name_(std::move(name)),
      position_(position) {}

bool AddGroupCommand::Do(Profile& profile) {
  appended_ = position_ == profile.GroupCount();
  if (!stmk::AddGroup(profile, name_, position_)) {
    return false;
  }
  if (!key_) {
    key_ = document_.NewGroupKey();
  }
  document_.InsertGroupKey(position_ == -1 ? profile.GroupCount() - 1 : position_, *key_);
  return true;
}

void AddGroupCommand::Reverse(Profile& profile) {
  const int position = position_ == -1 ? profile.GroupCount() - 1 : position_;
  for (Group& group : profile.Groups) {
    if (ValidIndex(position, group.RestGroup.size())) {
      group.RestGroup.erase(At(group.RestGroup, position));
    }
  }
  profile.Groups.erase(At(profile.Groups, position));
  document_.TakeGroupKey(position);
}

void AddGroupCommand::AnnounceDone() { document_.AnnounceGroupList(position_, appended_); }
void AddGroupCommand::AnnounceUndone() { document_.AnnounceGroupList(position_ - 1, appended_); }

RenameGroupCommand::RenameGroupCommand(ProfileDocument& document, int group, std::string name,
                                       bool* changed)
    : GroupListCommand(document, commandtext::RenameGroup(), changed),
      group_(group),
      name_(std::move(name)) {}

bool RenameGroupCommand::Do(Profile& profile) {
  if (!ValidIndex(group_, profile.Groups.size())) {
    return false;
  }
  oldName_ = profile.Groups[static_cast<std::size_t>(group_)].Name;
  // The same name again is no step.
  return oldName_ != TrimSpaces(name_) && stmk::RenameGroup(profile, group_, name_);
}

void RenameGroupCommand::Reverse(Profile& profile) {
  profile.Groups[static_cast<std::size_t>(group_)].Name = oldName_;
}

void RenameGroupCommand::AnnounceDone() { document_.AnnounceGroupList(group_, true); }
void RenameGroupCommand::AnnounceUndone() { document_.AnnounceGroupList(group_, true); }

DeleteGroupCommand::DeleteGroupCommand(ProfileDocument& document, int group, bool* changed)
    : GroupListCommand(document, commandtext::DeleteGroup(), changed), group_(group) {}

bool DeleteGroupCommand::Do(Profile& profile) {
  if (!ValidIndex(group_, profile.Groups.size())) {
    return false;
  }
  deleted_ = profile.Groups[static_cast<std::size_t>(group_)];
  column_.clear();
  for (std::size_t i = 0; i < profile.Groups.size(); ++i) {
    const auto& entries = profile.Groups[i].RestGroup;
    if (static_cast<int>(i) != group_ && ValidIndex(group_, entries.size())) {
      column_.emplace_back(entries[static_cast<std::size_t>(group_)]);
    } else {
      column_.emplace_back();
    }
  }
  if (!stmk::DeleteGroup(profile, group_)) {
    return false;
  }
  key_ = document_.TakeGroupKey(group_);
  return true;
}

void DeleteGroupCommand::Reverse(Profile& profile) {
  profile.Groups.insert(At(profile.Groups, group_), deleted_);
  document_.InsertGroupKey(group_, key_);
  for (std::size_t i = 0; i < profile.Groups.size(); ++i) {
    if (column_[i]) {
      auto& entries = profile.Groups[i].RestGroup;
      entries.insert(At(entries, group_), *column_[i]);
    }
  }
}

void DeleteGroupCommand::AnnounceDone() { document_.AnnounceGroupList(group_ - 1, false); }
void DeleteGroupCommand::AnnounceUndone() { document_.AnnounceGroupList(group_, false); }

MoveGroupCommand::MoveGroupCommand(ProfileDocument& document, int from, int to, bool* changed)
    : GroupListCommand(document, commandtext::MoveGroup(), changed), from_(from), to_(to) {}

bool MoveGroupCommand::Do(Profile& profile) {
  if (!stmk::MoveGroup(profile, from_, to_)) {
    return false;
  }
  document_.MoveGroupKey(from_, to_);
  return true;
}
// The placed features come back from the keeper.
void MoveGroupCommand::Reverse(Profile& profile) {
  stmk::MoveGroup(profile, to_, from_);
  document_.MoveGroupKey(to_, from_);
}
void MoveGroupCommand::AnnounceDone() { document_.AnnounceGroupList(to_, false); }
void MoveGroupCommand::AnnounceUndone() { document_.AnnounceGroupList(from_, false); }

// ---- Feature names ----

bool FeatureNamesCommand::Do(Profile& profile) {
  if (!ValidIndex(group_, profile.Groups.size())) {
    return false;
  }
  names_ = profile.Groups[static_cast<std::size_t>(group_)].Features;
  return DoOnNames(profile);
}

void FeatureNamesCommand::Reverse(Profile& profile) {
  profile.Groups[static_cast<std::size_t>(group_)].Features = names_;
}

AddFeatureCommand::AddFeatureCommand(ProfileDocument& document, int group, std::string name,
                                     bool* changed)
    : FeatureNamesCommand(document, commandtext::AddFeature(), group, changed),
      name_(std::move(name)) {}

bool AddFeatureCommand::DoOnNames(Profile& profile) {
  added_ = profile.Groups[static_cast<std::size_t>(group_)].FeatureCount();
  return stmk::AddFeature(profile, group_, name_);
}

void AddFeatureCommand::AnnounceDone() { document_.AnnounceFeatureNames(group_, added_); }
void AddFeatureCommand::AnnounceUndone() { document_.AnnounceFeatureNames(group_, -1); }

RenameFeatureCommand::RenameFeatureCommand(ProfileDocument& document, int group, int feature,
                                           std::string name, bool* changed)
    : FeatureNamesCommand(document, commandtext::RenameFeature(), group, changed),
      feature_(feature),
      name_(std::move(name)) {}

bool RenameFeatureCommand::DoOnNames(Profile& profile) {
  const auto& names = profile.Groups[static_cast<std::size_t>(group_)].Features;
  if (feature_ >= 0 && feature_ < static_cast<int>(names.size()) &&
      names[static_cast<std::size_t>(feature_)] == TrimSpaces(name_)) {
    return false;  // the same name again is no step
  }
  return stmk::RenameFeature(profile, group_, feature_, name_);
}

void RenameFeatureCommand::AnnounceDone() { document_.AnnounceFeatureNames(group_, feature_); }
void RenameFeatureCommand::AnnounceUndone() { document_.AnnounceFeatureNames(group_, feature_); }

DeleteFeatureCommand::DeleteFeatureCommand(ProfileDocument& document, int group, int feature,
                                           bool* changed)
    : FeatureNamesCommand(document, commandtext::DeleteFeature(), group, changed),
      feature_(feature) {}

bool DeleteFeatureCommand::DoOnNames(Profile& profile) {
  return stmk::DeleteFeature(profile, group_, feature_);
}

void DeleteFeatureCommand::AnnounceDone() { document_.AnnounceFeatureNames(group_, feature_ - 1); }
void DeleteFeatureCommand::AnnounceUndone() { document_.AnnounceFeatureNames(group_, feature_); }

MoveFeatureCommand::MoveFeatureCommand(ProfileDocument& document, int group, int from, int to,
                                       bool* changed)
    : FeatureNamesCommand(document, commandtext::MoveFeature(), group, changed),
      from_(from),
      to_(to) {}

bool MoveFeatureCommand::DoOnNames(Profile& profile) {
  return stmk::MoveFeature(profile, group_, from_, to_);
}

void MoveFeatureCommand::AnnounceDone() { document_.AnnounceFeatureNames(group_, to_); }
void MoveFeatureCommand::AnnounceUndone() { document_.AnnounceFeatureNames(group_, from_); }

}  // namespace stmk
