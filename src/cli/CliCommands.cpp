#include "cli/CliCommands.h"

#include <string_view>

#include "cli/CliHost.h"
#include "cli/ProfileJson.h"
#include "cli/ProfileLoading.h"
#include "cli/StopSignals.h"
#include "mapfiles/MapFileOperations.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/Random.h"

namespace stmk::cli {

namespace {

constexpr std::string_view kOverlapQuestion =
    "The placement area overlaps the size of the Heightmap. If you continue the Heightmap will "
    "be ignored. Continue with feature placement?";
constexpr std::string_view kMergeQuestion =
    "Do you want to try to optimize the map graphics further?";
constexpr std::string_view kOverwriteQuestion =
    "If they conflict, do you want new features/voids to overwrite old ones?";
constexpr std::string_view kRemoveQuestion =
    "Do you want to check for and remove excess feature names?";

MessageAnswer YesOrNo(bool yes) { return yes ? MessageAnswer::Yes : MessageAnswer::No; }

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// Whether the run got past its start checks, and whether it was stopped.
struct RunOutcome {
  bool Started = false;
  bool Aborted = false;
};

RunOutcome OutcomeOf(const CliHost& host) {
  RunOutcome outcome;
  for (const std::string& entry : host.Entries()) {
    outcome.Started = outcome.Started || StartsWith(entry, "[Started: ");
    outcome.Aborted = outcome.Aborted || StartsWith(entry, "[Aborted:");
  }
  return outcome;
}

}  // namespace

int RunInfo(const InfoOptions& options, CliHost& host, std::ostream& out) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  const auto json = ProfileToJson(loaded->Content, loaded->Version, options.Cells);
  out << json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out.flush();
  return out ? ExitDone : ExitFailed;
}

int RunPlace(const PlaceOptions& options, CliHost& host) {
  auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  Profile& profile = loaded->Content;
  if (!options.HeightmapPath.empty()) {
    std::string error;
    if (!host.RequireFile(options.HeightmapPath, "the map")) {
      return ExitFailed;
    }
    if (!LoadHeightmapFromFile(profile, host, options.HeightmapPath, error)) {
      host.Report("cannot take the heightmap from " + options.HeightmapPath +
                  (error.empty() ? std::string() : ": " + error));
      return ExitFailed;
    }
  }

  host.SetAnswer(std::string(kOverlapQuestion), YesOrNo(options.IgnoreHeightmapOverlap), true);
  Random random = options.Seed ? Random(*options.Seed) : Random::FromClock();
  RunState state = RunState::Running;
  const StopSignals signals;
  host.WatchRun(&state);
  RunPlacement(profile, host, random, state, options.Engine, options.Threads);
  host.WatchRun(nullptr);
  host.FinishLine();

  const RunOutcome outcome = OutcomeOf(host);
  if (!outcome.Started) {
    host.Report("the placement did not start; nothing was written");
    return ExitFailed;
  }
  if (outcome.Aborted || StopSignals::Received() != 0) {
    host.Report("the placement was stopped; nothing was written");
    return StopSignals::Received() != 0 ? StopSignals::ExitStatus() : ExitFailed;
  }

  const std::string target = options.OutputPath.empty() ? options.ProfilePath : options.OutputPath;
  std::string error;
  if (!SaveProfileToFile(profile, host.Files(), target, error)) {
    host.Report("cannot save the profile to " + target + (error.empty() ? "" : ": " + error));
    return ExitFailed;
  }
  return ExitDone;
}

int RunImplant(const ImplantOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  if (!host.RequireFile(options.MapPath, "the map")) {
    return ExitFailed;
  }
  host.SetAnswer(std::string(kMergeQuestion), YesOrNo(options.MergeTiles), false);
  host.SetAnswer(std::string(kOverwriteQuestion), YesOrNo(options.Overwrite), false);
  host.SetAnswer(std::string(kRemoveQuestion), YesOrNo(options.RemoveUnused), false);

  const std::string target = options.OutputPath.empty() ? options.MapPath : options.OutputPath;
  const bool written = ImplantIntoTntFile(loaded->Content, host, options.MapPath, target);
  host.FinishLine();
  if (!written) {
    host.Report("the implant failed; nothing was written");
    return ExitFailed;
  }
  return ExitDone;
}

int RunExportOta(const ExportOtaOptions& options, CliHost& host) {
  const auto loaded = LoadProfile(options.ProfilePath, host);
  if (!loaded) {
    return ExitFailed;
  }
  if (!WriteOtaTextFile(loaded->Content, host, options.OutputPath)) {
    host.Report("cannot write " + options.OutputPath);
    return ExitFailed;
  }
  return ExitDone;
}

}  // namespace stmk::cli
