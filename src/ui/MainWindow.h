#pragma once

#include <QMainWindow>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Profile.h"
#include "model/Random.h"
#include "ui/ProfileDocument.h"
#include "ui/Prompts.h"
#include "ui/RunController.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace stmk {

class FrmRestGroup;
class FrmRestLocation;
class FrmRestRange;
class HeightmapPicture;
class MapViewWindow;
class QtHost;
class RunController;
class frmAbout;

/// The main window: owns the profile document (the one profile, the run
/// state and the edit history), shows the profile on three tabs ("Features",
/// "Area", "Placement"), drives runs, exports, the heightmap and the profile
/// file. Its handlers edit the profile through the document only; it and the
/// four restriction dialogs refresh themselves from the document's signals.
class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  /// `random` is the program's generator, seeded once at start-up. `prompts`
  /// answers message boxes and file dialogs (the real Qt ones when null).
  explicit frmMain(Random& random, std::unique_ptr<Prompts> prompts = nullptr);
  ~frmMain() override;

  // Refresh procedures: rebuild controls from the profile.
  /// After the profile was written in place: every window shows all of it
  /// again (through the document), with no group selected.
  void RefreshMainWindow();
  void UpdateWindowTitle();
  void RefreshGroupList(int select);
  void ShowSelectedGroup();
  void RefreshFeatureList(int select);
  void ShowDensity();
  void UpdateExportButtons();
  /// The editing lock, held by the document; every window follows it.
  void SetEditingEnabled(bool on);

  // The heightmap frame.
  void UpdateUnloadButton() const;
  void DrawHeightmapPreview();
  void PlaceAreaRectangle();

  // File and map actions (MainWindowActions.cpp): the dialogs, questions
  // and messages around the core's typed operations.
  void mnuFileOpen_Click();
  /// File > Save (inPlace) / Save As... / the close prompt (endAfter), with
  /// the dialog, the overwrite question and the failure message.
  bool SaveProfileFile(bool inPlace, bool endAfter);
  void cmdHeightmapLoad_Click();
  void cmdHeightmapUnload_Click();
  void cmdMappedExportTNT_Click();
  void cmdMappedExportTXT_Click();
  void cmdMappedEmpty_Click();

  // The window's side of the run and of File > New / Open.
  void AppendProgress(std::string_view text) { run_->AppendProgress(text); }
  void ProfileWasReset();
  /// Ends the program at once: every window closes, a run stops at its next
  /// poll, no further question is asked.
  void EndProgram();

  ProfileDocument& document() { return *document_; }
  Profile& profile() { return profile_; }
  RunState runState() const { return runState_; }
  QtHost& host() { return run_->host(); }
  RunController& run() { return *run_; }
  Prompts& prompts() { return *prompts_; }
  Random& random() { return random_; }
  /// The progress log as entries joined with CR LF.
  const std::string& ProgressText() const { return run_->ProgressText(); }
  bool ProgramEnded() const { return ending_; }
  /// G and F: the selections of lstGroup and lstFeature (-1 none).
  int SelectedGroup() const;
  int SelectedFeature() const;

  // Controls, named as the window knows them.
  QTabWidget* tabMain = nullptr;
  QGroupBox* fraGroup = nullptr;
  QListWidget* lstGroup = nullptr;
  QLineEdit* txtGroupAdd = nullptr;
  QGroupBox* fraFeature = nullptr;
  QListWidget* lstFeature = nullptr;
  QLineEdit* txtFeatureAdd = nullptr;
  QComboBox* cmbDensityType = nullptr;
  QLineEdit* txtDensity = nullptr;
  QGroupBox* fraRestrictions = nullptr;
  QPushButton* cmdRestHeight = nullptr;
  QPushButton* cmdRestSlope = nullptr;
  QPushButton* cmdRestGroup = nullptr;
  QPushButton* cmdRestLocation = nullptr;
  QGroupBox* fraRestEdge = nullptr;
  QCheckBox* chkRestEdgeUseDistMin = nullptr;
  QLabel* lblRestEdgeDistMin = nullptr;
  QLineEdit* txtRestEdgeDistMin = nullptr;
  QLabel* lblRestEdgeDistMinFadeInset = nullptr;
  QLineEdit* txtRestEdgeDistMinFadeInset = nullptr;
  QLabel* lblRestEdgeDistMinFadeGrad = nullptr;
  QComboBox* cmbRestEdgeDistMinFadeGrad = nullptr;

  QGroupBox* fraArea = nullptr;
  QLabel* lblHeight = nullptr;
  QLineEdit* txtHeight = nullptr;
  QLabel* lblWidth = nullptr;
  QLineEdit* txtWidth = nullptr;
  QLabel* lblOffsetHeight = nullptr;
  QLineEdit* txtOffsetHeight = nullptr;
  QLabel* lblOffsetWidth = nullptr;
  QLineEdit* txtOffsetWidth = nullptr;
  QGroupBox* fraHeightmap = nullptr;
  QPushButton* cmdHeightmapLoad = nullptr;
  QPushButton* cmdHeightmapUnload = nullptr;
  QCheckBox* chkUseHeightmap = nullptr;
  HeightmapPicture* picHeightmap = nullptr;
  QLabel* lblHeightmapMouse = nullptr;
  QLabel* lblHeightmapMouseHeight = nullptr;
  QPushButton* cmdMapView = nullptr;

  QGroupBox* fraProgress = nullptr;
  QPlainTextEdit* txtProgress = nullptr;
  QPushButton* cmdPlacementStart = nullptr;
  QPushButton* cmdPlacementStop = nullptr;
  QLabel* lblSeed = nullptr;
  QLineEdit* txtSeed = nullptr;
  QCheckBox* chkKeepSeed = nullptr;
  QGroupBox* fraMapped = nullptr;
  QPushButton* cmdMappedExportTNT = nullptr;
  QPushButton* cmdMappedExportTXT = nullptr;
  QPushButton* cmdMappedEmpty = nullptr;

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
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFeaturesTab(QWidget* page);
  void BuildAreaTab(QWidget* page);
  void BuildPlacementTab(QWidget* page);
  void BuildMenus();
  void ConnectHandlers();
  void ConnectDocument();
  // Slots of the document's signals.
  void GroupListChanged(int select, bool indicesKept);
  void GroupChanged(int group);
  void FeatureNamesChanged(int group, int select);
  void RestrictionChanged(RestrictionKind kind, int group, int entry);
  void ShowArea();
  /// New, Open, a heightmap change, or the profile written in place.
  void ShowWholeProfile();
  void ApplyEditingLock(bool locked);

  /// A control of the area tab or of the "Map Edge Restriction" frame and
  /// the field it shows.
  struct AreaControl {
    QWidget* Control;
    AreaField Field;
  };
  struct EdgeControl {
    QWidget* Control;
    GroupField Field;
  };
  /// The controls in the order they are filled.
  std::array<AreaControl, 5> AreaControls() const;
  std::array<EdgeControl, 4> EdgeControls() const;
  /// Selects group `group` in lstGroup as a click on it does.
  void ShowGroup(int group);
  /// The edit controls of the selected group that do not show its stored
  /// values any more; a box whose text reads as the stored value is left as
  /// the user typed it.
  void ShowGroupFields();
  void UpdateEditActions();

  bool GroupListKey(int key);
  bool FeatureListKey(int key);
  bool GroupNameKey(int key);
  bool FeatureNameKey(int key);

  void lstGroup_Click();
  void lstFeature_Click() const;
  void txtDensity_Change();
  void txtRestEdgeDistMin_LostFocus();
  void HeightmapMouseMoved(long long colour) const;

  void mnuFileNew_Click();
  static void mnuHelpDocument_Click();
  static void ShowModeless(QWidget* window);

  Random& random_;
  ProfileDocument* document_;  ///< child object of this window
  Profile& profile_;           ///< the document's profile
  RunState& runState_;         ///< the document's run state
  int densityShownType_ = -1;  ///< the density type txtDensity was last filled for
  std::unique_ptr<Prompts> prompts_;
  RunController* run_;  ///< child object: Start, Pause, Resume, Stop, seed, log
  bool ending_ = false;
  std::vector<QAction*> fileActions_;
};

}  // namespace stmk
