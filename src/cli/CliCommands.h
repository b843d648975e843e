#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "placement/RunPlacement.h"

namespace stmk::cli {

class CliHost;

/// Exit status of the tool.
enum ExitStatus : int {
  ExitDone = 0,
  ExitFailed = 1,  ///< the operation failed or a start check ended the run
  ExitUsage = 2,   ///< wrong usage
};

struct InfoOptions {
  std::string ProfilePath;
  bool Cells = false;
};

struct PlaceOptions {
  std::string ProfilePath;
  std::string HeightmapPath;  ///< empty: keep the profile's heightmap and area
  std::optional<std::uint64_t> Seed;
  EngineKind Engine = EngineKind::Fast;
  int Threads = 0;  ///< threads of the fast engine; 0: all cores
  bool IgnoreHeightmapOverlap = false;
  std::string OutputPath;  ///< empty: replace the profile itself
  bool Json = false;       ///< the seed and the count as JSON on stdout
  bool DryRun = false;     ///< run, count per group and write nothing
  /// With DryRun: the feature library whose footprints the count of
  /// overlapping features uses (empty: no count).
  std::string FeaturesFolder;
};

struct ImplantOptions {
  std::string ProfilePath;
  std::string MapPath;
  bool MergeTiles = false;
  bool Overwrite = false;
  bool RemoveUnused = false;
  std::string OutputPath;  ///< empty: change the map in place
  bool Json = false;       ///< the counts as JSON on stdout
};

struct FromJsonOptions {
  std::string JsonPath;  ///< "-": standard input
  std::string OutputPath;
};

struct ExportOtaOptions {
  std::string ProfilePath;
  std::string OutputPath;
};

/// Prints the profile as JSON on `out`.
int RunInfo(const InfoOptions& options, CliHost& host, std::ostream& out);
/// Takes the heightmap, runs the placement and saves the profile. Ctrl+C or
/// SIGTERM stop the run (nothing is written; status 128 + the signal). A run
/// seeded from the clock names its seed, so that --seed repeats it. A dry run
/// writes nothing and prints each group's count of placed features instead.
int RunPlace(const PlaceOptions& options, CliHost& host, std::ostream& out);
/// Implants the placed features into a TNT map and says how many were
/// written and how many skipped.
int RunImplant(const ImplantOptions& options, CliHost& host, std::ostream& out);
/// Reads a profile from the JSON `info --cells` prints and writes it; a
/// document that is not JSON, lacks a field or holds a value the windows
/// would not take ends with ExitUsage, the field named and nothing written.
int RunFromJson(const FromJsonOptions& options, CliHost& host, std::istream& in);
/// Writes the placed features as OTA text.
int RunExportOta(const ExportOtaOptions& options, CliHost& host);

}  // namespace stmk::cli
