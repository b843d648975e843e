#pragma once

#include <QUndoCommand>
#include <cstdint>
#include <vector>

#include "model/FieldRef.h"

namespace stmk {

class ProfileDocument;

/// Sets one field of the profile (both copies of a restriction between two
/// groups). The steps typed into one box merge into one until the typing
/// step ends; a merge that brings the field back to its old value drops the
/// command.
class SetFieldCommand : public QUndoCommand {
 public:
  SetFieldCommand(ProfileDocument& document, const FieldRef& field, std::int32_t value,
                  bool typing);

  int id() const override { return 1; }
  void redo() override;
  void undo() override;
  bool mergeWith(const QUndoCommand* other) override;
  /// True when every copy already holds the new value.
  bool ChangesNothing() const;

 private:
  ProfileDocument& document_;
  FieldRef field_;
  std::vector<FieldRef> copies_;
  std::vector<std::int32_t> old_;  ///< one per copy
  std::int32_t new_;
  bool typing_;
  int step_;
};

}  // namespace stmk
