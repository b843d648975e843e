#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// The kinds of soft restriction a group holds. The four list kinds keep one
/// DistanceRestriction per source (range, group, location) in a group member;
/// the map edge is a single restriction held in the group's own fields, and
/// the map's own features are one source with one DistanceRestriction
/// (RestMapFeatures).
enum class RestrictionKind { Height, Slope, Group, Location, Edge, MapFeatures };

/// Bounds of the fields the windows let the user type (the file may hold
/// anything its types can).
namespace bounds {
/// Largest distance and fade inset, in pixels: the diagonal of the largest
/// map a TNT can describe.
inline constexpr std::int32_t kMaxDistance = 185364;
/// Smallest distance and fade inset of a restriction towards a source.
inline constexpr std::int32_t kMinDistance = -1;
/// Smallest map-edge distance: a restriction may reach 192 pixels (twelve
/// tiles) beyond the edge.
inline constexpr std::int32_t kMinEdgeDistance = -192;
/// Area height, width and offsets, in tiles.
inline constexpr std::int32_t kMaxAreaSide = 8192;
inline constexpr std::int32_t kMaxDensityAmount = 9999999;
/// Density ratio in thousandths of a percent: the box takes up to 100.999.
inline constexpr std::int32_t kMaxDensityRatio = 100999;
/// A location's column and row, in tiles from the area's top-left tile.
inline constexpr std::int32_t kMaxLocationPosition = 8192;
/// Fade curves are chosen from a list of three.
inline constexpr std::int32_t kMaxFadeGradient = 2;
}  // namespace bounds

/// A source taken out of the profile together with its column of
/// restrictions (one entry per group, none where a group lacked it).
struct TakenSource {
  std::variant<HeightRange, SlopeRange, Location> Record;
  std::vector<std::optional<DistanceRestriction>> Column;
};

/// Everything about one restriction kind that the engine, the commands, the
/// windows and the command-line tool need.
struct RestrictionKindInfo {
  RestrictionKind Kind;
  /// The mask stage the kind decides (ChanceEdge ... ChanceMapFeatures), in
  /// stage order: edge, height, slope, groups, locations, map features.
  std::uint32_t StageBit;
  std::string_view StageName;   ///< "height": command line and readout
  std::string_view StageTitle;  ///< "Height ranges": the map view's stage list
  std::string_view SourceNoun;  ///< "height range": "beyond 512 px of height range 2"
  /// The group member with one restriction per source; null for the edge
  /// and the map's features.
  std::vector<DistanceRestriction> Group::*Member;
  /// The group member that is the kind's one restriction (the map's
  /// features); null for the others.
  DistanceRestriction Group::*Single;
  /// Number of sources (groups for the group kind, 1 for the edge).
  std::int32_t (*SourceCount)(const Profile&);
  /// For ranges and locations: appends a source with a default restriction
  /// in every group; its inverse removes the last source with its column.
  void (*Create)(Profile&);
  void (*RemoveLast)(Profile&);
  /// For ranges and locations: deletes source `index` with its column and
  /// returns what went (nothing when there is no such source); its inverse
  /// puts it back at `index`.
  std::optional<TakenSource> (*Take)(Profile&, std::int32_t index);
  void (*Restore)(Profile&, std::int32_t index, const TakenSource& taken);
};

/// One entry per kind, in stage order.
extern const std::array<RestrictionKindInfo, 6> kRestrictionKinds;

const RestrictionKindInfo& KindInfo(RestrictionKind kind);
/// The kind of a stage name ("edge", "height", ...), nothing for another.
std::optional<RestrictionKind> KindOfStage(std::string_view stageName);

/// The group's restriction towards source `entry` of a list kind (entry 0
/// for the map's features), null when the indices name none.
DistanceRestriction* RestrictionEntry(Profile& profile, RestrictionKind kind, std::int32_t group,
                                      std::int32_t entry);
const DistanceRestriction* RestrictionEntry(const Profile& profile, RestrictionKind kind,
                                            std::int32_t group, std::int32_t entry);

}  // namespace stmk
