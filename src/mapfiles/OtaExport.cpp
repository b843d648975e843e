// "Save as OTA text...": one feature section per placed feature.

#include <string>
#include <utility>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "model/FileSystem.h"
#include "model/TextEncoding.h"

namespace stmk {

std::string FormatOtaText(const Profile& profile) {
  std::string text;
  std::int32_t section = 0;
  for (const PlacedFeature& p : profile.PlacedFeatures) {
    // Entries of a group without names, or naming what the profile no longer
    // holds, have no name to write.
    if (p.GroupIndex < 0 || p.GroupIndex >= profile.GroupCount()) continue;
    const Group& group = profile.Groups[static_cast<std::size_t>(p.GroupIndex)];
    if (p.FeatureIndex < 0 || p.FeatureIndex >= group.FeatureCount()) continue;
    const std::string& name = group.Features[static_cast<std::size_t>(p.FeatureIndex)];
    if (name == "void") continue;
    // Map readers look the sections up as feature0, feature1, ... and stop
    // at the first missing number, so the numbers run on without gaps.
    text += "[feature" + std::to_string(section++) + "]\r\n";
    text += "{\r\n";
    text += "Featurename=" + Utf8ToCp1252(name) + ";\r\n";
    text += "XPos=" + std::to_string(p.TileX) + ";\r\n";
    text += "ZPos=" + std::to_string(p.TileY) + ";\r\n";
    text += "}\r\n";
  }
  return text;
}

bool WriteOtaTextFile(const Profile& profile, FileSystem& files, const std::string& path,
                      std::string& error) {
  const std::string text = FormatOtaText(profile);
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // The new text replaces the old file only once it is written whole.
  if (WriteFileSafely(files, path, bytes, error)) {
    return true;
  }
  // What the disk shows says more than the temporary file's own error.
  if (std::string problem = DescribeFileProblem(path, true); !problem.empty()) {
    error = std::move(problem);
  }
  return false;
}

}  // namespace stmk
