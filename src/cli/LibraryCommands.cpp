/*
 * Implements the `features` and `check` commands on top of two loaders. LoadFeatureLibrary reads a
 * definition folder and notes each skipped file and each duplicate name on the host.
 * LoadMapFeatures reads a map file once for both its feature names and its cell features.
 * RunFeatures lists the library as tab-separated lines or a JSON array. RunCheck loads a profile,
 * then the library and the map when their paths are given, and reports unknown names and footprint
 * overlaps as text or JSON. A load failure is reported through the host and becomes ExitFailed;
 * results go to `out`, while summary counts go through host.Note.
 */
#include "cli/LibraryCommands.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "cli/CliCommands.h"
#include "cli/CliHost.h"
#include "cli/ProfileLoading.h"
#include "mapfiles/FeatureCheck.h"
#include "model/FileSystem.h"

namespace stmk::cli {

namespace {

// Pretty-prints with a two-space indent and ASCII escaping off, and replaces invalid UTF-8 instead
// of throwing. The status reflects whether the stream is still good after the flush.
int PrintJson(const nlohmann::ordered_json& json, std::ostream& out) {
  out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.flush();
  return out ? ExitDone : ExitFailed;
}

std::string Plural(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "-" when the definition has no footprint; otherwise, for FootprintX 3 and FootprintZ 2, "3x2".
std::string FootprintText(const FeatureDefinition& f) {
  return f.HasFootprint() ? std::to_string(f.FootprintX) + "x" + std::to_string(f.FootprintZ)
                          : std::string("-");
}

// A count of zero or less becomes JSON null rather than 0.
nlohmann::ordered_json FootprintJson(std::int32_t cells) {
  return cells > 0 ? nlohmann::ordered_json(cells) : nlohmann::ordered_json(nullptr);
}

// Indexes Groups unchecked, so `group` must be a valid index; for group 2 named Trees this gives
// "group 2 'Trees'".
std::string GroupText(const Profile& profile, std::int32_t group) {
  return "group " + std::to_string(group) + " '" +
         profile.Groups[static_cast<std::size_t>(group)].Name + "'";
}

}  // namespace

std::optional<FeatureLibrary> LoadFeatureLibrary(const std::string& folder, CliHost& host) {
  bool ok = false;
  std::string error;
  // `ok` and `error` are filled by ReadFeatureLibrary; when `ok` is false nothing of the library
  // is used.
  FeatureLibrary library = ReadFeatureLibrary(host.Files(), folder, ok, error);
  if (!ok) {
    host.Report("cannot read the feature folder " + folder + (error.empty() ? "" : ": " + error));
    return std::nullopt;
  }
  for (const SkippedDefinitionFile& s : library.Skipped) {
    std::string line = "skipped " + s.File;
    if (s.Line > 0) line += ", line " + std::to_string(s.Line);
    if (!s.Section.empty()) line += " in [" + s.Section + "]";
    line += ": " + DefinitionProblemText(s.Problem);
    if (!s.Details.empty()) line += " (" + s.Details + ")";
    host.Note(line);
  }
  for (const DuplicateFeatureName& d : library.Duplicates) {
    std::string files;
    for (std::size_t i = 0; i < d.Files.size(); ++i) {
      // The first file stands bare, the last follows " and ", the others follow ", ": three files
      // a, b, c give "a, b and c", two give "a and b".
      files += (i == 0 ? "" : i + 1 == d.Files.size() ? " and " : ", ") + d.Files[i];
    }
    host.Note("the name '" + d.Name + "' is defined in " + files + "; the first is used");
  }
  return library;
}

std::optional<LoadedMapFeatures> LoadMapFeatures(const std::string& path, CliHost& host) {
  // No report is added here when RequireFile fails.
  if (!host.RequireFile(path, "the map")) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::string error;
  LoadedMapFeatures loaded;
  MapFeaturesResult features;
  // All three failures end in features.Status, so the single report below covers each: an
  // unreadable file, a status other than Read from ReadMapFeatures, or names that cannot be read,
  // which are marked NotTnt with the name reader's error.
  if (host.Files().ReadAll(path, bytes, error)) {
    features = ReadMapFeatures(bytes);
    if (features.Status == MapFeaturesStatus::Read &&
        !ReadMapFeatureNames(bytes, loaded.Names, error)) {
      features.Status = MapFeaturesStatus::NotTnt;
      features.Details = error;
    }
  } else {
    features.Status = MapFeaturesStatus::FileUnreadable;
    features.Details = error;
  }
  if (features.Status != MapFeaturesStatus::Read) {
    host.Report("cannot take the map features from " + path +
                (features.Details.empty() ? std::string() : ": " + features.Details));
    return std::nullopt;
  }
  // The names were already read into loaded.Names; only the features are moved over.
  loaded.Features = std::move(features.Features);
  return loaded;
}

int RunFeatures(const FeaturesOptions& options, CliHost& host, std::ostream& out) {
  const auto library = LoadFeatureLibrary(options.Folder, host);
  if (!library) return ExitFailed;
  // For example "12 features from 3 files, 1 file skipped".
  host.Note(Plural(library->Features.size(), "feature", "features") + " from " +
            Plural(static_cast<std::size_t>(library->FilesRead), "file", "files") + ", " +
            Plural(library->Skipped.size(), "file", "files") + " skipped");
  if (options.Json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const FeatureDefinition& f : library->Features) {
      nlohmann::ordered_json item;
      item["Name"] = f.Name;
      item["World"] = f.World;
      item["Category"] = f.Category;
      item["FootprintX"] = FootprintJson(f.FootprintX);
      item["FootprintZ"] = FootprintJson(f.FootprintZ);
      item["File"] = f.File;
      list.push_back(std::move(item));
    }
    return PrintJson(list, out);
  }
  for (const FeatureDefinition& f : library->Features) {
    out << f.Name << '\t' << f.World << '\t' << f.Category << '\t' << FootprintText(f) << '\t'
        << f.File << '\n';
  }
  out.flush();
  return out ? ExitDone : ExitFailed;
}

int RunCheck(const CheckOptions& options, CliHost& host, std::ostream& out) {
  // Each input is loaded in turn, and any failure returns ExitFailed before anything is written to
  // `out`.
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) return ExitFailed;
  const Profile& profile = loaded->Content;
  std::optional<FeatureLibrary> library;
  if (!options.FeaturesFolder.empty()) {
    library = LoadFeatureLibrary(options.FeaturesFolder, host);
    if (!library) return ExitFailed;
  }
  // Stays empty without a map path, so no map names count as known and no map features take part
  // in the overlap check.
  LoadedMapFeatures map;
  if (!options.MapPath.empty()) {
    auto read = LoadMapFeatures(options.MapPath, host);
    if (!read) return ExitFailed;
    map = std::move(*read);
  }

  std::vector<UnknownFeatureName> unknown;
  if (library) {
    unknown = FindUnknownFeatureNames(profile, *library, KnownMapNames(map.Names));
  } else {
    host.Note("no feature folder given (--features): the names are not checked");
  }
  // Overlaps are computed even without a library; then a null library pointer is passed.
  const std::vector<FootprintOverlap> overlaps =
      FindFootprintOverlaps(profile, library ? &*library : nullptr, map.Features);

  if (options.Json) {
    nlohmann::ordered_json document;
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (const UnknownFeatureName& u : unknown) {
      nlohmann::ordered_json item;
      item["Group"] = u.Group;
      item["GroupName"] = profile.Groups[static_cast<std::size_t>(u.Group)].Name;
      item["Name"] = u.Name;
      names.push_back(std::move(item));
    }
    nlohmann::ordered_json overlapList = nlohmann::ordered_json::array();
    for (const FootprintOverlap& o : overlaps) {
      const PlacedFeature& p = profile.PlacedFeatures[o.Placed];
      nlohmann::ordered_json item;
      item["Group"] = p.GroupIndex;
      item["GroupName"] = profile.Groups[static_cast<std::size_t>(p.GroupIndex)].Name;
      item["Name"] = *PlacedFeatureName(profile, p);
      item["TileY"] = p.TileY;
      item["TileX"] = p.TileX;
      item["WithPlaced"] = o.WithPlaced;
      item["WithMapFeature"] = o.WithMapFeature;
      overlapList.push_back(std::move(item));
    }
    document["UnknownNames"] = std::move(names);
    document["FootprintOverlaps"] = std::move(overlapList);
    // A failed JSON write returns before the summary note.
    if (PrintJson(document, out) != ExitDone) return ExitFailed;
  } else {
    for (const UnknownFeatureName& u : unknown) {
      out << "unknown name in " << GroupText(profile, u.Group) << ": '" << u.Name << "'\n";
    }
    for (const FootprintOverlap& o : overlaps) {
      const PlacedFeature& p = profile.PlacedFeatures[o.Placed];
      out << "footprint overlap: " << GroupText(profile, p.GroupIndex) << ", '"
          << *PlacedFeatureName(profile, p) << "' at tile (" << p.TileY << ", " << p.TileX
          << ") overlaps "
          << (o.WithPlaced && o.WithMapFeature ? "placed and map features"
              : o.WithPlaced                   ? "a placed feature"
                                               : "a map feature")
          << '\n';
    }
    out.flush();
  }
  // The summary goes through the host in both modes, never to `out`.
  host.Note(Plural(unknown.size(), "unknown name", "unknown names") + ", " +
            Plural(overlaps.size(), "placed feature", "placed features") +
            " whose footprint overlaps another's");
  // Success only when neither an unknown name nor an overlap was found.
  return unknown.empty() && overlaps.empty() ? ExitDone : ExitFailed;
}

}  // namespace stmk::cli
