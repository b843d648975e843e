#pragma once

#include <QUndoCommand>
#include <cstdint>

#include "ui/ProfileDocument.h"

namespace stmk {

/// Base of the commands that set one field of the profile. The steps typed
/// into one box merge into one until the typing step ends; a merge that
/// brings the field back to its old value drops the command.
class FieldCommand : public QUndoCommand {
 public:
  FieldCommand(ProfileDocument& document, const QString& text, std::int32_t oldValue,
               std::int32_t newValue, bool typing);

  void redo() override;
  void undo() override;
  bool mergeWith(const QUndoCommand* other) override;
  /// True when the new value is the stored one.
  bool ChangesNothing() const { return Unchanged(); }

 protected:
  /// Stores `value`; `undoing` tells undo from redo.
  virtual void Store(std::int32_t value, bool undoing) = 0;
  virtual void Announce() = 0;
  /// Same field of the same record as `other` (a command of the same class).
  virtual bool SameField(const FieldCommand& other) const = 0;
  /// True when the command now changes nothing.
  virtual bool Unchanged() const { return old_ == new_; }

  ProfileDocument& document_;
  std::int32_t old_;
  std::int32_t new_;

 private:
  bool typing_;
  int step_;
};

/// Density, density type and the map-edge restriction of a group.
class SetGroupFieldCommand : public FieldCommand {
 public:
  SetGroupFieldCommand(ProfileDocument& document, int group, GroupField field, std::int32_t value,
                       bool typing);
  int id() const override { return 1; }
  static std::int32_t Read(const Group& group, GroupField field);

 private:
  void Store(std::int32_t value, bool undoing) override;
  void Announce() override;
  bool SameField(const FieldCommand& other) const override;

  int group_;
  GroupField field_;
};

/// One field of a group's restriction towards a range, a location or a group;
/// between groups both copies.
class SetRestrictionFieldCommand : public FieldCommand {
 public:
  SetRestrictionFieldCommand(ProfileDocument& document, RestrictionKind kind, int group, int entry,
                             int field, std::int32_t value, bool typing);
  int id() const override { return 2; }

 private:
  void Store(std::int32_t value, bool undoing) override;
  void Announce() override;
  bool SameField(const FieldCommand& other) const override;
  bool Unchanged() const override;

  RestrictionKind kind_;
  int group_;
  int entry_;
  int field_;
  std::int32_t oldMirror_ = 0;  ///< the old value of the second copy of a group pair
};

/// One of the eight byte fields of a height or slope range.
class SetRangeFieldCommand : public FieldCommand {
 public:
  SetRangeFieldCommand(ProfileDocument& document, RangeList list, int range, int field,
                       std::uint8_t value, bool typing);
  int id() const override { return 3; }
  static std::int32_t Read(const Profile& profile, RangeList list, int range, int field);

 private:
  void Store(std::int32_t value, bool undoing) override;
  void Announce() override;
  bool SameField(const FieldCommand& other) const override;

  RangeList list_;
  int range_;
  int field_;
};

class SetLocationFieldCommand : public FieldCommand {
 public:
  SetLocationFieldCommand(ProfileDocument& document, int location, LocationField field,
                          std::int32_t value, bool typing);
  int id() const override { return 4; }
  static std::int32_t Read(const Location& location, LocationField field);

 private:
  void Store(std::int32_t value, bool undoing) override;
  void Announce() override;
  bool SameField(const FieldCommand& other) const override;

  int location_;
  LocationField field_;
};

class SetAreaFieldCommand : public FieldCommand {
 public:
  SetAreaFieldCommand(ProfileDocument& document, AreaField field, std::int32_t value, bool typing);
  int id() const override { return 5; }
  static std::int32_t Read(const PlacementArea& area, AreaField field);

 private:
  void Store(std::int32_t value, bool undoing) override;
  void Announce() override;
  bool SameField(const FieldCommand& other) const override;

  AreaField field_;
};

}  // namespace stmk
