#pragma once

#include <optional>
#include <vector>

#include "model/Profile.h"
#include "placement/GroupChance.h"

namespace stmk::reference {

/// The plain twin of stmk::ComputeGroupChance, to check it against: the same
/// chance per area tile, computed tile by tile from the nearest source of
/// every restriction, on the calling thread (`request.Threads` is not read).
/// Its cost grows with tiles times sources: for tests and small areas.
/// std::nullopt when cancelled; throws std::invalid_argument as its twin.
std::optional<std::vector<float>> ComputeGroupChance(const Profile& profile,
                                                     const GroupChanceRequest& request);

}  // namespace stmk::reference
