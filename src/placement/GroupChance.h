#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// Stages of a group's mask, as bits.
enum ChanceStage : std::uint32_t {
  ChanceEdge = 1,
  ChanceHeight = 2,
  ChanceSlope = 4,
  ChanceGroups = 8,
  ChanceLocations = 16,
  ChanceMapFeatures = 32,
  ChanceAll = 63
};

struct GroupChanceRequest {
  std::int32_t Group = 0;
  std::uint32_t Stages = ChanceAll;
  /// Earlier groups' features are taken from this list (the profile's own when null).
  const std::vector<PlacedFeature>* Placed = nullptr;
  int Threads = 0;                            ///< 0: all cores (fewer while the machine is busy)
  const std::atomic<bool>* Cancel = nullptr;  ///< polled; set to abandon the computation
};

/// The chance per area tile (row-major, Area.Width x Area.Height) that group's masks keep the tile:
/// the product of the weights the engine rolls against, by the fast engine's own code
/// (placement/fast/FastChance.cpp; its plain twin is reference::ComputeGroupChance). Range
/// membership, where a range bound fades, is itself random: the height/slope stages use the
/// membership weights. std::nullopt when cancelled. Throws std::invalid_argument for a bad group or
/// area.
///
/// The stages run under the conditions of a run: edge, height and slope only
/// with the area's heightmap in use, the group stage only when an earlier
/// group (a lower group index) has a feature in the list, the location stage
/// when locations exist. A stage multiplies in the weight its final roll
/// would use (0 where a rule bars the tile). In the height and slope stages
/// a range's sure members (membership weight 1) are sources for every tile;
/// a tile in the fade band of a range is its own source with the chance of
/// its membership weight. The area must lie on the heightmap when the
/// heightmap is in use (the run would ask whether to ignore it).
std::optional<std::vector<float>> ComputeGroupChance(const Profile& profile,
                                                     const GroupChanceRequest& request);

/// Throws std::invalid_argument for a request ComputeGroupChance refuses.
void CheckChanceRequest(const Profile& profile, const GroupChanceRequest& request);
/// The features group `request.Group` is measured against: those of the
/// groups before it (a run has placed only those when the group comes).
std::vector<PlacedFeature> EarlierFeatures(const Profile& profile,
                                           const GroupChanceRequest& request);

}  // namespace stmk
