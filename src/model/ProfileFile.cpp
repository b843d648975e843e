#include "model/ProfileFile.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "model/FileSystem.h"
#include "model/Host.h"
#include "model/ProfileFileShape.h"
#include "model/ProfileOperations.h"

namespace stmk {
namespace {

constexpr const char* kTitle = "STMK";
constexpr const char* kConfirmTitle = "Strewmark";
constexpr const char* kExtension = "stmk";
constexpr const char* kFilter = "Strewmark Profiles (*.stmk)|*.stmk";

FileDialogRequest ProfileDialog(Host& host, bool save) {
  FileDialogRequest request;
  request.Save = save;
  request.DefaultExtension = kExtension;
  request.Filter = kFilter;
  request.InitialFolder = host.ProgramFolder();
  return request;
}

// The dialog's answer, or nothing when it was cancelled or came back empty.
std::optional<ChosenFile> AskForFile(Host& host, const FileDialogRequest& request) {
  std::optional<ChosenFile> chosen = host.ChooseFile(request);
  if (!chosen || chosen->Path.empty()) {
    return std::nullopt;
  }
  if (chosen->Title.empty()) {
    chosen->Title = FileNameOf(chosen->Path);
  }
  return chosen;
}

void ShowLoadError(Profile& profile, Host& host) {
  ResetProfile(profile, host);
  host.RefreshMainWindow();
  host.ShowMessage("There was an error loading the file! Oh, no!", kTitle, MessageIcon::Warning,
                   MessageButtons::Ok);
}

}  // namespace

bool SaveProfileToFile(const Profile& profile, FileSystem& files, const std::string& path,
                       std::string& error) {
  // Refuse what the file cannot hold rather than write a file that would not open again.
  if (std::string problem = ProfileFileProblem(profile); !problem.empty()) {
    error = std::move(problem);
    return false;
  }
  return WriteFileSafely(files, path, WriteProfileBytes(profile), error);
}

bool SaveProfile(Profile& profile, Host& host, bool inPlace, bool endAfter) {
  FileSystem& files = host.Files();
  std::optional<ChosenFile> target;
  const bool chosenInDialog =
      !(inPlace && !profile.ProfilePath.empty() && files.Exists(profile.ProfilePath));
  if (!chosenInDialog) {
    target = ChosenFile{profile.ProfilePath, profile.ProfileTitle};
  } else {
    FileDialogRequest request = ProfileDialog(host, true);
    request.FileName = profile.ProfileTitle.empty() ? "Untitled" : profile.ProfileTitle;
    target = AskForFile(host, request);
    if (!target) {
      return false;
    }
    if (files.Exists(target->Path) &&
        host.ShowMessage("A file with that name already exists. Overwrite?", kTitle,
                         MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Ok) {
      return false;
    }
  }

  // The old file is replaced only once the new one is complete; on failure
  // it stays, and so do the profile's path and title.
  std::string error;
  if (!SaveProfileToFile(profile, files, target->Path, error)) {
    host.ShowMessage("The profile could not be saved: " + error, kTitle, MessageIcon::Error,
                     MessageButtons::Ok);
    return false;
  }
  if (chosenInDialog) {
    profile.ProfilePath = std::move(target->Path);
    profile.ProfileTitle = std::move(target->Title);
    host.UpdateWindowTitle();
  }
  if (endAfter) {
    host.EndProgram();
  }
  return true;
}

void OpenProfile(Profile& profile, Host& host) {
  const std::optional<ChosenFile> chosen = AskForFile(host, ProfileDialog(host, false));
  if (!chosen) {
    return;
  }
  if (host.ShowMessage("Are you sure you want to replace all entries with the selected file?",
                       kConfirmTitle, MessageIcon::Question,
                       MessageButtons::YesNo) != MessageAnswer::Yes) {
    return;
  }
  ResetProfile(profile, host);

  std::vector<std::uint8_t> bytes;
  std::string error;
  bool read = false;
  try {
    read = host.Files().ReadAll(chosen->Path, bytes, error);
  } catch (const std::exception&) {
    read = false;  // e.g. a file too large to hold in memory
  }
  if (!read) {
    ShowLoadError(profile, host);
    return;
  }
  ProfileReadResult result = ReadProfileBytes(bytes);
  bytes = {};

  switch (result.Status) {
    case ProfileReadStatus::LaterVersion:
      host.ShowMessage(
          "The selected file cannot be loaded. It was either created by a later version of STMK "
          "or is not a valid STMK file.",
          kTitle, MessageIcon::Information, MessageButtons::Ok);
      host.RefreshMainWindow();
      return;
    case ProfileReadStatus::UnsupportedVersion:
      host.ShowMessage("The file was created using STMK version " + std::to_string(result.Version) +
                           ", which I haven't bothered to support in this version :), sorry! "
                           "Open and save the file using STMK version 4 to update it, then try "
                           "again... or complain to me until I fix it!",
                       kTitle, MessageIcon::Information, MessageButtons::Ok);
      ShowLoadError(profile, host);
      return;
    case ProfileReadStatus::Damaged:
    case ProfileReadStatus::Ok:
      break;
  }
  if (result.Version == 4) {
    host.ShowMessage(
        "The placement method used by this file may not be fully supported by this "
        "version of STMK.",
        kTitle, MessageIcon::Information, MessageButtons::Ok);
  }
  if (result.Status != ProfileReadStatus::Ok) {
    ShowLoadError(profile, host);
    return;
  }
  profile = std::move(result.Content);
  profile.ProfilePath = chosen->Path;
  profile.ProfileTitle = chosen->Title;
  host.RefreshMainWindow();
  host.UpdateWindowTitle();
}

}  // namespace stmk
