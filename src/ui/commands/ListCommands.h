#pragma once

#include <QUndoCommand>
#include <optional>

#include "model/RestrictionKinds.h"

namespace stmk {

class ProfileDocument;

/// Appends a height range, slope range or location ("Create New"), with a
/// default entry in every group; undone by the model's inverse.
class CreateSourceCommand : public QUndoCommand {
 public:
  CreateSourceCommand(ProfileDocument& document, const QString& text, RestrictionKind kind)
      : QUndoCommand(text), document_(document), kind_(kind) {}
  void redo() override;
  void undo() override;

 private:
  ProfileDocument& document_;
  RestrictionKind kind_;
};

/// Deletes a height range, slope range or location with every group's entry
/// towards it; undone by putting back what was taken.
class DeleteSourceCommand : public QUndoCommand {
 public:
  DeleteSourceCommand(ProfileDocument& document, const QString& text, RestrictionKind kind,
                      int index)
      : QUndoCommand(text), document_(document), kind_(kind), index_(index) {}
  void redo() override;
  void undo() override;

 private:
  ProfileDocument& document_;
  RestrictionKind kind_;
  int index_;
  std::optional<TakenSource> taken_;
};

}  // namespace stmk
