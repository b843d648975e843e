/*
 * Builds every message box, question and file-dialog request the main window shows, as plain
 * values that the window hands to its Prompts to display. Each message goes through Box, which
 * fills in the text, icon, buttons and title. A few callers then set Details (text shown apart
 * from the main sentence) or Default (the answer Return gives) on the value before returning it.
 * The dialog builders only fill a FileDialogRequest: the filter, default extension, starting
 * folder and, where one is proposed, a file name.
 */
#include "ui/Messages.h"

namespace stmk::messages {

namespace {

// The default title for Box; only ClearAllData and ReplaceAllEntries use kProgramTitle instead.
constexpr const char* kTitle = "STMK";
constexpr const char* kProgramTitle = "Strewmark";

// Buttons default to Ok and the title to kTitle. The two trailing members start empty, so a caller
// that needs Details or Default sets them on the returned value.
Message Box(std::string text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok,
            const char* title = kTitle) {
  return Message{std::move(text), title, icon, buttons, {}, {}};
}

}  // namespace

Message ClearAllData() {
  return Box("Are you sure you want to clear all data from STMK?", MessageIcon::Question,
             MessageButtons::YesNo, kProgramTitle);
}

Message ReplaceAllEntries() {
  return Box("Are you sure you want to replace all entries with the selected file?",
             MessageIcon::Question, MessageButtons::YesNo, kProgramTitle);
}

Message SaveBeforeClosing() {
  return Box("Save feature profile before closing Strewmark?", MessageIcon::Question,
             MessageButtons::YesNoCancel);
}

// OkCancel, not YesNo: the save and export actions go on only when the answer equals
// MessageAnswer::Ok, so Cancel or closing the box keeps the existing file.
Message OverwriteFile() {
  return Box("A file with that name already exists. Overwrite?", MessageIcon::Question,
             MessageButtons::OkCancel);
}

Message ProfileLoadError(const std::string& details) {
  Message box = Box("There was an error loading the file! Oh, no!", MessageIcon::Warning);
  // The reader's error text goes into Details rather than the main sentence, so the warning reads
  // the same for every failure.
  box.Details = details;
  return box;
}

// Only shown when there is more than one argument, so the plural always fits; two arguments give
// "...it was given 2 arguments, so it starts with an empty profile."
Message ArgumentsTooMany(int count) {
  return Box("Strewmark opens one profile at a time, given as its only argument; it was given " +
                 std::to_string(count) + " arguments, so it starts with an empty profile.",
             MessageIcon::Warning);
}

Message ArgumentUnknownOption(const std::string& option) {
  return Box("Strewmark has no option \"" + option +
                 "\"; its only argument is a profile to open. It starts with an empty profile.",
             MessageIcon::Warning);
}

Message ArgumentIsFolder(const std::string& path) {
  return Box(
      "Strewmark opens a profile file, not a folder; it starts with an empty profile.\n" + path,
      MessageIcon::Warning);
}

Message ProfileLaterVersion(const std::string& details) {
  Message box =
      Box("The selected file cannot be loaded. It was either created by a later version of STMK or "
          "is not a valid STMK file.",
          MessageIcon::Information);
  box.Details = details;
  return box;
}

// The file's own version number is put into the text. When opening, this box is followed by
// ProfileLoadError with the reader's details.
Message ProfileUnsupportedVersion(std::int32_t version) {
  return Box("The file was created using STMK version " + std::to_string(version) +
                 ", which I haven't bothered to support in this version :), sorry! Open and save "
                 "the file using STMK version 4 to update it, then try again... or complain to "
                 "me until I fix it!",
             MessageIcon::Information);
}

Message ProfileVersion4() {
  return Box(
      "The placement method used by this file may not be fully supported by this version of "
      "STMK.",
      MessageIcon::Information);
}

Message ProfileSaveFailed(const std::string& error) {
  return Box("The profile could not be saved: " + error, MessageIcon::Error);
}

Message HelpDocumentNotShown(const std::string& path) {
  return Box("No program to show the user guide was found. The guide is the file\n" + path,
             MessageIcon::Information);
}

// Passed and HeightmapOverlap fall through to an empty Message. HeightmapOverlap has its own
// Yes/No question below, and Passed has nothing to report.
Message StartCheckFailed(StartCheck check) {
  switch (check) {
    case StartCheck::AreaTooLarge:
      return Box(
          "The combined area and offset are too large. If you SERIOUSLY have a use for such "
          "large values, contact me and I will include support for them.",
          MessageIcon::Warning);
    case StartCheck::NoTiles:
      return Box("The placement area contains zero tiles!", MessageIcon::Warning);
    case StartCheck::NoFeatures:
      return Box("You have not set up STMK to place any features!", MessageIcon::Warning);
    case StartCheck::Passed:
    case StartCheck::HeightmapOverlap:
      break;
  }
  return {};
}

Message NoHeightData(std::int32_t location) {
  return Box("There is no height data for location #" + std::to_string(location) +
                 ". Adjust height has been turned off.",
             MessageIcon::None);
}

// A Yes/No question rather than a warning, because the placement can still go on without the
// heightmap.
Message HeightmapOverlap() {
  return Box(
      "The placement area overlaps the size of the Heightmap. If you continue the Heightmap "
      "will be ignored. Continue with feature placement?",
      MessageIcon::Question, MessageButtons::YesNo);
}

Message NotEnoughMemory() {
  return Box("There is not enough memory for a placement area this large.", MessageIcon::Error);
}

Message MergeTileGraphics() {
  return Box("Do you want to try to optimize the map graphics further?", MessageIcon::Question,
             MessageButtons::YesNo);
}

Message OverwriteOldFeatures() {
  // Without Default, Return would pick whatever the box's own default is; here it is set to No
  // explicitly.
  Message box = Box("If they conflict, do you want new features/voids to overwrite old ones?",
                    MessageIcon::Question, MessageButtons::YesNo);
  // Return keeps the map's own features, as the command line does unasked.
  box.Default = MessageAnswer::No;
  return box;
}

Message RemoveUnusedNames() {
  return Box("Do you want to check for and remove excess feature names?", MessageIcon::Question,
             MessageButtons::YesNo);
}

Message ImplantFailed(const std::string& details) {
  Message box = Box("There was an error modifying the selected file! Oh, no!", MessageIcon::Error);
  box.Details = details;
  return box;
}

// Each count goes on its own line. For example, written 12, outsideMap 3 and cellTaken 0 give
// "Features written: 12", "Skipped outside the map: 3" and "Skipped on cells that held a feature:
// 0".
Message ImplantDone(std::int64_t written, std::int64_t outsideMap, std::int64_t cellTaken) {
  return Box("The map was written.\nFeatures written: " + std::to_string(written) +
                 "\nSkipped outside the map: " + std::to_string(outsideMap) +
                 "\nSkipped on cells that held a feature: " + std::to_string(cellTaken),
             MessageIcon::Information);
}

Message OtaWriteFailed(const std::string& error) {
  return Box("The OTA text file could not be written.\n" + error, MessageIcon::Error);
}

Message HeightmapLoadFailed(const std::string& error) {
  // The reason is a sentence of its own on the second line.
  std::string reason = error;
  // Only an ASCII lowercase first byte is raised, so "file too short" becomes "File too short". An
  // empty error stays empty, and a first byte outside a to z is left as it is.
  if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') {
    reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  }
  return Box("The heightmap could not be loaded from the selected file.\n" + reason,
             MessageIcon::Error);
}

Message ImplantMapMissing(const std::string& path) {
  return Box("The selected map does not exist; nothing was changed.\n" + path, MessageIcon::Error);
}

Message FeatureFolderUnreadable(const std::string& error) {
  return Box("The feature folder could not be read.\n" + error, MessageIcon::Error);
}

Message FeatureFolderProblems(std::int64_t features, std::int64_t files, std::int64_t skipped,
                              std::int64_t duplicates, const std::string& details) {
  // Singular or plural is chosen per count. For example, features 1 and files 3 give "1 feature
  // read from 3 files."; the skipped and duplicate sentences are added only when their count is
  // above zero.
  std::string text = std::to_string(features) + (features == 1 ? " feature" : " features") +
                     " read from " + std::to_string(files) + (files == 1 ? " file" : " files") +
                     ".";
  if (skipped > 0) {
    text += " " + std::to_string(skipped) + (skipped == 1 ? " file was" : " files were") +
            " skipped as damaged.";
  }
  if (duplicates > 0) {
    text += " " + std::to_string(duplicates) + (duplicates == 1 ? " name is" : " names are") +
            " defined more than once; the first definition is used.";
  }
  Message message = Box(text, MessageIcon::Information);
  message.Details = details;
  return message;
}

Message ImplantUnknownNames(std::int64_t count, const std::string& example) {
  // The count picks the singular or plural wording. The example is the first placed feature whose
  // name is unknown, quoted as it was found.
  return Box(std::to_string(count) +
                 (count == 1 ? " placed feature carries a name" : " placed features carry names") +
                 " that neither the feature folder nor the map knows (such as '" + example +
                 "'). The game shows nothing where they stand. Implant them anyway?",
             MessageIcon::Warning, MessageButtons::YesNo);
}

std::string UnknownFeatureNameTip() {
  return "Neither the feature folder nor the map's names hold this name: the implant would write "
         "it into the map, and the game would show nothing there.";
}

std::string FeatureFolderDialogTitle() { return "Feature Folder"; }

// `save` chooses between a Save and an Open dialog. For saving, SaveProfileFile adds the proposed
// FileName afterwards (the title, or "Untitled").
FileDialogRequest ProfileDialog(bool save, const std::string& folder) {
  FileDialogRequest request;
  request.Save = save;
  request.DefaultExtension = "stmk";
  request.Filter = "Strewmark Profiles (*.stmk)|*.stmk";
  request.InitialFolder = folder;
  return request;
}

FileDialogRequest ImplantDialog(const std::string& folder) {
  // An Open dialog: the implant changes a map that exists. It starts where
  // the last map of this session was chosen (the heightmap's), else in
  // `folder`.
  FileDialogRequest request;
  request.Save = false;
  request.SessionFolder = true;
  request.DefaultExtension = "tnt";
  request.Filter = "TNT Files (*.tnt)|*.tnt|All Files (*.*)|*.*";
  request.InitialFolder = folder;
  return request;
}

// Unlike the other dialogs, this one proposes a file name, "Features", with the txt extension.
FileDialogRequest OtaDialog(const std::string& folder) {
  FileDialogRequest request;
  request.Save = true;
  request.DefaultExtension = "txt";
  request.Filter = "Text Documents (*.txt)|*.txt";
  request.InitialFolder = folder;
  request.FileName = "Features";
  return request;
}

// Unlike ImplantDialog, the filter offers only TNT files, with no All Files entry.
FileDialogRequest HeightmapDialog(const std::string& folder) {
  FileDialogRequest request;
  request.Save = false;
  request.DefaultExtension = "tnt";
  request.Filter = "TNT Files (*.tnt)|*.tnt";
  request.InitialFolder = folder;
  return request;
}

}  // namespace stmk::messages
