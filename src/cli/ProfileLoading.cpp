#include "cli/ProfileLoading.h"

#include <filesystem>

#include "cli/CliHost.h"
#include "cli/CliMessages.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"

namespace stmk::cli {

namespace {

// A message, or the reason after it, on a line of its own; an empty reason
// prints nothing.
void Inform(CliHost& host, std::string_view text) {
  if (!text.empty()) {
    host.Say(text);
  }
}

}  // namespace

std::optional<LoadedProfile> LoadProfile(const std::string& path, CliHost& host) {
  if (!host.RequireFile(path, "the profile")) {
    return std::nullopt;
  }
  ProfileReadResult result = ReadProfileFile(host.Files(), path);
  if (result.Status == ProfileReadStatus::Unreadable) {
    host.Report(result.Error);
    return std::nullopt;
  }
  // The window warns about a version-4 file before it reads the rest of it.
  const bool version4 = result.Version == 4 && (result.Status == ProfileReadStatus::Ok ||
                                                result.Status == ProfileReadStatus::Damaged);
  if (version4) {
    Inform(host, messages::kVersion4);
  }
  switch (result.Status) {
    case ProfileReadStatus::Ok:
      break;
    case ProfileReadStatus::LaterVersion:
      Inform(host, messages::kLaterVersion);
      Inform(host, result.Error);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
    case ProfileReadStatus::UnsupportedVersion:
      Inform(host, messages::UnsupportedVersion(result.Version));
      Inform(host, messages::kLoadError);
      Inform(host, result.Error);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
    case ProfileReadStatus::Damaged:
    case ProfileReadStatus::Unreadable:  // reported above
      Inform(host, messages::kLoadError);
      Inform(host, result.Error);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
  }
  LoadedProfile loaded{std::move(result.Content), result.Version};
  loaded.Content.ProfilePath = path;
  loaded.Content.ProfileTitle = FileNameOf(path);
  return loaded;
}

}  // namespace stmk::cli
