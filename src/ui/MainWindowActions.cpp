// The main window's file and map actions: each asks its questions and shows
// its messages here, around one typed operation of the core.

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "mapfiles/FeatureCheck.h"
#include "mapfiles/FeatureLibrary.h"
#include "mapfiles/MapFileOperations.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "model/TextEncoding.h"
#include "placement/RunPlacement.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"

namespace stmk {

namespace {

// The dialog's answer, or nothing when it was cancelled or came back empty.
std::optional<ChosenFile> AskForFile(Prompts& prompts, QWidget* owner,
                                     const FileDialogRequest& request) {
  std::optional<ChosenFile> chosen = prompts.ChooseFile(owner, request);
  if (!chosen || chosen->Path.empty()) {
    return std::nullopt;
  }
  if (chosen->Title.empty()) {
    chosen->Title = std::filesystem::path(chosen->Path).filename().string();
  }
  return chosen;
}

// The implant's three questions as message boxes.
class PromptedImplantAnswers : public ImplantAnswers {
 public:
  PromptedImplantAnswers(Prompts& prompts, QWidget* owner) : prompts_(prompts), owner_(owner) {}
  bool MergeTileGraphics() override {
    return prompts_.AskYes(owner_, messages::MergeTileGraphics());
  }
  bool OverwriteOldFeatures() override {
    return prompts_.AskYes(owner_, messages::OverwriteOldFeatures());
  }
  bool RemoveUnusedNames() override {
    return prompts_.AskYes(owner_, messages::RemoveUnusedNames());
  }

 private:
  Prompts& prompts_;
  QWidget* owner_;
};

}  // namespace

void frmMain::mnuFileOpen_Click() {
  const std::optional<ChosenFile> chosen =
      AskForFile(*prompts_, this, messages::ProfileDialog(false, QtHost::DialogFolder()));
  if (!chosen) {
    return;
  }
  if (!prompts_->AskYes(this, messages::ReplaceAllEntries())) {
    return;
  }
  OpenProfileFile(*chosen);
}

void frmMain::OpenProgramArguments(const QStringList& arguments) {
  if (arguments.isEmpty()) {
    return;
  }
  if (arguments.size() > 1) {
    prompts_->Show(this, messages::ArgumentsTooMany(static_cast<int>(arguments.size())));
    return;
  }
  const QString& argument = arguments.front();
  if (argument.startsWith('-')) {
    prompts_->Show(this, messages::ArgumentUnknownOption(argument.toStdString()));
    return;
  }
  const QFileInfo file(argument);
  if (file.isDir()) {
    prompts_->Show(this, messages::ArgumentIsFolder(argument.toStdString()));
    return;
  }
  // A path as the file dialog gives it: whole, in the system's separators.
  OpenProfileFile(ChosenFile{QDir::toNativeSeparators(file.absoluteFilePath()).toStdString(),
                             file.fileName().toStdString()});
}

void frmMain::OpenProfileFile(const ChosenFile& chosen) {
  // Whatever goes wrong, the profile shown stays as it was.
  ProfileReadResult result = ReadProfileFile(host().Files(), chosen.Path);
  switch (result.Status) {
    case ProfileReadStatus::Unreadable:
      prompts_->Show(this, messages::ProfileLoadError(result.Error));
      return;
    case ProfileReadStatus::LaterVersion:
      prompts_->Show(this, messages::ProfileLaterVersion(result.Error));
      return;
    case ProfileReadStatus::UnsupportedVersion:
      prompts_->Show(this, messages::ProfileUnsupportedVersion(result.Version));
      prompts_->Show(this, messages::ProfileLoadError(result.Error));
      return;
    case ProfileReadStatus::Damaged:
    case ProfileReadStatus::Ok:
      break;
  }
  if (result.Version == 4) {
    prompts_->Show(this, messages::ProfileVersion4());
  }
  if (result.Status != ProfileReadStatus::Ok) {
    prompts_->Show(this, messages::ProfileLoadError(result.Error));
    return;
  }
  Profile opened = std::move(result.Content);
  opened.ProfilePath = chosen.Path;
  opened.ProfileTitle = chosen.Title;
  // A fresh history; the windows show the profile through the document.
  document_->ReplaceProfile(std::move(opened));
  ProfileWasReset();
}

bool frmMain::SaveProfileFile(bool inPlace, bool endAfter) {
  FileSystem& files = host().Files();
  std::optional<ChosenFile> target;
  const bool chosenInDialog =
      !(inPlace && !profile().ProfilePath.empty() && files.Exists(profile().ProfilePath));
  if (!chosenInDialog) {
    target = ChosenFile{profile().ProfilePath, profile().ProfileTitle};
  } else {
    FileDialogRequest request = messages::ProfileDialog(true, QtHost::DialogFolder());
    request.FileName = profile().ProfileTitle.empty() ? "Untitled" : profile().ProfileTitle;
    target = AskForFile(*prompts_, this, request);
    if (!target) {
      return false;
    }
    if (files.Exists(target->Path) &&
        prompts_->Show(this, messages::OverwriteFile()) != MessageAnswer::Ok) {
      return false;
    }
  }

  // The old file is replaced only once the new one is complete; on failure
  // it stays, and so do the profile's path and title.
  std::string error;
  // During a run (the close prompt's Yes) the file gets the profile as it was
  // before the run, not the placement half made.
  if (!SaveProfileToFile(document_->StoredProfile(), files, target->Path, error)) {
    prompts_->Show(this, messages::ProfileSaveFailed(error));
    return false;
  }
  if (chosenInDialog) {
    // Not an edit: the history stays as it is.
    document_->SetPathAndTitle(std::move(target->Path), std::move(target->Title));
  }
  if (endAfter) {
    EndProgram();
  }
  return true;
}

void frmMain::cmdHeightmapLoad_Click() {
  const std::optional<ChosenFile> chosen =
      prompts_->ChooseFile(this, messages::HeightmapDialog(QtHost::DialogFolder()));
  if (!chosen || chosen->Path.empty()) {
    return;
  }
  // Read into a scratch profile: the document swaps the heightmap and its
  // area in as one undo step, and a refused file changes nothing.
  Profile scratch;
  scratch.Area = profile().Area;
  std::string error;
  if (!LoadHeightmapFromFile(scratch, host().Files(), chosen->Path, error)) {
    prompts_->Show(this, messages::HeightmapLoadFailed(error));
    return;
  }
  document_->LoadHeightmap(std::move(scratch.Heightmap), scratch.Area);
  document_->SetHeightmapSource(chosen->Path);
}

void frmMain::cmdHeightmapUnload_Click() { document_->UnloadHeightmap(); }

void frmMain::cmdMappedExportTNT_Click() {
  // Beside the profile when it has a file, else in the program's folder.
  const std::string profileFolder =
      std::filesystem::path(profile().ProfilePath).parent_path().string();
  const FileDialogRequest request =
      messages::ImplantDialog(profileFolder.empty() ? QtHost::DialogFolder() : profileFolder);
  const std::optional<ChosenFile> chosen = prompts_->ChooseFile(this, request);
  if (!chosen || chosen->Path.empty()) {
    return;
  }
  if (!host().Files().Exists(chosen->Path)) {
    prompts_->Show(this, messages::ImplantMapMissing(chosen->Path));
    return;
  }
  if (!ImplantUnknownNamesAccepted(chosen->Path)) {
    return;
  }
  PromptedImplantAnswers answers(*prompts_, this);
  const ImplantReport report =
      ImplantIntoTntFileReporting(profile(), host(), answers, chosen->Path, chosen->Path);
  if (report.Outcome != ImplantOutcome::Written) {
    prompts_->Show(this, messages::ImplantFailed(report.Details));
    return;
  }
  // After the log's last entry: how many features went in and why the rest
  // did not.
  const ImplantCounts& counts = report.Counts;
  prompts_->Show(this, messages::ImplantDone(counts.Written, counts.OutsideMap, counts.CellTaken));
}

bool frmMain::ImplantUnknownNamesAccepted(const std::string& mapPath) {
  const FeatureLibrary* library = document_->Library();
  if (library == nullptr) {
    return true;
  }
  // The names of the map being written count as known, beside the
  // heightmap's map.
  std::vector<std::string> names;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!host().Files().ReadAll(mapPath, bytes, error) || !ReadMapFeatureNames(bytes, names, error)) {
    names.clear();
  }
  for (const std::string& name : document_->MapNames().Names()) names.push_back(Utf8ToCp1252(name));
  const KnownMapNames known(names);
  const std::int64_t count = CountPlacedWithUnknownNames(profile(), *library, known);
  if (count == 0) {
    return true;
  }
  std::string example;
  for (const PlacedFeature& p : profile().PlacedFeatures) {
    const std::string* name = PlacedFeatureName(profile(), p);
    if (name != nullptr && !IsKnownFeatureName(*name, *library, known)) {
      example = *name;
      break;
    }
  }
  return prompts_->AskYes(this, messages::ImplantUnknownNames(count, example));
}

void frmMain::cmdMappedExportTXT_Click() {
  const std::optional<ChosenFile> chosen =
      prompts_->ChooseFile(this, messages::OtaDialog(QtHost::DialogFolder()));
  if (!chosen || chosen->Path.empty()) {
    return;
  }
  if (host().Files().Exists(chosen->Path) &&
      prompts_->Show(this, messages::OverwriteFile()) != MessageAnswer::Ok) {
    return;
  }
  std::string error;
  if (!WriteOtaTextFile(profile(), host().Files(), chosen->Path, error)) {
    prompts_->Show(this, messages::OtaWriteFailed(error));
  }
}

void frmMain::cmdMappedEmpty_Click() { document_->EmptyPlacedFeatures(); }

}  // namespace stmk
