#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// Empties the profile.
void ClearProfile(Profile& profile);

/// Each operation ignores an index of -1, indices out of range and names that
/// are empty once trimmed. Those returning bool tell whether anything changed.
///
/// Placed features follow the groups and feature names they name: deleting a
/// group or a feature name removes its placed features, and inserting,
/// moving or deleting renumbers GroupIndex and FeatureIndex so that every
/// other entry keeps naming the same group and name. Renaming keeps them.
/// Entries that name no group or name (from a file) are left as they are.
bool AddGroup(Profile& profile, std::string_view name, std::int32_t position);
bool RenameGroup(Profile& profile, std::int32_t index, std::string_view name);
bool DeleteGroup(Profile& profile, std::int32_t index);
bool MoveGroup(Profile& profile, std::int32_t from, std::int32_t to);

/// A group taken out of the profile with every other group's restriction
/// towards it (none where a group lacked the entry).
struct TakenGroup {
  Group Record;
  std::vector<std::optional<DistanceRestriction>> Column;
};
/// DeleteGroup that returns what went; nothing when there is no such group.
/// The inverse of AddGroup at the same index.
std::optional<TakenGroup> TakeGroup(Profile& profile, std::int32_t index);
/// Puts a taken group back at `index`, the inverse of TakeGroup. Placed
/// features of other groups are renumbered back; those of the taken group
/// are not in `taken` (the caller keeps them if it needs them).
void RestoreGroup(Profile& profile, std::int32_t index, const TakenGroup& taken);
/// Stores a group's name as given, the inverse of RenameGroup (which trims).
void SetGroupName(Profile& profile, std::int32_t index, std::string name);

bool AddFeature(Profile& profile, std::int32_t group, std::string_view name);
/// Appends each of `names` (trimmed) that is not empty and that the group
/// does not list yet, compared without regard to case as a map's names are;
/// the number appended. SetFeatureNames with the names from before undoes it.
std::int32_t AddFeatures(Profile& profile, std::int32_t group,
                         const std::vector<std::string>& names);
bool RenameFeature(Profile& profile, std::int32_t group, std::int32_t index, std::string_view name);
bool DeleteFeature(Profile& profile, std::int32_t group, std::int32_t index);
bool MoveFeature(Profile& profile, std::int32_t group, std::int32_t from, std::int32_t to);
/// Stores a group's list of feature names as given: with the names from
/// before, the inverse of the four operations above (placed features aside).
void SetFeatureNames(Profile& profile, std::int32_t group, std::vector<std::string> names);

void Height_Create(Profile& profile);
void Slope_Create(Profile& profile);
void Location_Create(Profile& profile);
bool Height_Delete(Profile& profile, std::int32_t index);
bool Slope_Delete(Profile& profile, std::int32_t index);
bool Location_Delete(Profile& profile, std::int32_t index);

/// Leading and trailing spaces removed.
std::string_view TrimSpaces(std::string_view text);

/// The restriction entry that a new range, location or group brings.
DistanceRestriction DefaultRangeRestriction();
DistanceRestriction DefaultGroupRestriction();

}  // namespace stmk
