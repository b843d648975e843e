/*
 * Edits a Profile while keeping its cross-references consistent. Each group holds restriction
 * arrays parallel to the height ranges, slope ranges, locations and groups, so the group
 * restrictions form a square matrix; placed features refer to groups and features by index.
 * Adding, deleting or moving an item updates these arrays in step and removes or renumbers the
 * affected placed features. Operations taking an index return false, nullopt or do nothing when it
 * is out of range. TakeGroup and RestoreGroup pair up: the first saves a group with its column of
 * the group matrix, and the second puts both back.
 */
#include "model/ProfileOperations.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/TextEncoding.h"

namespace stmk {
namespace {

bool ValidIndex(std::int32_t index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// Moves element `from` to `to`, shifting the ones between by one.
template <typename T>
void Rotate(std::vector<T>& v, std::size_t from, std::size_t to) {
  if (from < to) {
    std::rotate(v.begin() + static_cast<std::ptrdiff_t>(from),
                v.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                v.begin() + static_cast<std::ptrdiff_t>(to) + 1);
  } else {
    std::rotate(v.begin() + static_cast<std::ptrdiff_t>(to),
                v.begin() + static_cast<std::ptrdiff_t>(from),
                v.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  }
}

template <typename T>
void EraseAt(std::vector<T>& v, std::size_t index) {
  v.erase(v.begin() + static_cast<std::ptrdiff_t>(index));
}

template <typename Member>
void GrowRestrictions(Profile& profile, Member member) {
  for (Group& group : profile.Groups) {
    (group.*member).push_back(DefaultRangeRestriction());
  }
}

template <typename Record, typename Member>
bool DeleteWithRestrictions(Profile& profile, std::vector<Record>& records, std::int32_t index,
                            Member member) {
  if (!ValidIndex(index, records.size())) {
    return false;
  }
  // A group's entry is erased only where its array reaches the index, so a shorter array is left
  // as it is.
  for (Group& group : profile.Groups) {
    auto& entries = group.*member;
    if (ValidIndex(index, entries.size())) {
      EraseAt(entries, static_cast<std::size_t>(index));
    }
  }
  EraseAt(records, static_cast<std::size_t>(index));
  return true;
}

// Moves group `from` to `to` with its column of the group restrictions;
// placed features are left to the caller.
void RotateGroups(Profile& profile, std::size_t from, std::size_t to) {
  // Each row's entry for group `from` is moved with the group, and then the rows themselves move;
  // rows of another length are left unrotated.
  const auto size = profile.Groups.size();
  for (Group& group : profile.Groups) {
    if (group.RestGroup.size() == size) {
      Rotate(group.RestGroup, from, to);
    }
  }
  Rotate(profile.Groups, from, to);
}

// The position an element at `index` has after moving `from` to `to`.
std::int32_t MovedIndex(std::int32_t index, std::int32_t from, std::int32_t to) {
  // For example, moving 1 to 3 maps 1→3, 2→1 and 3→2, and leaves 0 and 4 unchanged.
  if (index == from) {
    return to;
  }
  if (from < to && index > from && index <= to) {
    return index - 1;
  }
  if (to < from && index >= to && index < from) {
    return index + 1;
  }
  return index;
}

// Renumbers the GroupIndex of the entries naming one of the first `count`
// groups; entries naming no group stay as they are.
template <typename Renumber>
void RenumberGroups(Profile& profile, std::int32_t count, Renumber renumber) {
  for (PlacedFeature& p : profile.PlacedFeatures) {
    // `count` is the number of groups before the change, so only indices that referred to real
    // groups are renumbered.
    if (p.GroupIndex >= 0 && p.GroupIndex < count) {
      p.GroupIndex = renumber(p.GroupIndex);
    }
  }
}

// The same for the FeatureIndex of the entries of group `group`, which has
// `count` names.
template <typename Renumber>
void RenumberFeatures(Profile& profile, std::int32_t group, std::int32_t count, Renumber renumber) {
  for (PlacedFeature& p : profile.PlacedFeatures) {
    if (p.GroupIndex == group && p.FeatureIndex >= 0 && p.FeatureIndex < count) {
      p.FeatureIndex = renumber(p.FeatureIndex);
    }
  }
}

template <typename Predicate>
void RemovePlaced(Profile& profile, Predicate remove) {
  std::erase_if(profile.PlacedFeatures, remove);
}

}  // namespace

// Only the space character is trimmed, not tabs. The result is a view into `text`, so it must not
// outlive it. All-space input gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// This differs from DefaultGroupRestriction in that UseDistMin is not set here.
DistanceRestriction DefaultRangeRestriction() {
  DistanceRestriction r;
  r.DistMin = 16;
  return r;
}

DistanceRestriction DefaultGroupRestriction() {
  DistanceRestriction r;
  r.UseDistMin = 1;
  r.DistMin = 16;
  return r;
}

void ClearProfile(Profile& profile) { profile = Profile{}; }

bool AddGroup(Profile& profile, std::string_view name, std::int32_t position) {
  const std::string_view trimmed = TrimSpaces(name);
  if (trimmed.empty()) {
    return false;
  }
  const auto n = profile.GroupCount();
  // -1 means appending at the end. Any other position that is out of range also leaves the group
  // at the end.
  if (position == -1) {
    position = n;
  }
  Group group;
  group.Name = std::string(trimmed);
  group.RestEdgeUseDistMin = 1;
  group.RestHeight.assign(profile.HeightRanges.size(), DefaultRangeRestriction());
  group.RestSlope.assign(profile.SlopeRanges.size(), DefaultRangeRestriction());
  group.RestLocation.assign(profile.Locations.size(), DefaultRangeRestriction());
  // Each existing row gains an entry for the new group, and the new row has n + 1 entries,
  // including one for itself, keeping the matrix square.
  for (Group& other : profile.Groups) {
    other.RestGroup.push_back(DefaultGroupRestriction());
  }
  group.RestGroup.assign(static_cast<std::size_t>(n) + 1, DefaultGroupRestriction());
  profile.Groups.push_back(std::move(group));
  if (position != n && ValidIndex(position, profile.Groups.size())) {
    RotateGroups(profile, static_cast<std::size_t>(n), static_cast<std::size_t>(position));
    // For example, with n = 3 and position 1, placed features of group 1 become 2 and those of
    // group 2 become 3, while group 0 stays.
    RenumberGroups(profile, n, [position](std::int32_t g) { return g >= position ? g + 1 : g; });
  }
  return true;
}

bool RenameGroup(Profile& profile, std::int32_t index, std::string_view name) {
  const std::string_view trimmed = TrimSpaces(name);
  if (!ValidIndex(index, profile.Groups.size()) || trimmed.empty()) {
    return false;
  }
  profile.Groups[static_cast<std::size_t>(index)].Name = std::string(trimmed);
  return true;
}

bool DeleteGroup(Profile& profile, std::int32_t index) {
  if (!ValidIndex(index, profile.Groups.size())) {
    return false;
  }
  // The column is erased from every row before the row itself goes.
  for (Group& group : profile.Groups) {
    if (ValidIndex(index, group.RestGroup.size())) {
      EraseAt(group.RestGroup, static_cast<std::size_t>(index));
    }
  }
  EraseAt(profile.Groups, static_cast<std::size_t>(index));
  RemovePlaced(profile, [index](const PlacedFeature& p) { return p.GroupIndex == index; });
  // GroupCount() + 1 is the count before the erase. For example, deleting 1 of 4 groups maps
  // placed features of groups 2 and 3 to 1 and 2.
  RenumberGroups(profile, profile.GroupCount() + 1,
                 [index](std::int32_t g) { return g > index ? g - 1 : g; });
  return true;
}

std::optional<TakenGroup> TakeGroup(Profile& profile, std::int32_t index) {
  if (!ValidIndex(index, profile.Groups.size())) {
    return std::nullopt;
  }
  TakenGroup taken{profile.Groups[static_cast<std::size_t>(index)], {}};
  // The Column has one slot per group, in positions before the deletion. The group's own slot, and
  // rows too short to hold the index, are left empty; its own entry stays in the copied Record.
  for (std::size_t i = 0; i < profile.Groups.size(); ++i) {
    const auto& entries = profile.Groups[i].RestGroup;
    if (static_cast<std::int32_t>(i) != index && ValidIndex(index, entries.size())) {
      taken.Column.emplace_back(entries[static_cast<std::size_t>(index)]);
    } else {
      taken.Column.emplace_back();
    }
  }
  DeleteGroup(profile, index);
  return taken;
}

void RestoreGroup(Profile& profile, std::int32_t index, const TakenGroup& taken) {
  // index may equal GroupCount(), which appends.
  if (index < 0 || index > profile.GroupCount()) {
    return;
  }
  // Renumbering runs before the insert, so the shifted count covers exactly the groups present
  // before the restore.
  RenumberGroups(profile, profile.GroupCount(),
                 [index](std::int32_t g) { return g >= index ? g + 1 : g; });
  profile.Groups.insert(profile.Groups.begin() + static_cast<std::ptrdiff_t>(index), taken.Record);
  // Empty slots are skipped, so the restored group's row is not given a second entry for itself.
  for (std::size_t i = 0; i < profile.Groups.size() && i < taken.Column.size(); ++i) {
    if (taken.Column[i]) {
      auto& entries = profile.Groups[i].RestGroup;
      if (index <= static_cast<std::int32_t>(entries.size())) {
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), *taken.Column[i]);
      }
    }
  }
}

void SetGroupName(Profile& profile, std::int32_t index, std::string name) {
  if (ValidIndex(index, profile.Groups.size())) {
    profile.Groups[static_cast<std::size_t>(index)].Name = std::move(name);
  }
}

bool MoveGroup(Profile& profile, std::int32_t from, std::int32_t to) {
  const auto size = profile.Groups.size();
  if (!ValidIndex(from, size) || !ValidIndex(to, size) || from == to) {
    return false;
  }
  RotateGroups(profile, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  // Placed features follow their groups through MovedIndex; the group matrix was already rotated
  // in both rows and columns.
  RenumberGroups(profile, profile.GroupCount(),
                 [from, to](std::int32_t g) { return MovedIndex(g, from, to); });
  return true;
}

bool AddFeature(Profile& profile, std::int32_t group, std::string_view name) {
  const std::string_view trimmed = TrimSpaces(name);
  if (!ValidIndex(group, profile.Groups.size()) || trimmed.empty()) {
    return false;
  }
  // Unlike AddFeatures, no duplicate check is made here.
  profile.Groups[static_cast<std::size_t>(group)].Features.emplace_back(trimmed);
  return true;
}

std::int32_t AddFeatures(Profile& profile, std::int32_t group,
                         const std::vector<std::string>& names) {
  if (!ValidIndex(group, profile.Groups.size())) {
    return 0;
  }
  auto& features = profile.Groups[static_cast<std::size_t>(group)].Features;
  std::vector<std::string> keys;
  keys.reserve(features.size() + names.size());
  // Keys compare names case-insensitively as lowered CP-1252, the stored encoding.
  for (const std::string& f : features) keys.push_back(LowerCp1252(Utf8ToCp1252(f)));
  std::int32_t added = 0;
  for (const std::string& name : names) {
    const std::string_view trimmed = TrimSpaces(name);
    std::string key = LowerCp1252(Utf8ToCp1252(trimmed));
    // A name is skipped when it is blank or when it matches an existing or an earlier new name.
    // For example, existing "Oak" with {" oak ", "Pine", "pine"} adds only "Pine" and returns 1.
    if (trimmed.empty() || std::find(keys.begin(), keys.end(), key) != keys.end()) {
      continue;
    }
    keys.push_back(std::move(key));
    features.emplace_back(trimmed);
    ++added;
  }
  return added;
}

bool RenameFeature(Profile& profile, std::int32_t group, std::int32_t index,
                   std::string_view name) {
  const std::string_view trimmed = TrimSpaces(name);
  if (!ValidIndex(group, profile.Groups.size()) || trimmed.empty()) {
    return false;
  }
  auto& features = profile.Groups[static_cast<std::size_t>(group)].Features;
  if (!ValidIndex(index, features.size())) {
    return false;
  }
  features[static_cast<std::size_t>(index)] = std::string(trimmed);
  return true;
}

bool DeleteFeature(Profile& profile, std::int32_t group, std::int32_t index) {
  if (!ValidIndex(group, profile.Groups.size())) {
    return false;
  }
  auto& features = profile.Groups[static_cast<std::size_t>(group)].Features;
  if (!ValidIndex(index, features.size())) {
    return false;
  }
  // The count is taken before the erase so that renumbering covers every old index.
  const auto count = static_cast<std::int32_t>(features.size());
  EraseAt(features, static_cast<std::size_t>(index));
  // Placed features of the deleted name are removed, and those of higher names in the same group
  // shift down by one.
  RemovePlaced(profile, [group, index](const PlacedFeature& p) {
    return p.GroupIndex == group && p.FeatureIndex == index;
  });
  RenumberFeatures(profile, group, count,
                   [index](std::int32_t f) { return f > index ? f - 1 : f; });
  return true;
}

bool MoveFeature(Profile& profile, std::int32_t group, std::int32_t from, std::int32_t to) {
  if (!ValidIndex(group, profile.Groups.size())) {
    return false;
  }
  auto& features = profile.Groups[static_cast<std::size_t>(group)].Features;
  if (!ValidIndex(from, features.size()) || !ValidIndex(to, features.size()) || from == to) {
    return false;
  }
  Rotate(features, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
  RenumberFeatures(profile, group, static_cast<std::int32_t>(features.size()),
                   [from, to](std::int32_t f) { return MovedIndex(f, from, to); });
  return true;
}

// Placed features are not renumbered here.
void SetFeatureNames(Profile& profile, std::int32_t group, std::vector<std::string> names) {
  if (ValidIndex(group, profile.Groups.size())) {
    profile.Groups[static_cast<std::size_t>(group)].Features = std::move(names);
  }
}

// The range and one DefaultRangeRestriction per group are added together, so every RestHeight
// keeps the length of HeightRanges.
void Height_Create(Profile& profile) {
  HeightRange range;
  range.HeightMax = 255;
  profile.HeightRanges.push_back(range);
  GrowRestrictions(profile, &Group::RestHeight);
}

void Slope_Create(Profile& profile) {
  SlopeRange range;
  range.SlopeMax = 255;
  profile.SlopeRanges.push_back(range);
  GrowRestrictions(profile, &Group::RestSlope);
}

void Location_Create(Profile& profile) {
  Location location;
  location.AdjustHeight = 1;
  profile.Locations.push_back(location);
  GrowRestrictions(profile, &Group::RestLocation);
}

// Removes the range together with each group's matching restriction, so the restriction arrays
// stay parallel to the list; false for a bad index.
bool Height_Delete(Profile& profile, std::int32_t index) {
  return DeleteWithRestrictions(profile, profile.HeightRanges, index, &Group::RestHeight);
}

bool Slope_Delete(Profile& profile, std::int32_t index) {
  return DeleteWithRestrictions(profile, profile.SlopeRanges, index, &Group::RestSlope);
}

bool Location_Delete(Profile& profile, std::int32_t index) {
  return DeleteWithRestrictions(profile, profile.Locations, index, &Group::RestLocation);
}

}  // namespace stmk
