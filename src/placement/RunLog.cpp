/*
 * Builds the text of the placement log. Each function returns one entry, often several lines
 * joined by kCrLf. Counts are printed as decimal integers and times as local hours, minutes and
 * seconds. The per-group stage entries match the stages of a group's mask, and BuildGroupMask
 * passes them to the host's progress log. The phase entries describe placement either by random
 * tile picks or by picks from a list of valid tiles.
 */
#include "placement/RunLog.h"

#include <array>
#include <ctime>

#include "model/FileSystem.h"

namespace stmk::runlog {

namespace {
// The separator goes only between lines, so the result has no trailing line break; {"a", "b"}
// gives "a", kCrLf, "b".
std::string Join(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) {
      text += kCrLf;
    }
    text += line;
  }
  return text;
}

std::string Number(std::int64_t n) { return std::to_string(n); }
}  // namespace

std::string FormatLogTime(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  // The 16-character buffer holds the 8-character HH:MM:SS plus its terminator.
  const std::tm local = LocalTime(t);
  std::array<char, 16> text{};
  std::strftime(text.data(), text.size(), "%H:%M:%S", &local);
  return text.data();
}

std::int64_t WholeSecondsBetween(std::chrono::system_clock::time_point start,
                                 std::chrono::system_clock::time_point end) {
  using std::chrono::floor;
  using std::chrono::seconds;
  // Both ends are floored to whole seconds before subtracting, so 10.9 s to 11.1 s counts as 1
  // second and 10.1 s to 10.9 s as 0.
  return (floor<seconds>(end) - floor<seconds>(start)).count();
}

std::string Started(std::string_view time) { return "[Started: " + std::string(time) + "]"; }

std::string Finished(std::string_view time, std::int64_t seconds, std::int64_t placedCount) {
  // Finished and Aborted end with a line break of their own, while the other entries do not.
  return "[Finished: " + std::string(time) + ", Took " + Number(seconds) + " seconds]" +
         std::string(kCrLf) + "=> Placement completed. " + Number(placedCount) +
         " features placed." + std::string(kCrLf);
}

std::string Aborted(std::string_view time) {
  return "[Aborted:" + std::string(time) + "]" + std::string(kCrLf);
}

std::string Paused(std::string_view time) { return "[Paused: " + std::string(time) + "]"; }
std::string Resumed(std::string_view time) { return "[Resumed: " + std::string(time) + "]"; }

// These top-level entries sit one indent level above the per-group HeightStage and SlopeStage
// entries.
std::string CyclingHeightWeights(std::int64_t rangeCount) {
  return Join({"=> Cycling height ranges [" + Number(rangeCount) + "]",
               "  => Determining tile height validity"});
}

std::string CyclingSlopeWeights(std::int64_t rangeCount) {
  return Join({"=> Cycling slope ranges [" + Number(rangeCount) + "]",
               "  => Determining tile slope validity"});
}

std::string CyclingGroups() { return "=> Cycling groups"; }

// The group name is inserted between single quotes as given, without escaping.
std::string GroupHeader(std::int64_t group, std::string_view name) {
  return "  [Group " + Number(group) + ": '" + std::string(name) + "']";
}

std::string GroupEmpty(std::int64_t group, std::string_view name) {
  return GroupHeader(group, name) + " is empty; ignored";
}

// Stage entries are indented two spaces under the group header, with their detail line two spaces
// deeper.
std::string EdgeStage(std::int64_t tileCount) {
  return Join({"  => Cycling tiles [" + Number(tileCount) + "]",
               "    => Setting edge restricted tiles to invalid"});
}

std::string HeightStage(std::int64_t rangeCount) {
  return Join({"  => Cycling height ranges [" + Number(rangeCount) + "]",
               "    => Setting height restricted tiles to invalid"});
}

std::string SlopeStage(std::int64_t rangeCount) {
  return Join({"  => Cycling slope ranges [" + Number(rangeCount) + "]",
               "    => Setting slope restricted tiles to invalid"});
}

std::string GroupStage(std::int64_t placedCount) {
  return Join({"  => Cycling placed features [" + Number(placedCount) + "]",
               "    => Setting group restricted tiles to invalid."});
}

std::string LocationStage(std::int64_t locationCount) {
  return Join({"  => Cycling locations [" + Number(locationCount) + "]",
               "    => Setting location restricted tiles to invalid."});
}

std::string MapFeatureStage(std::int64_t featureCount) {
  return Join({"  => Cycling map features [" + Number(featureCount) + "]",
               "    => Setting map feature restricted tiles to invalid."});
}

std::string RandomPhase(std::int64_t featureCount) {
  return Join({"  => Cycling features to place [" + Number(featureCount) + "]",
               "    => Selecting random tile", "      => If tile is valid",
               "        => Placing feature and invalidating group restricted tiles"});
}

// ListBuilding logs the filling of the valid-tile list that ListPhase then draws from.
std::string ListBuilding(std::int64_t tileCount) {
  return Join({"  => Cycling tiles [" + Number(tileCount) + "]",
               "    => If valid then adding to list of valid tiles."});
}

// The last line is one string literal split in two by adjacent-literal concatenation.
std::string ListPhase(std::int64_t featureCount) {
  return Join({"  => Cycling features to place [" + Number(featureCount) + "]",
               "    => Selecting random tile from list",
               "      => Placing feature and setting tiles in padding to invalid and removing "
               "from valid tiles list."});
}

}  // namespace stmk::runlog
