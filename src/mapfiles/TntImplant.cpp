// The implant of placed features into a TNT map: names matched and added,
// feature cells written, optional tile merge and name clean-up, and the map
// written back safely.

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "mapfiles/TileMerge.h"
#include "mapfiles/TntMap.h"
#include "model/FileSystem.h"
#include "model/Host.h"
#include "model/NumberText.h"
#include "model/TextEncoding.h"

namespace stmk {
namespace {

// What a placed feature of a given name writes: an index into the name list,
// or one of these.
constexpr std::int32_t TargetVoid = -1;
// The special targets are negative, so they never clash with a name position, which is always 0 or
// more.
constexpr std::int32_t TargetRemove = -2;
constexpr std::int32_t TargetAntivoid = -3;

// The map's feature names and a lookup by lower case (first position wins).
class NameList {
 public:
  // Every record is kept in names_, even a duplicate, so positions already stored in map cells
  // stay valid; byLower_ keeps the first position of each lower-case name.
  explicit NameList(const std::vector<FeatureNameRecord>& records) {
    for (const FeatureNameRecord& r : records) Append(FeatureNameText(r));
  }

  // lower must be LowerCp1252(name), the key Append uses. A case-insensitive match returns the
  // existing position, for example "Tree" finding "TREE" at 3; otherwise name is appended at the
  // end.
  std::int32_t FindOrAppend(const std::string& name, const std::string& lower) {
    const auto found = byLower_.find(lower);
    if (found != byLower_.end()) return found->second;
    Append(name);
    return static_cast<std::int32_t>(names_.size()) - 1;
  }

  // RunImplant changes the list through this reference only after every lookup is done, because
  // edits made through it do not update byLower_.
  std::vector<std::string>& Names() { return names_; }

 private:
  void Append(std::string name) {
    byLower_.emplace(LowerCp1252(name), static_cast<std::int32_t>(names_.size()));
    names_.push_back(std::move(name));
  }

  std::vector<std::string> names_;
  std::unordered_map<std::string, std::int32_t> byLower_;
};

// The target of every feature name of every group; names the map lacks are
// appended to it.
std::vector<std::vector<std::int32_t>> BuildFeatureTargets(const Profile& profile,
                                                           NameList& names) {
  // targets[g][f] runs parallel to profile.Groups[g].Features, so ApplyPlacedFeatures can index it
  // directly with GroupIndex and FeatureIndex.
  std::vector<std::vector<std::int32_t>> targets(profile.Groups.size());
  for (std::size_t g = 0; g < profile.Groups.size(); ++g) {
    for (const std::string& feature : profile.Groups[g].Features) {
      // Compared as the map would store it: 8-bit and at most 128 characters.
      std::string name = Utf8ToCp1252(feature);
      // After truncation, profile names that differ only past the limit share one target.
      name.resize(std::min<std::size_t>(name.size(), FeatureNameLength));
      const std::string lower = LowerCp1252(name);
      std::int32_t target = 0;
      // Reserved names match in any case, such as "VOID", and are never added to the name list.
      if (lower == "void") {
        target = TargetVoid;
      } else if (lower == "remove") {
        target = TargetRemove;
      } else if (lower == "antivoid") {
        target = TargetAntivoid;
      } else {
        target = names.FindOrAppend(name, lower);
      }
      targets[g].push_back(target);
    }
  }
  return targets;
}

ImplantCounts ApplyPlacedFeatures(const Profile& profile, const TntHeader& header,
                                  const std::vector<std::vector<std::int32_t>>& targets,
                                  bool overwriteOld, std::vector<std::uint16_t>& values) {
  ImplantCounts counts;
  for (const PlacedFeature& p : profile.PlacedFeatures) {
    if (p.GroupIndex < 0 || p.GroupIndex >= profile.GroupCount()) continue;
    const auto& groupTargets = targets[static_cast<std::size_t>(p.GroupIndex)];
    if (p.FeatureIndex < 0 || p.FeatureIndex >= static_cast<std::int32_t>(groupTargets.size())) {
      continue;
    }
    // Entries with a bad group or feature index are skipped without being counted, while those off
    // the map are counted as OutsideMap.
    if (p.TileY < 0 || p.TileX < 0 || p.TileY >= header.Height || p.TileX >= header.Width) {
      ++counts.OutsideMap;
      continue;
    }
    // Cells are stored row by row: with Width 64, x 3 and y 2 give index 2 * 64 + 3 = 131.
    std::uint16_t& value =
        values[static_cast<std::size_t>(p.TileY) * static_cast<std::size_t>(header.Width) +
               static_cast<std::size_t>(p.TileX)];
    // A cell is free when it holds neither a name position nor the void mark; overwriteOld lets
    // those taken cells be written too.
    const bool free =
        value >= TileAttribute::FirstSpecialValue && value != TileAttribute::FeatureVoid;
    if (!overwriteOld && !free) {
      ++counts.CellTaken;
      continue;
    }
    // Written also counts antivoid entries, even where the cell keeps its value.
    ++counts.Written;
    const std::int32_t target = groupTargets[static_cast<std::size_t>(p.FeatureIndex)];
    if (target == TargetVoid) {
      value = TileAttribute::FeatureVoid;
    } else if (target == TargetRemove) {
      value = TileAttribute::FeatureNone;
    } else if (target == TargetAntivoid) {
      // Antivoid only clears a void mark and leaves any other value as it is.
      if (value == TileAttribute::FeatureVoid) value = TileAttribute::FeatureNone;
    } else {
      // The target fits in 16 bits because RunImplant checks the name count against
      // MaxFeatureNameCount before calling this.
      value = static_cast<std::uint16_t>(target);
    }
  }
  return counts;
}

// Clears cells naming a position past the list, then removes the names no
// cell uses: each gap is filled by the list's last name, whose cells follow
// it. Returns the names removed, in the order removed.
std::vector<std::string> RemoveUnusedNames(std::vector<std::string>& names,
                                           std::vector<std::uint16_t>& values) {
  std::vector<char> used(names.size(), 0);
  for (std::uint16_t& v : values) {
    // Positions past the list are set to FeatureNone here, so they neither mark a name as used nor
    // index newPosition later.
    if (v >= TileAttribute::FirstSpecialValue) continue;
    if (v < names.size()) {
      used[v] = 1;
    } else {
      v = TileAttribute::FeatureNone;
    }
  }
  // origin[p] is the position, before any removal, of the name now at p.
  std::vector<std::int32_t> origin(names.size());
  std::iota(origin.begin(), origin.end(), 0);
  std::vector<std::string> removed;
  std::size_t m = 0;
  // m does not advance after a removal, so the name moved in from the end is judged too. With A
  // unused, B used and C unused, A goes, C moves to 0 and goes as well, leaving B alone: removed
  // is A, C, and origin is {1}.
  while (m < names.size()) {
    if (used[m] != 0) {
      ++m;
      continue;
    }
    removed.push_back(std::move(names[m]));
    const std::size_t last = names.size() - 1;
    if (m != last) {
      names[m] = std::move(names[last]);
      used[m] = used[last];
      origin[m] = origin[last];
    }
    names.pop_back();
    used.pop_back();
    origin.pop_back();
  }
  if (!removed.empty()) {
    // Only used names were moved, and every cell naming one moved with it.
    std::vector<std::uint16_t> newPosition(used.size() + removed.size());
    for (std::size_t p = 0; p < origin.size(); ++p) {
      newPosition[static_cast<std::size_t>(origin[p])] = static_cast<std::uint16_t>(p);
    }
    for (std::uint16_t& v : values) {
      if (v < TileAttribute::FirstSpecialValue) v = newPosition[v];
    }
  }
  return removed;
}

ImplantReport Failure(ImplantOutcome outcome, std::string details) {
  ImplantReport report;
  report.Outcome = outcome;
  report.Details = std::move(details);
  return report;
}

// Why a file could not be read or written: what the disk shows, else the
// operation's own error.
std::string FileFailure(const std::string& path, bool forWriting, const std::string& error) {
  // forWriting tells DescribeFileProblem whether to judge the path for reading or for writing.
  std::string problem = DescribeFileProblem(path, forWriting);
  return problem.empty() ? error : problem;
}

// The implant from reading the map to writing it.
ImplantReport RunImplant(const Profile& profile, Host& host, ImplantAnswers& answers,
                         const std::string& mapPath, const std::string& outPath) {
  host.AppendProgress("[Performing TNT functions]\r\n=> Loading TNT [" + mapPath + "]");
  FileSystem& files = host.Files();
  std::vector<std::uint8_t> bytes;
  std::string error;
  TntMap map;
  if (!files.ReadAll(mapPath, bytes, error)) {
    return Failure(ImplantOutcome::MapUnreadable, FileFailure(mapPath, false, error));
  }
  if (!ReadTntMap(bytes, map, error)) {
    return Failure(ImplantOutcome::MapUnreadable, error);
  }
  bytes = {};
  // Each cell has 4 attribute bytes: byte 0 is the height, and bytes 1 and 2 hold the 16-bit
  // value, low byte first, so 0x05 0x00 gives 5.
  const auto cells =
      static_cast<std::size_t>(map.Header.Width) * static_cast<std::size_t>(map.Header.Height);
  std::vector<std::uint8_t> heights(cells);
  std::vector<std::uint16_t> values(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    heights[i] = map.Attributes[4 * i];
    values[i] =
        static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8U));
  }

  // The merge changes only TileGraphics and MapData, never the attribute values handled below.
  if (answers.MergeTileGraphics()) {
    host.AppendProgress("=> Merging identical tile graphics");
    const std::int32_t merged = MergeIdenticalTileGraphics(map.TileGraphics, map.MapData);
    host.AppendProgress("  (" + std::to_string(merged) + " tiles merged / KB saved)");
  }

  NameList nameList(map.FeatureNames);
  // Targets are built before the size check, so names appended for the profile are counted too.
  const auto targets = BuildFeatureTargets(profile, nameList);
  std::vector<std::string>& names = nameList.Names();
  // Indices from 0x8000 up would read as special values.
  if (static_cast<std::int64_t>(names.size()) > MaxFeatureNameCount) {
    return Failure(ImplantOutcome::TooManyNames,
                   "the map would need " + GroupedNumber(static_cast<std::int64_t>(names.size())) +
                       " feature names; a TNT map holds at most " +
                       GroupedNumber(MaxFeatureNameCount));
  }

  const bool overwriteOld = answers.OverwriteOldFeatures();

  ImplantReport report;
  // With no placed features, report.Counts keeps its default values.
  if (profile.PlacedFeatureCount() > 0) {
    host.AppendProgress("=> Modifying tile attributes");
    report.Counts = ApplyPlacedFeatures(profile, map.Header, targets, overwriteOld, values);
  }

  // This runs after the features are applied, so newly written names count as used, and names
  // whose cells were just cleared can be dropped.
  if (!names.empty() && answers.RemoveUnusedNames()) {
    host.AppendProgress("=> Removing unused feature names");
    const std::vector<std::string> removed = RemoveUnusedNames(names, values);
    if (!removed.empty()) {
      host.AppendProgress("  => features removed:");
      for (const std::string& name : removed) host.AppendProgress(Cp1252ToUtf8(name));
    }
  }

  host.AppendProgress("=> Reformatting data as TNT");
  // Clearing first sets the fourth byte of every cell, and any bytes past 4 * cells, to 0 before
  // the values are rewritten.
  std::fill(map.Attributes.begin(), map.Attributes.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < cells; ++i) {
    map.Attributes[4 * i] = heights[i];
    map.Attributes[4 * i + 1] = static_cast<std::uint8_t>(values[i] & 0xFFU);
    map.Attributes[4 * i + 2] = static_cast<std::uint8_t>(values[i] >> 8U);
  }
  // The records are rebuilt from the final list, so appended and removed names both reach the
  // file.
  map.FeatureNames.clear();
  for (const std::string& name : names) map.FeatureNames.push_back(MakeFeatureNameRecord(name));

  host.AppendProgress("=> Writing TNT");
  bytes = WriteTntMap(map);
  if (bytes.empty()) {
    return Failure(ImplantOutcome::WriteFailed, "the new map would be larger than the " +
                                                    GroupedNumber(INT32_MAX) +
                                                    " bytes a TNT header can address");
  }
  if (!WriteFileSafely(files, outPath, bytes, error)) {
    return Failure(ImplantOutcome::WriteFailed, FileFailure(outPath, true, error));
  }

  host.AppendProgress("[Finished]\r\n");
  return report;
}

}  // namespace

// Only running out of memory becomes a report; any other exception reaches the caller.
ImplantReport ImplantIntoTntFileReporting(const Profile& profile, Host& host,
                                          ImplantAnswers& answers, const std::string& mapPath,
                                          const std::string& outPath) {
  try {
    return RunImplant(profile, host, answers, mapPath, outPath);
  } catch (const std::bad_alloc&) {
    return Failure(ImplantOutcome::OutOfMemory, "there is not enough memory for the map");
  }
}

// Keeps only the outcome, dropping the counts and the details.
ImplantOutcome ImplantIntoTntFile(const Profile& profile, Host& host, ImplantAnswers& answers,
                                  const std::string& mapPath, const std::string& outPath) {
  return ImplantIntoTntFileReporting(profile, host, answers, mapPath, outPath).Outcome;
}

}  // namespace stmk
