#pragma once

#include <string>

#include "model/Profile.h"

namespace stmk {

/// Why the profile cannot be stored in, or was not read correctly from, a
/// profile file; empty when it can. Checks that every group's restriction
/// arrays follow the profile's counts, that every name fits its 16-bit length
/// and that the heightmap holds Height × Width cells (at least one when loaded).
std::string ProfileFileProblem(const Profile& profile);

}  // namespace stmk
