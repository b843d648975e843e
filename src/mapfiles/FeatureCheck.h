#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mapfiles/MapFeatures.h"
#include "model/Profile.h"

namespace stmk {

class FeatureLibrary;

/// The feature names a map's FeatureNames table holds, matched as the
/// implant matches names (`FeatureNameKey`).
class KnownMapNames {
 public:
  KnownMapNames() = default;
  /// From the texts of the table (Windows-1252, as the map stores them).
  explicit KnownMapNames(const std::vector<std::string>& cp1252Names);

  /// The names as UTF-8, in the map's order, each key once.
  [[nodiscard]] const std::vector<std::string>& Names() const { return names_; }
  [[nodiscard]] bool Contains(std::string_view utf8Name) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> keys_;  // sorted
};

/// The texts of a map's FeatureNames table (Windows-1252), or false with the
/// reason in `error` when the bytes are no TNT map the program reads.
bool ReadMapFeatureNames(std::span<const std::uint8_t> file, std::vector<std::string>& names,
                         std::string& error);

/// A feature name of a group that neither the library nor the map knows.
struct UnknownFeatureName {
  std::int32_t Group = 0;
  std::int32_t Feature = 0;  ///< its place in the group's list
  std::string Name;

  bool operator==(const UnknownFeatureName&) const = default;
};

/// True when `name` is a feature the library or the map knows, or one of the
/// implant's orders ("void", "remove", "antivoid").
bool IsKnownFeatureName(std::string_view name, const FeatureLibrary& library,
                        const KnownMapNames& mapNames);

/// Every group's names that are unknown, group after group in list order; a
/// name a group lists twice is given once.
std::vector<UnknownFeatureName> FindUnknownFeatureNames(const Profile& profile,
                                                        const FeatureLibrary& library,
                                                        const KnownMapNames& mapNames);

/// The number of placed features whose names the library does not know (the
/// map's names and the implant's orders count as known).
std::int64_t CountPlacedWithUnknownNames(const Profile& profile, const FeatureLibrary& library,
                                         const KnownMapNames& mapNames);

/// The cells a feature covers: its own cell is the top-left corner of its
/// footprint, which reaches Columns to the right and Rows down.
struct FootprintRect {
  std::int32_t Row = 0;
  std::int32_t Column = 0;
  std::int32_t Rows = 1;
  std::int32_t Columns = 1;

  bool operator==(const FootprintRect&) const = default;
};

/// The footprint of the feature named `name` at (row, column): the library's
/// footprint, or the one cell when the library gives none (or is nullptr).
FootprintRect FootprintAt(const FeatureLibrary* library, std::string_view name, std::int32_t row,
                          std::int32_t column);

/// A placed feature whose footprint shares a cell with another placed
/// feature's or with a map feature's.
struct FootprintOverlap {
  std::size_t Placed = 0;  ///< its index in PlacedFeatures
  bool WithPlaced = false;
  bool WithMapFeature = false;

  bool operator==(const FootprintOverlap&) const = default;
};

/// The placed features whose footprints overlap, in PlacedFeatures order.
/// Placed features of the implant's orders, or of groups without names, take
/// no cells. `mapFeatures` are the features standing on the map (their names
/// Windows-1252, as MapFeature holds them).
std::vector<FootprintOverlap> FindFootprintOverlaps(const Profile& profile,
                                                    const FeatureLibrary* library,
                                                    const std::vector<MapFeature>& mapFeatures);

/// The name a placed feature carries (UTF-8), or nullptr when its indices
/// name none.
const std::string* PlacedFeatureName(const Profile& profile, const PlacedFeature& placed);

}  // namespace stmk
