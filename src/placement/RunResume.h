#pragma once

#include <cstdint>

#include "model/Profile.h"

namespace stmk {

/// The first group whose placed features can differ between a run of
/// `before` and a run of `after` with the same seed: a group's mask depends
/// on its own fields, on the ranges and locations its restrictions use and
/// on the features of the groups before it, and the generator's state at a
/// group's start only on what came before. The area, the heightmap and the
/// number of ranges or locations touch every group; a changed range or
/// location touches the groups whose restriction of it is in use; a group
/// changed, moved, added or deleted touches itself and every later group
/// (a group's restrictions of later groups are not in force while it is
/// placed, so adding a group at the end touches no earlier one).
/// The smaller group count when no common group can differ.
std::int32_t FirstChangedGroup(const Profile& before, const Profile& after);

}  // namespace stmk
