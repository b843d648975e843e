#pragma once

#include <QUndoCommand>
#include <optional>
#include <vector>

#include "model/Profile.h"

namespace stmk {

class ProfileDocument;

/// Where a list of ranges or locations lives and how it is announced: the
/// records, every group's array of restrictions towards them and the model
/// operations that keep the two in step.
template <typename Record>
struct RecordList {
  std::vector<Record> Profile::*Records;
  std::vector<DistanceRestriction> Group::*Entries;
  void (*Create)(Profile&);
  bool (*Delete)(Profile&, std::int32_t);
  void (*Announce)(ProfileDocument&, int select);
};

RecordList<HeightRange> HeightRangeList();
RecordList<SlopeRange> SlopeRangeList();
RecordList<Location> LocationList();

/// Appends a range or location ("Create New"), with a default entry in every
/// group.
template <typename Record>
class CreateRecordCommand : public QUndoCommand {
 public:
  CreateRecordCommand(ProfileDocument& document, const QString& text, RecordList<Record> list)
      : QUndoCommand(text), document_(document), list_(list) {}
  void redo() override;
  void undo() override;

 private:
  ProfileDocument& document_;
  RecordList<Record> list_;
};

/// Deletes a range or location with every group's entry towards it.
template <typename Record>
class DeleteRecordCommand : public QUndoCommand {
 public:
  DeleteRecordCommand(ProfileDocument& document, const QString& text, RecordList<Record> list,
                      int index)
      : QUndoCommand(text), document_(document), list_(list), index_(index) {}
  void redo() override;
  void undo() override;

 private:
  ProfileDocument& document_;
  RecordList<Record> list_;
  int index_;
  Record record_{};
  std::vector<std::optional<DistanceRestriction>> entries_;  ///< one per group
};

extern template class CreateRecordCommand<HeightRange>;
extern template class CreateRecordCommand<SlopeRange>;
extern template class CreateRecordCommand<Location>;
extern template class DeleteRecordCommand<HeightRange>;
extern template class DeleteRecordCommand<SlopeRange>;
extern template class DeleteRecordCommand<Location>;

}  // namespace stmk
