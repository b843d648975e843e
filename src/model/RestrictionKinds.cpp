/*
 * Describes the six restriction kinds in one table that callers search by kind or by stage name,
 * and finds a group's restriction towards one source. The SourceList template is bound to height
 * ranges, slope ranges and locations. Each binding pairs a profile record list with the matching
 * per-group column, so one body counts, removes, takes and restores sources for all three. Create
 * and RemoveLast, and Take and Restore, are paired so that each undoes the other.
 */
#include "model/RestrictionKinds.h"

#include <algorithm>

#include "model/ProfileOperations.h"

namespace stmk {

namespace {

template <typename Record>
std::int32_t Count(const std::vector<Record>& records) {
  return static_cast<std::int32_t>(records.size());
}

/// The source operations of a list kind whose records live in `Records` and
/// whose restrictions live in `Column`.
template <typename Record, std::vector<Record> Profile::*Records,
          std::vector<DistanceRestriction> Group::*Column>
struct SourceList {
  static std::int32_t Sources(const Profile& p) { return Count(p.*Records); }

  // Undoes Create by popping the last entry of each group's column and the last record. Empty
  // lists are skipped, so on a profile with no such source nothing changes.
  static void RemoveLast(Profile& p) {
    // Creating added one entry at the end of every group's column.
    for (Group& group : p.Groups) {
      auto& entries = group.*Column;
      if (!entries.empty()) {
        entries.pop_back();
      }
    }
    auto& records = p.*Records;
    if (!records.empty()) {
      records.pop_back();
    }
  }

  static std::optional<TakenSource> Take(Profile& p, std::int32_t index,
                                         bool (*erase)(Profile&, std::int32_t)) {
    auto& records = p.*Records;
    if (index < 0 || index >= Count(records)) {
      return std::nullopt;
    }
    const auto k = static_cast<std::size_t>(index);
    // The record and the column are copied before erase changes the profile.
    TakenSource taken{records[k], {}};
    for (const Group& group : p.Groups) {
      const auto& entries = group.*Column;
      // There is one slot per group, in group order, so Restore can match slots to groups by
      // position. A group whose column is too short gets an empty slot, for example k 4 in a group
      // with 3 entries.
      taken.Column.push_back(k < entries.size() ? std::optional(entries[k]) : std::nullopt);
    }
    erase(p, index);
    return taken;
  }

  static void Restore(Profile& p, std::int32_t index, const TakenSource& taken) {
    auto& records = p.*Records;
    // get_if rejects a record of another kind, such as a SlopeRange passed to Heights::Restore. An
    // index equal to the count appends.
    const auto* record = std::get_if<Record>(&taken.Record);
    if (record == nullptr || index < 0 || index > Count(records)) {
      return;
    }
    records.insert(records.begin() + index, *record);
    // Slots beyond the current group count are dropped, and an empty slot leaves its group
    // untouched.
    for (std::size_t i = 0; i < p.Groups.size() && i < taken.Column.size(); ++i) {
      if (taken.Column[i]) {
        auto& entries = p.Groups[i].*Column;
        // The position is clamped to the column's length: with index 3 and a column of 2 entries,
        // the entry goes in at 2.
        entries.insert(entries.begin() + std::min<std::ptrdiff_t>(index, Count(entries)),
                       *taken.Column[i]);
      }
    }
  }
};

using Heights = SourceList<HeightRange, &Profile::HeightRanges, &Group::RestHeight>;
using Slopes = SourceList<SlopeRange, &Profile::SlopeRanges, &Group::RestSlope>;
using Locations = SourceList<Location, &Profile::Locations, &Group::RestLocation>;

}  // namespace

// StageBit doubles from 1 to 32 in table order. Kinds with null Create, RemoveLast, Take and
// Restore have sources managed elsewhere or fixed at one.
const std::array<RestrictionKindInfo, 6> kRestrictionKinds = {{
    {RestrictionKind::Edge, 1U, "edge", "Edge", "map edge", nullptr, nullptr,
     [](const Profile&) { return std::int32_t{1}; }, nullptr, nullptr, nullptr, nullptr},
    {RestrictionKind::Height, 2U, "height", "Height ranges", "height range", &Group::RestHeight,
     nullptr, &Heights::Sources, &Height_Create, &Heights::RemoveLast,
     [](Profile& p, std::int32_t i) { return Heights::Take(p, i, &Height_Delete); },
     &Heights::Restore},
    {RestrictionKind::Slope, 4U, "slope", "Slope ranges", "slope range", &Group::RestSlope, nullptr,
     &Slopes::Sources, &Slope_Create, &Slopes::RemoveLast,
     [](Profile& p, std::int32_t i) { return Slopes::Take(p, i, &Slope_Delete); },
     &Slopes::Restore},
    // Groups are the sources of the group kind: the group list's own
    // operations add and delete them with their row and column.
    {RestrictionKind::Group, 8U, "groups", "Earlier groups", "group", &Group::RestGroup, nullptr,
     [](const Profile& p) { return p.GroupCount(); }, nullptr, nullptr, nullptr, nullptr},
    {RestrictionKind::Location, 16U, "locations", "Locations", "location", &Group::RestLocation,
     nullptr, &Locations::Sources, &Location_Create, &Locations::RemoveLast,
     [](Profile& p, std::int32_t i) { return Locations::Take(p, i, &Location_Delete); },
     &Locations::Restore},
    // All of the map's features are one source; they come with the heightmap.
    {RestrictionKind::MapFeatures, 32U, "map-features", "Map features", "map feature", nullptr,
     &Group::RestMapFeatures, [](const Profile&) { return std::int32_t{1}; }, nullptr, nullptr,
     nullptr, nullptr},
}};

// A value that is no enumerator falls back to the edge entry, so a reference is always returned.
const RestrictionKindInfo& KindInfo(RestrictionKind kind) {
  for (const RestrictionKindInfo& info : kRestrictionKinds) {
    if (info.Kind == kind) {
      return info;
    }
  }
  return kRestrictionKinds[0];
}

// The comparison is exact, so case and spacing must match the table's names.
std::optional<RestrictionKind> KindOfStage(std::string_view stageName) {
  for (const RestrictionKindInfo& info : kRestrictionKinds) {
    if (info.StageName == stageName) {
      return info.Kind;
    }
  }
  return std::nullopt;
}

// Group bounds and a negative entry are checked first. A Single member answers only entry 0, and a
// Member vector answers entries below its size. The edge has neither and always yields null.
DistanceRestriction* RestrictionEntry(Profile& profile, RestrictionKind kind, std::int32_t group,
                                      std::int32_t entry) {
  const RestrictionKindInfo& info = KindInfo(kind);
  const auto member = info.Member;
  if (group < 0 || group >= profile.GroupCount() || entry < 0) {
    return nullptr;
  }
  if (info.Single != nullptr) {
    return entry == 0 ? &(profile.Groups[static_cast<std::size_t>(group)].*info.Single) : nullptr;
  }
  if (member == nullptr) {
    return nullptr;
  }
  auto& entries = profile.Groups[static_cast<std::size_t>(group)].*member;
  return entry < static_cast<std::int32_t>(entries.size())
             ? &entries[static_cast<std::size_t>(entry)]
             : nullptr;
}

const DistanceRestriction* RestrictionEntry(const Profile& profile, RestrictionKind kind,
                                            std::int32_t group, std::int32_t entry) {
  // Only looks the entry up; the profile is not changed.
  return RestrictionEntry(const_cast<Profile&>(profile), kind, group, entry);  // NOLINT
}

}  // namespace stmk
