#include "ui/commands/ListCommands.h"

#include "model/ProfileOperations.h"
#include "ui/ProfileDocument.h"

namespace stmk {

RecordList<HeightRange> HeightRangeList() {
  return {&Profile::HeightRanges, &Group::RestHeight, &Height_Create, &Height_Delete,
          [](ProfileDocument& d, int select) { d.AnnounceRanges(RangeList::Height, select); }};
}

RecordList<SlopeRange> SlopeRangeList() {
  return {&Profile::SlopeRanges, &Group::RestSlope, &Slope_Create, &Slope_Delete,
          [](ProfileDocument& d, int select) { d.AnnounceRanges(RangeList::Slope, select); }};
}

RecordList<Location> LocationList() {
  return {&Profile::Locations, &Group::RestLocation, &Location_Create, &Location_Delete,
          [](ProfileDocument& d, int select) { d.AnnounceLocations(select); }};
}

template <typename Record>
void CreateRecordCommand<Record>::redo() {
  Profile& profile = document_.profile();
  list_.Create(profile);
  list_.Announce(document_, static_cast<int>((profile.*list_.Records).size()) - 1);
}

template <typename Record>
void CreateRecordCommand<Record>::undo() {
  Profile& profile = document_.profile();
  // Creating added one entry at the end of every group's array.
  for (Group& group : profile.Groups) {
    auto& entries = group.*list_.Entries;
    if (!entries.empty()) {
      entries.pop_back();
    }
  }
  auto& records = profile.*list_.Records;
  records.pop_back();
  list_.Announce(document_, static_cast<int>(records.size()) - 1);
}

template <typename Record>
void DeleteRecordCommand<Record>::redo() {
  Profile& profile = document_.profile();
  const auto k = static_cast<std::size_t>(index_);
  record_ = (profile.*list_.Records)[k];
  entries_.clear();
  for (const Group& group : profile.Groups) {
    const auto& entries = group.*list_.Entries;
    entries_.push_back(k < entries.size() ? std::optional(entries[k]) : std::nullopt);
  }
  list_.Delete(profile, index_);
  list_.Announce(document_, index_ - 1);
}

template <typename Record>
void DeleteRecordCommand<Record>::undo() {
  Profile& profile = document_.profile();
  auto& records = profile.*list_.Records;
  records.insert(records.begin() + index_, record_);
  for (std::size_t i = 0; i < profile.Groups.size() && i < entries_.size(); ++i) {
    if (entries_[i]) {
      auto& entries = profile.Groups[i].*list_.Entries;
      entries.insert(entries.begin() + index_, *entries_[i]);
    }
  }
  list_.Announce(document_, index_);
}

template class CreateRecordCommand<HeightRange>;
template class CreateRecordCommand<SlopeRange>;
template class CreateRecordCommand<Location>;
template class DeleteRecordCommand<HeightRange>;
template class DeleteRecordCommand<SlopeRange>;
template class DeleteRecordCommand<Location>;

}  // namespace stmk
