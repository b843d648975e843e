/*
 * Records edits of single profile fields as undoable commands that can merge. The constructor
 * saves the old value of every copy that EditedCopies returns. Redo writes the new value into each
 * copy and undo writes the saved values back, and both then announce the edited field. Commands
 * from typing into the same field within one typing step fold into the first command.
 */
#include "ui/commands/FieldCommands.h"

#include <algorithm>

#include "ui/ProfileDocument.h"
#include "ui/commands/CommandTexts.h"

namespace stmk {

namespace {

// An index outside the group list is named by its number, so group 7 in a five-group profile reads
// "7".
QString GroupName(const Profile& profile, int group) {
  return group >= 0 && group < profile.GroupCount()
             ? QString::fromStdString(profile.Groups[static_cast<std::size_t>(group)].Name)
             : QString::number(group);
}

/// The Edit menu's name of an edit of `field`; between groups the pair is
/// named from the lower index to the higher.
QString EditText(const Profile& profile, const FieldRef& field) {
  switch (field.owner) {
    case FieldRef::Owner::Group:
      return commandtext::EditGroupField(GroupName(profile, field.record),
                                         static_cast<GroupField>(field.field));
    case FieldRef::Owner::Restriction:
      if (field.kind == RestrictionKind::Group) {
        // Either side of a pair may be the one that was edited, so the names are sorted by index.
        // Record 3 with entry 1 and record 1 with entry 3 both read "Group1 → Group3 …".
        return commandtext::EditRestrictionField(
            GroupName(profile, std::min(field.record, field.entry)),
            GroupName(profile, std::max(field.record, field.entry)), field.field);
      }
      return commandtext::EditRestrictionField(GroupName(profile, field.record),
                                               commandtext::SourceName(field.kind, field.entry),
                                               field.field);
    case FieldRef::Owner::Range:
      return commandtext::EditRangeField(RangeListOf(field.kind), field.record, field.field);
    case FieldRef::Owner::Location:
      return commandtext::EditLocationField(field.record, static_cast<LocationField>(field.field));
    case FieldRef::Owner::Area:
      return commandtext::EditAreaField(static_cast<AreaField>(field.field));
  }
  return {};
}

}  // namespace

SetFieldCommand::SetFieldCommand(ProfileDocument& document, const FieldRef& field,
                                 std::int32_t value, bool typing)
    : QUndoCommand(EditText(document.profile(), field)),
      document_(document),
      field_(field),
      copies_(EditedCopies(field)),
      new_(value),
      typing_(typing),
      step_(document.TypingStep()) {
  for (const FieldRef& copy : copies_) {
    // A copy for which FieldValue gives no value is saved as 0, and undo writes that 0 back.
    old_.push_back(FieldValue(document.profile(), copy).value_or(0));
  }
}

void SetFieldCommand::redo() {
  for (const FieldRef& copy : copies_) {
    SetFieldValue(document_.profile(), copy, new_);
  }
  document_.AnnounceField(field_);
}

void SetFieldCommand::undo() {
  for (std::size_t i = 0; i < copies_.size(); ++i) {
    SetFieldValue(document_.profile(), copies_[i], old_[i]);
  }
  document_.AnnounceField(field_);
}

bool SetFieldCommand::mergeWith(const QUndoCommand* other) {
  // The cast runs before the id test, but next is read only after the ids match, because || stops
  // at the first true test.
  const auto* next = static_cast<const SetFieldCommand*>(other);
  if (other->id() != id() || !typing_ || !next->typing_ || next->step_ != step_ ||
      next->field_ != field_) {
    return false;
  }
  // The merged command keeps its own old values and takes the later new value. Typing 1, 12 and
  // 123 over a 5 leaves old 5 and new 123.
  new_ = next->new_;
  // Typing 50 over 5 and then going back to 5 leaves old equal to new, which marks the merged
  // command obsolete.
  setObsolete(ChangesNothing());
  return true;
}

bool SetFieldCommand::ChangesNothing() const {
  // With two copies of a restriction, both saved values must equal the new value.
  return std::all_of(old_.begin(), old_.end(), [&](std::int32_t old) { return old == new_; });
}

}  // namespace stmk
