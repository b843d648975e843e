#pragma once

// Every message box, question and file dialog of the desktop program, with
// its exact text, title, icon and buttons, in one place.

#include <cstdint>
#include <string>

#include "mapfiles/FeatureLibrary.h"
#include "placement/StartChecks.h"
#include "ui/Prompts.h"

namespace stmk::messages {

// File > New, Open, Save and closing the window.
Message ClearAllData();
Message ReplaceAllEntries();
Message SaveBeforeClosing();
Message OverwriteFile();
/// `details`: why the file could not be read, and where.
Message ProfileLoadError(const std::string& details = {});
/// `details`: the version the file names and the versions that can be read.
Message ProfileLaterVersion(const std::string& details = {});
Message ProfileUnsupportedVersion(std::int32_t version);
Message ProfileVersion4();
Message ProfileSaveFailed(const std::string& error);
// The program's arguments refused at start-up.
Message ArgumentsTooMany(int count);
Message ArgumentUnknownOption(const std::string& option);
Message ArgumentIsFolder(const std::string& path);

// Help > Help Document.
/// No program could show the user guide at `path`.
Message HelpDocumentNotShown(const std::string& path);

// The placement run.
/// The message of a failed start check (none for HeightmapOverlap, which
/// ends the run on the user's own answer).
Message StartCheckFailed(StartCheck check);
Message NoHeightData(std::int32_t location);
Message HeightmapOverlap();
Message NotEnoughMemory();

// The implant, OTA text and the heightmap.
Message MergeTileGraphics();
Message OverwriteOldFeatures();
Message RemoveUnusedNames();
/// `details`: what was wrong with the map or its file, and where.
Message ImplantFailed(const std::string& details = {});
/// What became of the placed features in an implant that wrote the map.
Message ImplantDone(std::int64_t written, std::int64_t outsideMap, std::int64_t cellTaken);
Message OtaWriteFailed(const std::string& error);
Message HeightmapLoadFailed(const std::string& error);
Message ImplantMapMissing(const std::string& path);

// The feature library.
/// The folder could not be listed; `error` says why.
Message FeatureFolderUnreadable(const std::string& error);
/// Some files of the folder were skipped or define a name twice; `details`
/// lists them, a line each.
Message FeatureFolderProblems(std::int64_t features, std::int64_t files, std::int64_t skipped,
                              std::int64_t duplicates, const std::string& details);
/// The implant's question before it writes: `count` placed features carry
/// names the library does not know, `example` is one of them.
Message ImplantUnknownNames(std::int64_t count, const std::string& example);
/// The tool tip of a feature name the library does not know.
std::string UnknownFeatureNameTip();
/// The title of the folder dialog of "Feature Folder...".
std::string FeatureFolderDialogTitle();

// File dialogs; `folder` is the program's folder.
FileDialogRequest ProfileDialog(bool save, const std::string& folder);
FileDialogRequest ImplantDialog(const std::string& folder);
FileDialogRequest OtaDialog(const std::string& folder);
FileDialogRequest HeightmapDialog(const std::string& folder);

}  // namespace stmk::messages
