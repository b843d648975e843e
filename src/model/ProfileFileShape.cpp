/*
 * Checks that a profile fits the profile file format: name lengths, restriction array lengths
 * against the profile's counts, and heightmap size. Each helper returns an empty string when its
 * part is fine and a message otherwise. ProfileFileProblem returns the first message it meets,
 * checking groups in order, then map-feature names, then the heightmap.
 */
#include "model/ProfileFileShape.h"

#include <cstddef>
#include <cstdint>

#include "model/BinaryWriter.h"
#include "model/TextEncoding.h"

namespace stmk {
namespace {

std::string NameProblem(const std::string& name, const char* what) {
  // The limit applies to the CP-1252 byte count, the encoding the name is stored in, not to the
  // UTF-8 length. Only the first 20 bytes of the name are quoted in the message.
  if (Utf8ToCp1252(name).size() > BinaryWriter::MaxStringBytes) {
    return std::string(what) + " \"" + name.substr(0, 20) + "...\" is longer than " +
           std::to_string(BinaryWriter::MaxStringBytes) + " characters";
  }
  return {};
}

std::string CountProblem(std::size_t group, std::size_t have, std::size_t want, const char* what) {
  if (have == want) {
    return {};
  }
  return "group " + std::to_string(group) + " has " + std::to_string(have) + " " + what +
         " restrictions for " + std::to_string(want) + " entries";
}

std::string HeightmapProblem(const Heightmap& map) {
  // Negative sizes are rejected first, because the casts would otherwise wrap them. The 64-bit
  // product avoids overflowing int32 × int32. For example, a 3 × 4 map must hold exactly 12 cells.
  if (map.Height < 0 || map.Width < 0 ||
      map.Cells.size() !=
          static_cast<std::uint64_t>(map.Height) * static_cast<std::uint64_t>(map.Width)) {
    return "the heightmap of " + std::to_string(map.Height) + " x " + std::to_string(map.Width) +
           " cells holds " + std::to_string(map.Cells.size()) + " cells";
  }
  // A 0 × 0 map passes the size check, so a loaded map needs this separate test.
  if (map.Loaded == 1 && map.Cells.empty()) {
    return "the loaded heightmap has no cells";
  }
  return {};
}

}  // namespace

std::string ProfileFileProblem(const Profile& profile) {
  for (std::size_t i = 0; i < profile.Groups.size(); ++i) {
    const Group& g = profile.Groups[i];
    // All five messages for the group are built first; the first non-empty one is returned.
    for (const std::string& problem :
         {NameProblem(g.Name, "the group name"),
          CountProblem(i, g.RestHeight.size(), profile.HeightRanges.size(), "height"),
          CountProblem(i, g.RestSlope.size(), profile.SlopeRanges.size(), "slope"),
          CountProblem(i, g.RestGroup.size(), profile.Groups.size(), "group"),
          CountProblem(i, g.RestLocation.size(), profile.Locations.size(), "location")}) {
      if (!problem.empty()) {
        return problem;
      }
    }
    for (const std::string& feature : g.Features) {
      if (std::string problem = NameProblem(feature, "the feature name"); !problem.empty()) {
        return problem;
      }
    }
  }
  for (const ExistingFeature& f : profile.MapFeatures) {
    if (std::string problem = NameProblem(f.Name, "the map feature name"); !problem.empty()) {
      return problem;
    }
  }
  return HeightmapProblem(profile.Heightmap);
}

}  // namespace stmk
