#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "model/Profile.h"

namespace stmk::cli {

/// The profile as JSON, keys in the order of the profile records. `version`
/// is the version the file was written with; the heightmap's cells are
/// listed only when asked for.
nlohmann::ordered_json ProfileToJson(const Profile& profile, std::int32_t version, bool withCells);

}  // namespace stmk::cli
