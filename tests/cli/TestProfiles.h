#pragma once

#include <string>

#include "model/Profile.h"
#include "model/ProfileOperations.h"

namespace stmk::test {

/// One group "Trees" asking for `amount` features named tree1 and tree2,
/// spaced by the default group distance; no heightmap, no area.
inline Profile TreeProfile(std::int32_t amount = 12) {
  Profile p;
  AddGroup(p, "Trees", -1);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "tree2");
  p.Groups[0].DensityType = DensityType::Amount;
  p.Groups[0].DensityAmount = amount;
  return p;
}

/// The tree profile over a 20 × 16 area without a heightmap.
inline Profile FlatTreeProfile(std::int32_t amount = 12) {
  Profile p = TreeProfile(amount);
  p.Area.Height = 16;
  p.Area.Width = 20;
  return p;
}

}  // namespace stmk::test
