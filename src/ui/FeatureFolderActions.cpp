// The main window's feature library: "Feature Folder..." and the folder
// given on the command line, read through the core and shared through the
// document with every window.

#include <memory>
#include <string>

#include "mapfiles/FeatureLibrary.h"
#include "ui/MainWindow.h"
#include "ui/Messages.h"
#include "ui/ProfileDocument.h"
#include "ui/QtHost.h"

namespace stmk {

namespace {

// A line for each skipped file and each name defined twice.
std::string ProblemDetails(const FeatureLibrary& library) {
  std::string details;
  for (const SkippedDefinitionFile& s : library.Skipped) {
    details += s.File;
    if (s.Line > 0) details += ", line " + std::to_string(s.Line);
    if (!s.Section.empty()) details += " in [" + s.Section + "]";
    details += ": " + DefinitionProblemText(s.Problem);
    if (!s.Details.empty()) details += " (" + s.Details + ")";
    details += "\n";
  }
  for (const DuplicateFeatureName& d : library.Duplicates) {
    details += "'" + d.Name + "':";
    for (const std::string& file : d.Files) details += " " + file;
    details += "\n";
  }
  return details;
}

}  // namespace

void frmMain::cmdFeatureFolder_Click() {
  // Proposed: a features folder beside the program, beside the heightmap's
  // map or one level above it; then the folder chosen before.
  const std::vector<std::string> proposed =
      ProposedFeatureFolders(QtHost::ProgramFolder(), document_->HeightmapSource());
  std::string start = QtHost::DialogFolder();
  if (document_->Library() != nullptr) {
    start = document_->Library()->Folder;
  } else if (!proposed.empty()) {
    start = proposed.front();
  }
  const std::optional<std::string> folder =
      prompts_->ChooseFolder(this, messages::FeatureFolderDialogTitle(), start);
  if (folder && !folder->empty()) {
    UseFeatureFolder(*folder);
  }
}

bool frmMain::UseFeatureFolder(const std::string& folder) {
  bool ok = false;
  std::string error;
  auto library =
      std::make_shared<FeatureLibrary>(ReadFeatureLibrary(host().Files(), folder, ok, error));
  if (!ok) {
    prompts_->Show(this, messages::FeatureFolderUnreadable(error));
    return false;
  }
  if (!library->Skipped.empty() || !library->Duplicates.empty()) {
    prompts_->Show(
        this, messages::FeatureFolderProblems(
                  static_cast<std::int64_t>(library->Features.size()), library->FilesRead,
                  static_cast<std::int64_t>(library->Skipped.size()),
                  static_cast<std::int64_t>(library->Duplicates.size()), ProblemDetails(*library)));
  }
  document_->SetLibrary(std::move(library));
  return true;
}

}  // namespace stmk
