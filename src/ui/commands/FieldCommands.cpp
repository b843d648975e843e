#include "ui/commands/FieldCommands.h"

#include <algorithm>

#include "model/BoundFields.h"
#include "model/RecordFields.h"
#include "model/RestrictionKinds.h"
#include "ui/commands/CommandTexts.h"

namespace stmk {

namespace {

QString GroupName(const Profile& profile, int group) {
  return group >= 0 && group < profile.GroupCount()
             ? QString::fromStdString(profile.Groups[static_cast<std::size_t>(group)].Name)
             : QString::number(group);
}

/// The restriction of `group` towards `entry`; between groups the pair is
/// named from the lower index to the higher.
QString RestrictionText(const Profile& profile, RestrictionKind kind, int group, int entry,
                        int field) {
  if (kind == RestrictionKind::Group) {
    return commandtext::EditRestrictionField(GroupName(profile, std::min(group, entry)),
                                             GroupName(profile, std::max(group, entry)), field);
  }
  return commandtext::EditRestrictionField(GroupName(profile, group),
                                           commandtext::SourceName(kind, entry), field);
}

std::int32_t ReadRestriction(Profile& profile, RestrictionKind kind, int group, int entry,
                             int field) {
  const DistanceRestriction* r = RestrictionEntry(profile, kind, group, entry);
  return r != nullptr ? FieldsOf(*r)[static_cast<std::size_t>(field)] : 0;
}

}  // namespace

FieldCommand::FieldCommand(ProfileDocument& document, const QString& text, std::int32_t oldValue,
                           std::int32_t newValue, bool typing)
    : QUndoCommand(text),
      document_(document),
      old_(oldValue),
      new_(newValue),
      typing_(typing),
      step_(document.TypingStep()) {}

void FieldCommand::redo() {
  Store(new_, false);
  Announce();
}

void FieldCommand::undo() {
  Store(old_, true);
  Announce();
}

bool FieldCommand::mergeWith(const QUndoCommand* other) {
  const auto* next = static_cast<const FieldCommand*>(other);
  if (other->id() != id() || !typing_ || !next->typing_ || next->step_ != step_ ||
      !SameField(*next)) {
    return false;
  }
  new_ = next->new_;
  setObsolete(Unchanged());
  return true;
}

// ---- Group fields ----

SetGroupFieldCommand::SetGroupFieldCommand(ProfileDocument& document, int group, GroupField field,
                                           std::int32_t value, bool typing)
    : FieldCommand(
          document, commandtext::EditGroupField(GroupName(document.profile(), group), field),
          Read(document.profile().Groups[static_cast<std::size_t>(group)], field), value, typing),
      group_(group),
      field_(field) {}

std::int32_t SetGroupFieldCommand::Read(const Group& group, GroupField field) {
  switch (field) {
    case GroupField::DensityType:
      return group.DensityType;
    case GroupField::DensityRatio:
      return group.DensityRatio;
    case GroupField::DensityAmount:
      return group.DensityAmount;
    default:
      return ReadField<GroupEdgeFields>(group, FieldIndex(field));
  }
}

void SetGroupFieldCommand::Store(std::int32_t value, bool /*undoing*/) {
  Group& group = document_.profile().Groups[static_cast<std::size_t>(group_)];
  switch (field_) {
    case GroupField::DensityType:
      group.DensityType = static_cast<std::uint8_t>(value);
      break;
    case GroupField::DensityRatio:
      group.DensityRatio = value;
      break;
    case GroupField::DensityAmount:
      group.DensityAmount = value;
      break;
    default:
      WriteField<GroupEdgeFields>(group, FieldIndex(field_), value);
      break;
  }
}

void SetGroupFieldCommand::Announce() { document_.AnnounceGroup(group_); }

bool SetGroupFieldCommand::SameField(const FieldCommand& other) const {
  const auto& o = static_cast<const SetGroupFieldCommand&>(other);
  return o.group_ == group_ && o.field_ == field_;
}

// ---- Restrictions ----

SetRestrictionFieldCommand::SetRestrictionFieldCommand(ProfileDocument& document,
                                                       RestrictionKind kind, int group, int entry,
                                                       int field, std::int32_t value, bool typing)
    : FieldCommand(document, RestrictionText(document.profile(), kind, group, entry, field),
                   ReadRestriction(document.profile(), kind, group, entry, field), value, typing),
      kind_(kind),
      group_(group),
      entry_(entry),
      field_(field) {
  if (kind_ == RestrictionKind::Group) {
    // The same pair seen from the other group: entry `group` of group `entry`.
    const int mirrorGroup = entry;
    const int mirrorEntry = group;
    oldMirror_ = ReadRestriction(document.profile(), kind, mirrorGroup, mirrorEntry, field);
  }
}

void SetRestrictionFieldCommand::Store(std::int32_t value, bool undoing) {
  Profile& profile = document_.profile();
  if (DistanceRestriction* r = RestrictionEntry(profile, kind_, group_, entry_)) {
    StoreField(*r, field_, value);
  }
  if (kind_ == RestrictionKind::Group) {
    if (DistanceRestriction* mirror = RestrictionEntry(profile, kind_, entry_, group_)) {
      StoreField(*mirror, field_, undoing ? oldMirror_ : value);
    }
  }
}

void SetRestrictionFieldCommand::Announce() {
  document_.AnnounceRestriction(kind_, group_, entry_);
}

bool SetRestrictionFieldCommand::SameField(const FieldCommand& other) const {
  const auto& o = static_cast<const SetRestrictionFieldCommand&>(other);
  return o.kind_ == kind_ && o.group_ == group_ && o.entry_ == entry_ && o.field_ == field_;
}

bool SetRestrictionFieldCommand::Unchanged() const {
  return old_ == new_ && (kind_ != RestrictionKind::Group || oldMirror_ == new_);
}

// ---- Ranges ----

SetRangeFieldCommand::SetRangeFieldCommand(ProfileDocument& document, RangeList list, int range,
                                           int field, std::uint8_t value, bool typing)
    : FieldCommand(document, commandtext::EditRangeField(list, range, field),
                   Read(document.profile(), list, range, field), value, typing),
      list_(list),
      range_(range),
      field_(field) {}

std::int32_t SetRangeFieldCommand::Read(const Profile& profile, RangeList list, int range,
                                        int field) {
  const auto fields = RangeFields(profile, KindOf(list), range);
  return fields ? (*fields)[static_cast<std::size_t>(field)] : 0;
}

void SetRangeFieldCommand::Store(std::int32_t value, bool /*undoing*/) {
  StoreRangeField(document_.profile(), KindOf(list_), range_, field_,
                  static_cast<std::uint8_t>(value));
}

void SetRangeFieldCommand::Announce() { document_.AnnounceRanges(list_, range_); }

bool SetRangeFieldCommand::SameField(const FieldCommand& other) const {
  const auto& o = static_cast<const SetRangeFieldCommand&>(other);
  return o.list_ == list_ && o.range_ == range_ && o.field_ == field_;
}

// ---- Locations ----

SetLocationFieldCommand::SetLocationFieldCommand(ProfileDocument& document, int location,
                                                 LocationField field, std::int32_t value,
                                                 bool typing)
    : FieldCommand(document, commandtext::EditLocationField(location, field),
                   Read(document.profile().Locations[static_cast<std::size_t>(location)], field),
                   value, typing),
      location_(location),
      field_(field) {}

std::int32_t SetLocationFieldCommand::Read(const Location& location, LocationField field) {
  return ReadField<RecordFields<Location>>(location, FieldIndex(field));
}

void SetLocationFieldCommand::Store(std::int32_t value, bool /*undoing*/) {
  WriteField<RecordFields<Location>>(
      document_.profile().Locations[static_cast<std::size_t>(location_)], FieldIndex(field_),
      value);
}

void SetLocationFieldCommand::Announce() { document_.AnnounceLocations(location_); }

bool SetLocationFieldCommand::SameField(const FieldCommand& other) const {
  const auto& o = static_cast<const SetLocationFieldCommand&>(other);
  return o.location_ == location_ && o.field_ == field_;
}

// ---- Area ----

SetAreaFieldCommand::SetAreaFieldCommand(ProfileDocument& document, AreaField field,
                                         std::int32_t value, bool typing)
    : FieldCommand(document, commandtext::EditAreaField(field),
                   Read(document.profile().Area, field), value, typing),
      field_(field) {}

std::int32_t SetAreaFieldCommand::Read(const PlacementArea& area, AreaField field) {
  return ReadField<RecordFields<PlacementArea>>(area, FieldIndex(field));
}

void SetAreaFieldCommand::Store(std::int32_t value, bool /*undoing*/) {
  WriteField<RecordFields<PlacementArea>>(document_.profile().Area, FieldIndex(field_), value);
}

void SetAreaFieldCommand::Announce() { document_.AnnounceArea(); }

bool SetAreaFieldCommand::SameField(const FieldCommand& other) const {
  return static_cast<const SetAreaFieldCommand&>(other).field_ == field_;
}

}  // namespace stmk
