#pragma once

#include "model/Profile.h"

namespace stmk {

class Host;

/// The checks before a run, in their order, with their message boxes. Turns
/// off AdjustHeight of locations without height data and, when the user
/// agrees, UseHeightmap of an area that overlaps the heightmap. False when
/// the run must not start.
bool PassStartChecks(Profile& profile, Host& host);

}  // namespace stmk
