#pragma once

#include <cstdint>
#include <string_view>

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

bool AddFeature(Profile& profile, std::int32_t group, std::string_view name);
bool RenameFeature(Profile& profile, std::int32_t group, std::int32_t index, std::string_view name);
bool DeleteFeature(Profile& profile, std::int32_t group, std::int32_t index);
bool MoveFeature(Profile& profile, std::int32_t group, std::int32_t from, std::int32_t to);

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
