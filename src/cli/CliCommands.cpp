/*
 * Carries out the info, place, implant, from-json and export-ota commands. Each one loads its
 * input through the host, calls the model, placement or map-file code, reports any failure with
 * Report and returns an ExitStatus. The two answer classes stand in for the window's questions and
 * take their replies from the command's flags, so the tool never waits on a reader. Summaries go
 * through Note to the error stream. With --json, one JSON document is also printed on `out`
 * through PrintJson. A placement's profile is saved only after the run ends as Finished.
 */
#include "cli/CliCommands.h"

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliHost.h"
#include "cli/CliMessages.h"
#include "cli/LibraryCommands.h"
#include "cli/ProfileFromJson.h"
#include "cli/ProfileJson.h"
#include "cli/ProfileLoading.h"
#include "cli/StopSignals.h"
#include "mapfiles/FeatureCheck.h"
#include "mapfiles/MapFileOperations.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/Random.h"
#include "placement/RunPlacement.h"

namespace stmk::cli {

namespace {

/// The implant's questions, answered by --merge-tiles, --overwrite and
/// --remove-unused without being printed.
class FlagImplantAnswers : public ImplantAnswers {
 public:
  // The options are held by reference, so the ImplantOptions passed in must outlive these answers;
  // RunImplant keeps both in the same scope.
  explicit FlagImplantAnswers(const ImplantOptions& options) : options_(options) {}
  bool MergeTileGraphics() override { return options_.MergeTiles; }
  bool OverwriteOldFeatures() override { return options_.Overwrite; }
  bool RemoveUnusedNames() override { return options_.RemoveUnused; }

 private:
  const ImplantOptions& options_;
};

/// The start checks' notices are printed; the overlap question is printed
/// and answered by --ignore-heightmap-overlap.
class FlagStartAnswers : public StartCheckAnswers {
 public:
  FlagStartAnswers(CliHost& host, bool ignoreOverlap) : host_(host), ignore_(ignoreOverlap) {}
  // The notice is only printed; nothing is returned, so a missing height location never ends the
  // run by itself.
  void HeightDataMissing(std::int32_t location) override {
    host_.Say(messages::NoHeightData(location));
  }
  // The question is printed even though the flag already answers it, so the log shows what was
  // asked. A false reply leads the run to end on its start check, and RunPlace then prints no
  // further check message for it.
  bool IgnoreHeightmapOverlap() override {
    host_.Say(messages::kHeightmapOverlap);
    return ignore_;
  }

 private:
  CliHost& host_;
  bool ignore_;
};

/// One JSON document on `out`, its text cut nowhere.
int PrintJson(const nlohmann::ordered_json& json, std::ostream& out) {
  // Indents by two spaces and leaves non-ASCII text unescaped. Invalid UTF-8, for instance in a
  // group name, is replaced rather than making dump throw, so the whole document is always
  // printed.
  out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.flush();
  // The stream state after the flush decides the status, so a stdout that cannot be written yields
  // ExitFailed even though the command itself succeeded.
  return out ? ExitDone : ExitFailed;
}

/// The placed features of each group, in group order.
std::vector<std::int64_t> CountPerGroup(const Profile& profile) {
  std::vector<std::int64_t> counts(profile.Groups.size(), 0);
  for (const PlacedFeature& f : profile.PlacedFeatures) {
    // A GroupIndex outside 0 to GroupCount() - 1 is skipped rather than counted. With 3 groups, a
    // feature with index -1 or 5 adds to no count, so `counts` keeps exactly one entry per group.
    if (f.GroupIndex >= 0 && f.GroupIndex < profile.GroupCount()) {
      ++counts[static_cast<std::size_t>(f.GroupIndex)];
    }
  }
  return counts;
}

/// What a dry run prints: a line a group, and with --json the same on `out`.
int ReportDryRun(const Profile& profile, std::uint64_t seed, bool json,
                 std::optional<std::size_t> overlaps, CliHost& host, std::ostream& out) {
  // The per-group lines go to the error stream through Note, for example "group 0 'Trees': 12
  // features placed", whether or not --json is given.
  const std::vector<std::int64_t> counts = CountPerGroup(profile);
  for (std::size_t g = 0; g < counts.size(); ++g) {
    host.Note("group " + std::to_string(g) + " '" + profile.Groups[g].Name +
              "': " + std::to_string(counts[g]) + " features placed");
  }
  if (overlaps) {
    // With 1 the line reads "footprints: 1 placed feature overlaps another's or a map feature's";
    // any other number, 0 included, takes the plural form.
    host.Note("footprints: " + std::to_string(*overlaps) +
              (*overlaps == 1 ? " placed feature overlaps" : " placed features overlap") +
              " another's or a map feature's");
  }
  host.Note("dry run: nothing was written");
  // Without --json the lines above are the whole report, and `out` stays empty.
  if (!json) {
    return ExitDone;
  }
  nlohmann::ordered_json document;
  document["Seed"] = seed;
  document["PlacedFeatures"] = profile.PlacedFeatureCount();
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (std::size_t g = 0; g < counts.size(); ++g) {
    nlohmann::ordered_json group;
    group["Index"] = g;
    group["Name"] = profile.Groups[g].Name;
    group["PlacedFeatures"] = counts[g];
    groups.push_back(std::move(group));
  }
  document["Groups"] = std::move(groups);
  // FootprintOverlaps appears only when a feature library was read, that is with --dry-run and
  // --features, so readers of the JSON must treat it as optional.
  if (overlaps) {
    document["FootprintOverlaps"] = *overlaps;
  }
  return PrintJson(document, out);
}

}  // namespace

// A failed load returns ExitFailed and prints nothing further here. The JSON gets the file's
// version beside the content that was loaded.
int RunInfo(const InfoOptions& options, CliHost& host, std::ostream& out) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  return PrintJson(ProfileToJson(loaded->Content, loaded->Version, options.Cells), out);
}

int RunPlace(const PlaceOptions& options, CliHost& host, std::ostream& out) {
  auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  Profile& profile = loaded->Content;
  // An empty path keeps the profile's own heightmap. RequireFile runs first, so a missing path or
  // a folder gets its own message before any reading is tried.
  if (!options.HeightmapPath.empty()) {
    std::string error;
    if (!host.RequireFile(options.HeightmapPath, "the map")) {
      return ExitFailed;
    }
    if (!LoadHeightmapFromFile(profile, host.Files(), options.HeightmapPath, error)) {
      host.Report("cannot take the heightmap from " + options.HeightmapPath +
                  (error.empty() ? std::string() : ": " + error));
      return ExitFailed;
    }
  }

  // Read before the run, so that a folder or map that cannot be read ends
  // the command at once.
  std::optional<FeatureLibrary> library;
  LoadedMapFeatures mapFeatures;
  // The library and the map's features are read only for a dry run with --features. Reading them
  // before the run means a bad folder or map ends the command before any placement work is done.
  // Without --heightmap, mapFeatures stays empty and only placed features are compared.
  if (options.DryRun && !options.FeaturesFolder.empty()) {
    library = LoadFeatureLibrary(options.FeaturesFolder, host);
    if (!library) {
      return ExitFailed;
    }
    if (!options.HeightmapPath.empty()) {
      auto read = LoadMapFeatures(options.HeightmapPath, host);
      if (!read) {
        return ExitFailed;
      }
      mapFeatures = std::move(*read);
    }
  }

  FlagStartAnswers answers(host, options.IgnoreHeightmapOverlap);
  // The clock's seed is short to type, as the window's Seed box shows it.
  const std::uint64_t seed = options.Seed ? *options.Seed : Random::ClockSeed();
  Random random(seed);
  RunState state = RunState::Running;
  const StopSignals signals;
  // The host turns this state to Idle when a stop signal arrives. The pointer is cleared again
  // right after the run, before `state` leaves scope, so the host never keeps it.
  host.WatchRun(&state);
  const RunOutcome outcome =
      RunPlacement(profile, host, answers, random, state, options.Engine, options.Threads);
  host.WatchRun(nullptr);
  // Checked before the outcome: a run stopped by a signal returns the signal's status (130 for
  // SIGINT, 143 for SIGTERM per the help), whatever End says.
  if (StopSignals::Received() != 0) {
    // Ctrl+C or a TERM signal stopped the run as Stop does.
    host.FinishLine();
    host.Report("the placement was stopped; nothing was written");
    return StopSignals::ExitStatus();
  }
  switch (outcome.End) {
    case RunEnd::Finished:
      break;
    case RunEnd::FailedCheck:
      // The text is empty for HeightmapOverlap, whose question was already printed by
      // FlagStartAnswers, so only the other checks add a line here.
      if (const std::string_view text = messages::StartCheckFailed(outcome.Check); !text.empty()) {
        host.Say(text);
      }
      host.FinishLine();
      host.Report("the placement did not start; nothing was written");
      return ExitFailed;
    // After its own message, OutOfMemory shares the Stopped ending and exits with ExitFailed.
    case RunEnd::OutOfMemory:
      host.Say(messages::kNotEnoughMemory);
      [[fallthrough]];
    case RunEnd::Stopped:
      host.FinishLine();
      host.Report("the placement was stopped; nothing was written");
      return ExitFailed;
  }
  // The progress log leaves its last entry open without a newline; this ends it before the summary
  // lines.
  host.FinishLine();
  // Only a clock-seeded run names its seed, as a "--seed N" the user can type to repeat the same
  // placement.
  if (!options.Seed) {
    host.Note("seed " + std::to_string(seed) + " (--seed " + std::to_string(seed) +
              " repeats this run)");
  }
  if (options.DryRun) {
    std::optional<std::size_t> overlaps;
    if (library) {
      // Overlaps are computed from the placed profile against the library's footprints and the
      // map's features; only their number is reported.
      overlaps = FindFootprintOverlaps(profile, &*library, mapFeatures.Features).size();
    }
    return ReportDryRun(profile, seed, options.Json, overlaps, host, out);
  }

  // Without -o the profile file itself is replaced.
  const std::string target = options.OutputPath.empty() ? options.ProfilePath : options.OutputPath;
  std::string error;
  if (!SaveProfileToFile(profile, host.Files(), target, error)) {
    host.Report("cannot save the profile to " + target + (error.empty() ? "" : ": " + error));
    return ExitFailed;
  }
  // The JSON is printed only after a successful save, and Profile names the file that was actually
  // written.
  if (options.Json) {
    nlohmann::ordered_json json;
    json["Seed"] = seed;
    json["PlacedFeatures"] = profile.PlacedFeatureCount();
    json["Profile"] = target;
    return PrintJson(json, out);
  }
  return ExitDone;
}

int RunImplant(const ImplantOptions& options, CliHost& host, std::ostream& out) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  if (!host.RequireFile(options.MapPath, "the map")) {
    return ExitFailed;
  }
  FlagImplantAnswers answers(options);
  // The log names the map by its full path, as the window's file dialog gives it.
  std::error_code ignored;
  // The error_code form does not throw; on failure it yields an empty path, and the text the user
  // gave is then used unchanged.
  const std::filesystem::path full =
      std::filesystem::absolute(PathFromText(options.MapPath), ignored);
  const std::string mapPath =
      full.empty() ? options.MapPath : TextFromPath(full.lexically_normal());
  // Without -o the map is written back to the same normalized path it was read from.
  const std::string target = options.OutputPath.empty() ? mapPath : options.OutputPath;
  const ImplantReport report =
      ImplantIntoTntFileReporting(loaded->Content, host, answers, mapPath, target);
  // Any outcome other than Written prints the window's failure message, then the details when
  // there are any, and ends with ExitFailed.
  if (report.Outcome != ImplantOutcome::Written) {
    host.Say(messages::kImplantFailed);
    if (!report.Details.empty()) {
      host.Say(report.Details);
    }
    host.Report("the implant failed; nothing was written");
    return ExitFailed;
  }
  const ImplantCounts& counts = report.Counts;
  host.Note("features written: " + std::to_string(counts.Written) +
            ", skipped outside the map: " + std::to_string(counts.OutsideMap) +
            ", skipped on cells that held a feature: " + std::to_string(counts.CellTaken));
  if (options.Json) {
    nlohmann::ordered_json json;
    json["Written"] = counts.Written;
    json["SkippedOutsideMap"] = counts.OutsideMap;
    json["SkippedCellTaken"] = counts.CellTaken;
    json["Map"] = target;
    return PrintJson(json, out);
  }
  return ExitDone;
}

int RunFromJson(const FromJsonOptions& options, CliHost& host, std::istream& in) {
  std::vector<std::uint8_t> bytes;
  // "-" reads standard input to its end as one text; every other value is treated as a file path.
  if (options.JsonPath == "-") {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.assign(text.begin(), text.end());
  } else {
    std::string error;
    if (!host.RequireFile(options.JsonPath, "the JSON")) {
      return ExitFailed;
    }
    if (!host.Files().ReadAll(options.JsonPath, bytes, error)) {
      host.Report("cannot read " + options.JsonPath + (error.empty() ? "" : ": " + error));
      return ExitFailed;
    }
  }
  // The bytes are viewed as characters without a copy; `bytes` must stay alive while
  // ProfileFromJsonText reads them.
  const ProfileFromJsonResult read = ProfileFromJsonText(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));  // NOLINT
  // An empty Content means the document was refused. Path, when known, names the offending field,
  // and the exit is ExitUsage (2) rather than ExitFailed, as the help promises for from-json.
  if (!read.Content) {
    host.Report((read.Path.empty() ? std::string() : read.Path + ": ") + read.Problem +
                "; nothing was written");
    return ExitUsage;
  }
  std::string error;
  if (!SaveProfileToFile(*read.Content, host.Files(), options.OutputPath, error)) {
    host.Report("cannot save the profile to " + options.OutputPath +
                (error.empty() ? "" : ": " + error));
    return ExitFailed;
  }
  return ExitDone;
}

int RunExportOta(const ExportOtaOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  std::string error;
  // The writer's error goes into the window's message text, and the tool's own line then names the
  // output path.
  if (!WriteOtaTextFile(loaded->Content, host.Files(), options.OutputPath, error)) {
    host.Say(messages::OtaWriteFailed(error));
    host.Report("cannot write " + options.OutputPath);
    return ExitFailed;
  }
  return ExitDone;
}

}  // namespace stmk::cli
