/*
 * Creates and deletes height ranges, slope ranges and locations through the per-kind operations
 * that KindInfo returns. Each command then announces the matching list together with an entry to
 * select.
 */
#include "ui/commands/ListCommands.h"

#include "ui/ProfileDocument.h"

namespace stmk {

namespace {

void AnnounceSources(ProfileDocument& document, RestrictionKind kind, int select) {
  // Locations have their own announcement; height and slope ranges go to the range list that
  // matches the kind.
  if (kind == RestrictionKind::Location) {
    document.AnnounceLocations(select);
  } else {
    document.AnnounceRanges(RangeListOf(kind), select);
  }
}

}  // namespace

void CreateSourceCommand::redo() {
  const RestrictionKindInfo& info = KindInfo(kind_);
  info.Create(document_.profile());
  // With 3 sources after the create, this announces entry 2, the one just appended.
  AnnounceSources(document_, kind_, info.SourceCount(document_.profile()) - 1);
}

void CreateSourceCommand::undo() {
  const RestrictionKindInfo& info = KindInfo(kind_);
  info.RemoveLast(document_.profile());
  AnnounceSources(document_, kind_, info.SourceCount(document_.profile()) - 1);
}

void DeleteSourceCommand::redo() {
  taken_ = KindInfo(kind_).Take(document_.profile(), index_);
  // Deleting entry 0 announces -1.
  AnnounceSources(document_, kind_, index_ - 1);
}

void DeleteSourceCommand::undo() {
  // Restore runs only when Take returned what it removed.
  if (taken_) {
    KindInfo(kind_).Restore(document_.profile(), index_, *taken_);
  }
  AnnounceSources(document_, kind_, index_);
}

}  // namespace stmk
