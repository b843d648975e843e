#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/Profile.h"

namespace stmk::cli {

class CliHost;

/// What `render` draws above the heights.
enum class RenderLayer { Features, Mask, Both };

struct RenderOptions {
  std::string ProfilePath;
  std::string OutputPath;
  std::int32_t Scale = 1;
  std::optional<std::int32_t> Group;
  RenderLayer Layer = RenderLayer::Features;
  std::string MapFeaturesPath;  ///< a TNT map whose features are drawn; empty: none
  /// A TNT map whose own picture is the base in place of the heights; empty: none.
  std::string MapPicturePath;
  /// The palette of the map picture; empty: looked for (FindPalette).
  std::string PalettePath;
};

/// Why a group index given on the command line names no group.
std::string GroupRangeText(const Profile& profile, std::int32_t group);

struct WeightsOptions {
  std::string ProfilePath;
  std::string OutputPath;
  std::int32_t Group = 0;
  std::uint32_t Stages = 31;  ///< ChanceStage bits
};

/// Draws the map picture of the profile as PNG.
int RunRender(const RenderOptions& options, CliHost& host);
/// Writes group G's chance per area tile as a 16-bit PGM.
int RunWeights(const WeightsOptions& options, CliHost& host);

}  // namespace stmk::cli
