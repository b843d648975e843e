#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Profile.h"
#include "model/Random.h"
#include "ui/ProfileDocument.h"
#include "ui/Prompts.h"
#include "ui/RunController.h"

class QAction;
class QMenu;
class QTabWidget;

namespace stmk {

class AreaTab;
class FeaturesTab;
class FrmRestGroup;
class FrmRestLocation;
class FrmRestRange;
class MapViewWindow;
class PlacementTab;
class QtHost;
class RunController;
class frmAbout;

/// The main window, a frame: owns the profile document (the one profile, the
/// run state and the edit history), holds the menus, the three tabs
/// ("Features", "Area", "Placement", each a room of its own in ui/tabs/) and
/// the registry of the other windows, and runs the file and map actions
/// (MainWindowActions.cpp) and the run (RunController). The tabs and the
/// dialogs edit through the document and refresh themselves from its
/// signals.
class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// `random` is the program's generator, seeded once at start-up. `prompts`
  /// answers message boxes and file dialogs (the real Qt ones when null).
  explicit frmMain(Random& random, std::unique_ptr<Prompts> prompts = nullptr);
  ~frmMain() override;

  /// After the profile was written in place: every window shows all of it
  /// again (through the document), with no group selected.
  void RefreshMainWindow();
  void UpdateWindowTitle();
  /// The editing lock, held by the document; every window follows it.
  void SetEditingEnabled(bool on);

  // File and map actions (MainWindowActions.cpp): the dialogs, questions
  // and messages around the core's typed operations.
  void mnuFileOpen_Click();
  /// The program's arguments (without its own name): one profile, opened as
  /// File > Open opens it once chosen and confirmed, with the same messages;
  /// anything else (more than one argument, an option, a folder) is refused
  /// with a message that says why. The window stays as it is after any
  /// message.
  void OpenProgramArguments(const QStringList& arguments);
  /// File > Save (inPlace) / Save As... / the close prompt (endAfter), with
  /// the dialog, the overwrite question and the failure message.
  bool SaveProfileFile(bool inPlace, bool endAfter);
  void cmdHeightmapLoad_Click();
  void cmdHeightmapUnload_Click();
  void cmdMappedExportTNT_Click();
  void cmdMappedExportTXT_Click();
  void cmdMappedEmpty_Click();
  // The feature library (FeatureFolderActions.cpp).
  /// "Feature Folder...": the folder dialog, starting in the folder proposed.
  void cmdFeatureFolder_Click();
  /// Reads the library under `folder` for every window; a folder that cannot
  /// be read is a message and keeps the library as it was (false), damaged
  /// files and names defined twice are named in a message.
  bool UseFeatureFolder(const std::string& folder);
  /// Before an implant into `mapPath`: true when every placed feature's name
  /// is known (or no library is chosen), or the user answers Yes.
  bool ImplantUnknownNamesAccepted(const std::string& mapPath);

  // The window's side of the run and of File > New / Open.
  void AppendProgress(std::string_view text) { run_->AppendProgress(text); }
  void ProfileWasReset();
  /// Ends the program at once: every window closes, a run stops at its next
  /// poll, no further question is asked.
  void EndProgram();

  ProfileDocument& document() { return *document_; }
  Profile& profile() { return document_->profile(); }
  RunState runState() const { return runState_; }
  QtHost& host() { return run_->host(); }
  RunController& run() { return *run_; }
  Prompts& prompts() { return *prompts_; }
  /// What opens the user guide: the desktop's program for HTML unless a
  /// test puts another in; false when nothing could show it.
  void UseDocumentOpener(std::function<bool(const QUrl&)> open) { openDocument_ = std::move(open); }
  Random& random() { return random_; }
  /// The progress log as entries joined with CR LF.
  const std::string& ProgressText() const { return run_->ProgressText(); }
  bool ProgramEnded() const { return ending_; }
  /// G and F: the selections of lstGroup and lstFeature (-1 none).
  int SelectedGroup() const;
  int SelectedFeature() const;

  // The three tabs (rooms of their own) and the menus.
  QTabWidget* tabMain = nullptr;
  FeaturesTab* tabFeatures = nullptr;
  AreaTab* tabArea = nullptr;
  PlacementTab* tabPlacement = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuFileNew = nullptr;
  QAction* mnuFileOpen = nullptr;
  QAction* mnuFileSave = nullptr;
  QAction* mnuFileSaveAs = nullptr;
  QAction* mnuFileExit = nullptr;
  QMenu* mnuEdit = nullptr;
  QAction* mnuEditUndo = nullptr;
  QAction* mnuEditRedo = nullptr;
  QMenu* mnuView = nullptr;
  QAction* mnuViewMapView = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpDocument = nullptr;
  QAction* mnuHelpAbout = nullptr;

  FrmRestRange* frmRestHeight = nullptr;
  FrmRestRange* frmRestSlope = nullptr;
  FrmRestGroup* frmRestGroup = nullptr;
  FrmRestLocation* frmRestLocation = nullptr;
  frmAbout* frmAboutBox = nullptr;
  MapViewWindow* frmMapView = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void ConnectHandlers();
  void ConnectDocument();
  /// New, Open, a heightmap change, or the profile written in place.
  void ShowWholeProfile();
  void ApplyEditingLock(bool locked);
  void UpdateEditActions();

  void mnuFileNew_Click();
  /// Reads the chosen profile into the document, or shows why not.
  void OpenProfileFile(const ChosenFile& chosen);
  void mnuHelpDocument_Click();
  static void ShowModeless(QWidget* window);

  Random& random_;
  ProfileDocument* document_;  ///< child object of this window
  RunState& runState_;         ///< the document's run state
  std::unique_ptr<Prompts> prompts_;
  RunController* run_;  ///< child object: Start, Pause, Resume, Stop, seed, log
  bool ending_ = false;
  std::vector<QAction*> fileActions_;
  std::function<bool(const QUrl&)> openDocument_;
};

}  // namespace stmk
