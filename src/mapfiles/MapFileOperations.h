#pragma once

#include <cstdint>
#include <string>

#include "model/Profile.h"

namespace stmk {

class FileSystem;
class Host;

/// The three answers the implant needs, asked in this order while it works:
/// the merge before the names are matched, the overwrite before the cells
/// are written, the clean-up (only when the map has names) after them.
class ImplantAnswers {
 public:
  virtual ~ImplantAnswers() = default;
  /// Merge identical tile graphics?
  virtual bool MergeTileGraphics() = 0;
  /// Do new features and voids overwrite features already on the map?
  virtual bool OverwriteOldFeatures() = 0;
  /// Remove the feature names no cell uses?
  virtual bool RemoveUnusedNames() = 0;
};

/// How an implant ended. Whatever the failure, the target file is unchanged.
enum class ImplantOutcome {
  Written,
  MapUnreadable,  ///< the map could not be read or is not a TNT map
  TooManyNames,   ///< the names would not fit the map's feature values
  WriteFailed,    ///< the new map could not be written
  OutOfMemory,
};

/// What became of the placed features in an implant. A feature of a group
/// or feature number the profile lacks is in none of the three.
struct ImplantCounts {
  std::int64_t Written = 0;     ///< written into their cells
  std::int64_t OutsideMap = 0;  ///< skipped: the tile lies outside the map
  std::int64_t CellTaken = 0;   ///< skipped: the cell held a feature or a void and
                                ///< old features were not overwritten
};

/// How an implant ended and why: the outcome, the reason of a failure as text
/// for a message's details (empty when written), and the counts (when written).
struct ImplantReport {
  ImplantOutcome Outcome = ImplantOutcome::Written;
  std::string Details;
  ImplantCounts Counts;
};

/// Writes the placed features into the map at `mapPath` and the result to
/// `outPath` (the same path to change the map in place), logging each step.
ImplantReport ImplantIntoTntFileReporting(const Profile& profile, Host& host,
                                          ImplantAnswers& answers, const std::string& mapPath,
                                          const std::string& outPath);
/// The same, the outcome alone.
ImplantOutcome ImplantIntoTntFile(const Profile& profile, Host& host, ImplantAnswers& answers,
                                  const std::string& mapPath, const std::string& outPath);

/// The OTA text of the placed features as the file's bytes: Windows-1252,
/// CR LF lines, sections numbered consecutively over the sections written.
std::string FormatOtaText(const Profile& profile);
/// Writes the OTA text to `path` safely. False with `error` set on failure.
bool WriteOtaTextFile(const Profile& profile, FileSystem& files, const std::string& path,
                      std::string& error);

/// The heightmap, the map's own features (and void cells) and the
/// whole-map area from a TNT file. False with `error` set and the profile
/// unchanged when the file is bad.
bool LoadHeightmapFromFile(Profile& profile, FileSystem& files, const std::string& path,
                           std::string& error);
/// "Unload": drops the heightmap and the map's features, keeps the area.
void UnloadHeightmap(Profile& profile);

}  // namespace stmk
