#pragma once

#include <QUndoCommand>
#include <optional>
#include <string>
#include <vector>

#include "model/Profile.h"
#include "ui/commands/PlacedFeaturesKeeper.h"

namespace stmk {

class ProfileDocument;

/// Base of the commands that change the list of groups or one group's
/// feature names. The first redo runs the model operation; when it changes
/// nothing the command makes itself obsolete and is dropped by the push.
class GroupListCommand : public QUndoCommand {
 public:
  GroupListCommand(ProfileDocument& document, const QString& text, bool* changed)
      : QUndoCommand(text), document_(document), changed_(changed) {}

  void redo() final;
  void undo() final;

 protected:
  /// Runs the model operation; false when it changed nothing.
  virtual bool Do(Profile& profile) = 0;
  /// Reverses Do, the placed features aside.
  virtual void Reverse(Profile& profile) = 0;
  virtual void AnnounceDone() = 0;
  virtual void AnnounceUndone() = 0;

  ProfileDocument& document_;

 private:
  bool first_ = true;
  bool* changed_;
  PlacedFeaturesKeeper placed_;
};

/// Adds a group, at the end or inserted before others.
class AddGroupCommand : public GroupListCommand {
 public:
  AddGroupCommand(ProfileDocument& document, std::string name, int position, bool* changed);

 private:
  bool Do(Profile& profile) override;
  void Reverse(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  std::string name_;
  int position_;
  bool appended_ = false;
  std::optional<std::uint32_t> key_;  ///< the same group key on every redo
};

class RenameGroupCommand : public GroupListCommand {
 public:
  RenameGroupCommand(ProfileDocument& document, int group, std::string name, bool* changed);

 private:
  bool Do(Profile& profile) override;
  void Reverse(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int group_;
  std::string name_;
  std::string oldName_;
};

/// Deletes a group; keeps the group and every group's entry towards it.
class DeleteGroupCommand : public GroupListCommand {
 public:
  DeleteGroupCommand(ProfileDocument& document, int group, bool* changed);

 private:
  bool Do(Profile& profile) override;
  void Reverse(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int group_;
  std::uint32_t key_ = 0;
  Group deleted_;
  std::vector<std::optional<DistanceRestriction>>
      column_;  ///< RestGroup entry of every other group
};

class MoveGroupCommand : public GroupListCommand {
 public:
  MoveGroupCommand(ProfileDocument& document, int from, int to, bool* changed);

 private:
  bool Do(Profile& profile) override;
  void Reverse(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int from_;
  int to_;
};

/// Base of the feature name commands: keeps the group's names as they were.
class FeatureNamesCommand : public GroupListCommand {
 public:
  FeatureNamesCommand(ProfileDocument& document, const QString& text, int group, bool* changed)
      : GroupListCommand(document, text, changed), group_(group) {}

 protected:
  bool Do(Profile& profile) final;
  void Reverse(Profile& profile) final;
  virtual bool DoOnNames(Profile& profile) = 0;

  int group_;

 private:
  std::vector<std::string> names_;
};

class AddFeatureCommand : public FeatureNamesCommand {
 public:
  AddFeatureCommand(ProfileDocument& document, int group, std::string name, bool* changed);

 private:
  bool DoOnNames(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  std::string name_;
  int added_ = -1;
};

class RenameFeatureCommand : public FeatureNamesCommand {
 public:
  RenameFeatureCommand(ProfileDocument& document, int group, int feature, std::string name,
                       bool* changed);

 private:
  bool DoOnNames(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int feature_;
  std::string name_;
};

class DeleteFeatureCommand : public FeatureNamesCommand {
 public:
  DeleteFeatureCommand(ProfileDocument& document, int group, int feature, bool* changed);

 private:
  bool DoOnNames(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int feature_;
};

class MoveFeatureCommand : public FeatureNamesCommand {
 public:
  MoveFeatureCommand(ProfileDocument& document, int group, int from, int to, bool* changed);

 private:
  bool DoOnNames(Profile& profile) override;
  void AnnounceDone() override;
  void AnnounceUndone() override;

  int from_;
  int to_;
};

}  // namespace stmk
