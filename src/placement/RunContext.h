#pragma once

#include <cstdint>

#include "model/Profile.h"
#include "model/Random.h"
#include "placement/Engine.h"
#include "placement/RunControl.h"

namespace stmk {

class Host;

/// What every step of a placement run works with.
struct RunContext {
  Profile& profile;
  Host& host;
  Random& random;
  RunControl& control;
  const Engine& engine = FastEngine();  ///< chosen when the run starts
  int threads = 1;                      ///< threads of the engine's parallel loops

  [[nodiscard]] std::int32_t AreaHeight() const { return profile.Area.Height; }
  [[nodiscard]] std::int32_t AreaWidth() const { return profile.Area.Width; }
  [[nodiscard]] std::int64_t TileCount() const {
    return std::int64_t{profile.Area.Height} * profile.Area.Width;
  }
};

}  // namespace stmk
