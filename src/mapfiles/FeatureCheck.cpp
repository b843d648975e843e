// The names and footprints of a profile checked against a feature library and
// a map: names nobody defines, and placed features standing on each other.

#include "mapfiles/FeatureCheck.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "mapfiles/FeatureLibrary.h"
#include "mapfiles/TntMap.h"
#include "model/TextEncoding.h"

namespace stmk {

// keys_ skips a name whose key is already present, so among names with equal keys only the first
// is kept in names_. After the sort, keys_ is ordered for binary search and no longer lines up
// index for index with names_.
KnownMapNames::KnownMapNames(const std::vector<std::string>& cp1252Names) {
  for (const std::string& name : cp1252Names) {
    std::string utf8 = Cp1252ToUtf8(name);
    std::string key = FeatureNameKey(utf8);
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) continue;
    keys_.push_back(std::move(key));
    names_.push_back(std::move(utf8));
  }
  std::sort(keys_.begin(), keys_.end());
}

bool KnownMapNames::Contains(std::string_view utf8Name) const {
  // The lookup goes by FeatureNameKey, so a name matches when its key equals any stored key, not
  // only on an exact spelling.
  return std::binary_search(keys_.begin(), keys_.end(), FeatureNameKey(utf8Name));
}

bool ReadMapFeatureNames(std::span<const std::uint8_t> file, std::vector<std::string>& names,
                         std::string& error) {
  TntMap map;
  // names is cleared only after a successful read, so on failure the caller's list is left as it
  // was.
  if (!ReadTntMap(file, map, error)) return false;
  names.clear();
  names.reserve(map.FeatureNames.size());
  for (const FeatureNameRecord& record : map.FeatureNames) {
    names.push_back(FeatureNameText(record));
  }
  return true;
}

bool IsKnownFeatureName(std::string_view name, const FeatureLibrary& library,
                        const KnownMapNames& mapNames) {
  // The checks run from cheapest to widest: implant orders, then the library, then the map's own
  // names.
  return IsImplantOrderName(name) || library.Find(name) != nullptr || mapNames.Contains(name);
}

std::vector<UnknownFeatureName> FindUnknownFeatureNames(const Profile& profile,
                                                        const FeatureLibrary& library,
                                                        const KnownMapNames& mapNames) {
  std::vector<UnknownFeatureName> unknown;
  for (std::size_t g = 0; g < profile.Groups.size(); ++g) {
    // seen is reset for each group. The same unknown name is reported once per group that uses it,
    // at its first index in that group. For example, features {a, X, X} in group 0 with X unknown
    // give one entry, {0, 1, X}.
    std::unordered_set<std::string> seen;
    const auto& names = profile.Groups[g].Features;
    for (std::size_t f = 0; f < names.size(); ++f) {
      if (IsKnownFeatureName(names[f], library, mapNames)) continue;
      if (!seen.insert(FeatureNameKey(names[f])).second) continue;
      unknown.push_back({static_cast<std::int32_t>(g), static_cast<std::int32_t>(f), names[f]});
    }
  }
  return unknown;
}

const std::string* PlacedFeatureName(const Profile& profile, const PlacedFeature& placed) {
  // It returns null for any placed feature whose group or feature index is out of range. Otherwise
  // the pointer refers into profile.Groups and is valid only while those lists are unchanged.
  if (placed.GroupIndex < 0 || placed.GroupIndex >= profile.GroupCount()) return nullptr;
  const auto& names = profile.Groups[static_cast<std::size_t>(placed.GroupIndex)].Features;
  if (placed.FeatureIndex < 0 || placed.FeatureIndex >= static_cast<std::int32_t>(names.size())) {
    return nullptr;
  }
  return &names[static_cast<std::size_t>(placed.FeatureIndex)];
}

std::int64_t CountPlacedWithUnknownNames(const Profile& profile, const FeatureLibrary& library,
                                         const KnownMapNames& mapNames) {
  // Each group's names are looked up once, not once per placed feature.
  std::vector<std::vector<bool>> known(profile.Groups.size());
  for (std::size_t g = 0; g < profile.Groups.size(); ++g) {
    for (const std::string& name : profile.Groups[g].Features) {
      known[g].push_back(IsKnownFeatureName(name, library, mapNames));
    }
  }
  std::int64_t count = 0;
  for (const PlacedFeature& p : profile.PlacedFeatures) {
    // Skipping indices out of range here is what makes the two subscripts into known below stay in
    // bounds.
    if (PlacedFeatureName(profile, p) == nullptr) continue;
    if (!known[static_cast<std::size_t>(p.GroupIndex)][static_cast<std::size_t>(p.FeatureIndex)]) {
      ++count;
    }
  }
  return count;
}

FootprintRect FootprintAt(const FeatureLibrary* library, std::string_view name, std::int32_t row,
                          std::int32_t column) {
  // Without a library, a definition or a footprint, a feature covers just its own tile. Otherwise
  // Z gives the rows and X the columns.
  FootprintRect rect{row, column, 1, 1};
  if (library != nullptr) {
    if (const FeatureDefinition* d = library->Find(name); d != nullptr && d->HasFootprint()) {
      rect.Rows = d->FootprintZ;
      rect.Columns = d->FootprintX;
    }
  }
  return rect;
}

std::vector<FootprintOverlap> FindFootprintOverlaps(const Profile& profile,
                                                    const FeatureLibrary* library,
                                                    const std::vector<MapFeature>& mapFeatures) {
  // Every covered cell with its owner (a placed feature's index, or -1 for a
  // map feature), sorted by cell: a cell listed twice is shared.
  constexpr std::int64_t kMapOwner = -1;
  std::vector<std::pair<std::uint64_t, std::int64_t>> cells;
  const auto cover = [&cells](const FootprintRect& r, std::int64_t owner) {
    for (std::int32_t y = 0; y < r.Rows; ++y) {
      for (std::int32_t x = 0; x < r.Columns; ++x) {
        // Offset so that negative rows and columns keep their order.
        const auto row =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(r.Row) + y + (1LL << 31));
        const auto col =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(r.Column) + x + (1LL << 31));
        cells.emplace_back((row << 32U) | col, owner);
      }
    }
  };
  for (std::size_t i = 0; i < profile.PlacedFeatures.size(); ++i) {
    const PlacedFeature& p = profile.PlacedFeatures[i];
    const std::string* name = PlacedFeatureName(profile, p);
    // Implant orders and placed features that name nothing cover no cells, so they never overlap.
    if (name == nullptr || IsImplantOrderName(*name)) continue;
    cover(FootprintAt(library, *name, p.TileY, p.TileX), static_cast<std::int64_t>(i));
  }
  for (const MapFeature& m : mapFeatures) {
    // Map feature names are converted from CP-1252 so they can be looked up in the UTF-8 library.
    cover(FootprintAt(library, Cp1252ToUtf8(m.Name), m.Row, m.Column), kMapOwner);
  }
  std::sort(cells.begin(), cells.end());

  std::vector<std::uint8_t> with(profile.PlacedFeatures.size(), 0);  // bit 1 placed, bit 2 map
  for (std::size_t begin = 0; begin < cells.size();) {
    std::size_t end = begin + 1;
    while (end < cells.size() && cells[end].first == cells[begin].first) ++end;
    if (end - begin > 1) {
      const bool mapHere = cells[begin].second == kMapOwner;  // sorted first
      std::size_t placedHere = 0;
      // Only placed owners count. Two map features sharing a cell set nothing, since neither has a
      // bit to mark.
      for (std::size_t k = begin; k < end; ++k) placedHere += cells[k].second >= 0 ? 1 : 0;
      for (std::size_t k = begin; k < end; ++k) {
        if (cells[k].second < 0) continue;
        auto& bits = with[static_cast<std::size_t>(cells[k].second)];
        // Bit 1 is set only if another placed feature is in the same cell. A placed feature alone
        // with a map feature gets bit 2 only.
        if (placedHere > 1) bits |= 1U;
        if (mapHere) bits |= 2U;
      }
    }
    begin = end;
  }
  std::vector<FootprintOverlap> overlaps;
  for (std::size_t i = 0; i < with.size(); ++i) {
    // Features are listed in placed order, each once, however many of their cells are shared.
    if (with[i] != 0) overlaps.push_back({i, (with[i] & 1U) != 0, (with[i] & 2U) != 0});
  }
  return overlaps;
}

}  // namespace stmk
