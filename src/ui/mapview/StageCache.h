#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "model/Profile.h"

namespace stmk {

/// What one mask stage of one group reads from the profile: two requests
/// with equal inputs give the same chance, tile for tile.
struct StageInputs {
  std::int32_t Group = -1;
  std::uint32_t Stage = 0;  ///< one ChanceStage bit
  PlacementArea Area;
  /// The group's record with only the restrictions the stage reads.
  ::stmk::Group Record;
  std::vector<HeightRange> HeightRanges;
  std::vector<SlopeRange> SlopeRanges;
  std::vector<Location> Locations;
  /// The features of the groups before it (the group stage only).
  std::vector<PlacedFeature> Earlier;
  /// The map's own features (the map-feature stage only).
  std::vector<ExistingFeature> MapFeatures;

  bool operator==(const StageInputs&) const = default;
};

/// The inputs of stage `stage` (a ChanceStage bit) of group `group`.
StageInputs InputsOf(const Profile& profile, std::int32_t group, std::uint32_t stage);

/// The last few stage chances computed, so that an edit recomputes only the
/// stages it touches: a restriction typed into one stage leaves the other
/// others as they were. Entries hold for one heightmap; another clears them.
/// Shared by the mask jobs' threads.
class StageCache {
 public:
  using Chance = std::shared_ptr<const std::vector<float>>;

  [[nodiscard]] Chance Find(const StageInputs& inputs, const Heightmap& map);
  void Put(StageInputs inputs, const Heightmap& map, Chance chance);

  static constexpr std::size_t kEntries = 12;

 private:
  struct Entry {
    StageInputs Inputs;
    Chance Value;
  };
  /// Clears the entries when `map` is not the heightmap they were made on.
  void Match(const Heightmap& map);

  std::mutex mutex_;
  std::optional<Heightmap> map_;
  std::vector<Entry> entries_;  ///< the most recent last
};

}  // namespace stmk
