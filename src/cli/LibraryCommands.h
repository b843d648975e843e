#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mapfiles/FeatureLibrary.h"
#include "mapfiles/MapFeatures.h"

namespace stmk::cli {

class CliHost;

struct FeaturesOptions {
  std::string Folder;
  bool Json = false;  ///< the features as a JSON array on stdout
};

struct CheckOptions {
  std::string ProfilePath;
  std::string FeaturesFolder;  ///< empty: no library, names are not checked
  std::string MapPath;         ///< empty: no map names, no map features
  bool Json = false;
};

/// Reads the library under `folder`, telling each skipped file and each
/// duplicate name on the host; nothing when the folder cannot be listed.
std::optional<FeatureLibrary> LoadFeatureLibrary(const std::string& folder, CliHost& host);

/// A map's feature names and the features on its cells, read once.
struct LoadedMapFeatures {
  std::vector<std::string> Names;  ///< Windows-1252, as the map stores them
  std::vector<MapFeature> Features;
};

/// Reads the map at `path` for its names and features, with the reason told
/// when it is missing or no TNT map.
std::optional<LoadedMapFeatures> LoadMapFeatures(const std::string& path, CliHost& host);

/// Lists the library: a line a feature (name, world, category, footprint,
/// file, separated by tabs), or a JSON array; exit status 1 when the folder
/// cannot be read.
int RunFeatures(const FeaturesOptions& options, CliHost& host, std::ostream& out);

/// Lists each group's unknown names and the placed features whose
/// footprints overlap; exit status 0 when there are none, 1 when there are
/// (or the profile, map or folder cannot be read).
int RunCheck(const CheckOptions& options, CliHost& host, std::ostream& out);

}  // namespace stmk::cli
