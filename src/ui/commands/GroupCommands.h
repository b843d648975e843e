#pragma once

#include <QUndoCommand>
#include <functional>
#include <string>

#include "model/Profile.h"
#include "ui/commands/PlacedFeaturesKeeper.h"

namespace stmk {

class ProfileDocument;

/// An edit of the group list or of one group's feature names: a model
/// operation, its inverse and what each announces. Built by the functions
/// below; the state an edit needs to go back lives in its closures.
struct GroupListEdit {
  QString Text;
  /// Runs the model operation; false when it changed nothing.
  std::function<bool(Profile&)> Do;
  /// Reverses Do, the placed features aside.
  std::function<void(Profile&)> Undo;
  std::function<void()> AnnounceDone;
  std::function<void()> AnnounceUndone;
};

/// Adds a group, at the end or inserted before others.
GroupListEdit AddGroupEdit(ProfileDocument& document, std::string name, int position);
GroupListEdit RenameGroupEdit(ProfileDocument& document, int group, std::string name);
/// Deletes a group with every group's entry towards it.
GroupListEdit DeleteGroupEdit(ProfileDocument& document, int group);
GroupListEdit MoveGroupEdit(ProfileDocument& document, int from, int to);
GroupListEdit AddFeatureEdit(ProfileDocument& document, int group, std::string name);
/// Appends the names the group does not list yet (AddFeatures), as one step
/// named after their number and the group.
GroupListEdit AddFeaturesEdit(ProfileDocument& document, int group, std::vector<std::string> names);
GroupListEdit RenameFeatureEdit(ProfileDocument& document, int group, int feature,
                                std::string name);
GroupListEdit DeleteFeatureEdit(ProfileDocument& document, int group, int feature);
GroupListEdit MoveFeatureEdit(ProfileDocument& document, int group, int from, int to);

/// Runs a GroupListEdit as one undo step. The first redo runs the model
/// operation; when it changes nothing the command makes itself obsolete and
/// is dropped by the push. Placed features that the operation renumbered or
/// removed come back exactly on undo.
class GroupListCommand : public QUndoCommand {
 public:
  GroupListCommand(ProfileDocument& document, GroupListEdit edit, bool* changed);

  void redo() override;
  void undo() override;

 private:
  ProfileDocument& document_;
  GroupListEdit edit_;
  bool first_ = true;
  bool* changed_;
  PlacedFeaturesKeeper placed_;
};

}  // namespace stmk
