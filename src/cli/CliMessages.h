#pragma once

// The texts the command-line tool prints where the window would show a
// message box, word for word as the window shows them, and those of its own
// usage errors.

#include <cstdint>
#include <string>
#include <string_view>

#include "placement/StartChecks.h"

namespace stmk::cli::messages {

inline constexpr std::string_view kLoadError = "There was an error loading the file! Oh, no!";
inline constexpr std::string_view kLaterVersion =
    "The selected file cannot be loaded. It was either created by a later version of STMK or "
    "is not a valid STMK file.";
inline constexpr std::string_view kVersion4 =
    "The placement method used by this file may not be fully supported by this version of STMK.";
inline constexpr std::string_view kHeightmapOverlap =
    "The placement area overlaps the size of the Heightmap. If you continue the Heightmap will "
    "be ignored. Continue with feature placement?";
inline constexpr std::string_view kNotEnoughMemory =
    "There is not enough memory for a placement area this large.";
inline constexpr std::string_view kImplantFailed =
    "There was an error modifying the selected file! Oh, no!";

inline std::string UnsupportedVersion(std::int32_t version) {
  return "The file was created using STMK version " + std::to_string(version) +
         ", which I haven't bothered to support in this version :), sorry! Open and save the "
         "file using STMK version 4 to update it, then try again... or complain to me until I "
         "fix it!";
}

inline std::string NoHeightData(std::int32_t location) {
  return "There is no height data for location #" + std::to_string(location) +
         ". Adjust height has been turned off.";
}

/// A usage error: the first word names no command.
inline std::string UnknownCommand(const std::string& word) {
  return "unknown command '" + word + "'";
}

inline std::string OtaWriteFailed(const std::string& error) {
  return "The OTA text file could not be written.\n" + error;
}

/// The message of a failed start check; empty for HeightmapOverlap, which
/// the tool ends on its own flag.
inline std::string_view StartCheckFailed(StartCheck check) {
  switch (check) {
    case StartCheck::AreaTooLarge:
      return "The combined area and offset are too large. If you SERIOUSLY have a use for such "
             "large values, contact me and I will include support for them.";
    case StartCheck::NoTiles:
      return "The placement area contains zero tiles!";
    case StartCheck::NoFeatures:
      return "You have not set up STMK to place any features!";
    case StartCheck::Passed:
    case StartCheck::HeightmapOverlap:
      break;
  }
  return {};
}

}  // namespace stmk::cli::messages
