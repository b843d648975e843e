#include "cli/ProfileLoading.h"

#include <filesystem>
#include <vector>

#include "cli/CliHost.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"

namespace stmk::cli {

namespace {

constexpr std::string_view kTitle = "STMK";
constexpr std::string_view kLoadError = "There was an error loading the file! Oh, no!";
constexpr std::string_view kLaterVersion =
    "The selected file cannot be loaded. It was either created by a later version of STMK or "
    "is not a valid STMK file.";
constexpr std::string_view kVersion4 =
    "The placement method used by this file may not be fully supported by this version of STMK.";

std::string UnsupportedVersionText(std::int32_t version) {
  return "The file was created using STMK version " + std::to_string(version) +
         ", which I haven't bothered to support in this version :), sorry! Open and save the "
         "file using STMK version 4 to update it, then try again... or complain to me until I "
         "fix it!";
}

void Inform(CliHost& host, std::string_view text, MessageIcon icon) {
  host.ShowMessage(text, kTitle, icon, MessageButtons::Ok);
}

}  // namespace

std::optional<LoadedProfile> LoadProfile(const std::string& path, CliHost& host) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!host.RequireFile(path, "the profile")) {
    return std::nullopt;
  }
  if (!host.Files().ReadAll(path, bytes, error)) {
    host.Report(error);
    return std::nullopt;
  }
  ProfileReadResult result = ReadProfileBytes(bytes);
  // The window warns about a version-4 file before it reads the rest of it.
  const bool version4 = result.Version == 4 && (result.Status == ProfileReadStatus::Ok ||
                                                result.Status == ProfileReadStatus::Damaged);
  if (version4) {
    Inform(host, kVersion4, MessageIcon::Information);
  }
  switch (result.Status) {
    case ProfileReadStatus::Ok:
      break;
    case ProfileReadStatus::LaterVersion:
      Inform(host, kLaterVersion, MessageIcon::Information);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
    case ProfileReadStatus::UnsupportedVersion:
      Inform(host, UnsupportedVersionText(result.Version), MessageIcon::Information);
      Inform(host, kLoadError, MessageIcon::Warning);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
    case ProfileReadStatus::Damaged:
      Inform(host, kLoadError, MessageIcon::Warning);
      host.Report("cannot read the profile " + path);
      return std::nullopt;
  }
  LoadedProfile loaded{std::move(result.Content), result.Version};
  loaded.Content.ProfilePath = path;
  loaded.Content.ProfileTitle = FileNameOf(path);
  return loaded;
}

}  // namespace stmk::cli
