#pragma once

#include "model/Profile.h"
#include "model/ProfileFileRecords.h"

namespace stmk {

/// Turns a version-5 profile into the current model: edge restriction from
/// the area's edge flag, the group matrix mirrored from its lower triangle,
/// the area's offsets put in their current order. Raises FileFormatError
/// when a restriction array disagrees with the count it follows.
Profile ConvertFromVersion5(StoredProfileV5 stored);

/// Turns a version-4 profile into a version-5 one: densities become amounts,
/// the height and slope limits become ranges created per group in group order,
/// group distances become group restrictions, and every group gets an all-0
/// entry per location. Raises FileFormatError when a value cannot be held.
StoredProfileV5 ConvertFromVersion4(const StoredProfileV4& stored);

}  // namespace stmk
