#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/Profile.h"

namespace stmk::cli {

class CliHost;

struct LoadedProfile {
  Profile Content;
  std::int32_t Version = 0;  ///< the version the file was written with
};

/// Opens a profile file as File > Open would, with the same messages on the
/// host; nothing when the file cannot be read or is not a usable profile.
std::optional<LoadedProfile> LoadProfile(const std::string& path, CliHost& host);

}  // namespace stmk::cli
