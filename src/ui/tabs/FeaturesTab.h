#pragma once

#include <QWidget>
#include <array>

#include "model/FieldRef.h"
#include "model/RestrictionKinds.h"

class QCheckBox;
class QComboBox;
class QCompleter;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stmk {

class PickFeaturesDialog;
class ProfileDocument;

/// The main window's "Features" tab: the group list with its name box, and
/// the selected group's feature names, density, restriction buttons and
/// map-edge restriction. It edits through the document and shows what the
/// document announces; the main window opens the restriction dialogs from
/// its four buttons.
class FeaturesTab : public QWidget {
  Q_OBJECT

 public:
  explicit FeaturesTab(ProfileDocument& document, QWidget* parent = nullptr);

  /// G and F: the selections of lstGroup and lstFeature (-1 none).
  [[nodiscard]] int SelectedGroup() const;
  [[nodiscard]] int SelectedFeature() const;
  /// The Pick dialog while it is open, else null.
  [[nodiscard]] PickFeaturesDialog* PickDialog() const { return pickDialog_; }

  // Controls, named as the window knows them.
  QListWidget* lstGroup = nullptr;
  QLineEdit* txtGroupAdd = nullptr;
  QGroupBox* fraGroup = nullptr;
  QGroupBox* fraFeature = nullptr;
  QListWidget* lstFeature = nullptr;
  QLineEdit* txtFeatureAdd = nullptr;
  /// Opens the Pick dialog for the selected group.
  QPushButton* cmdFeaturePick = nullptr;
  /// Chooses the feature library's folder (the main window runs it).
  QPushButton* cmdFeatureFolder = nullptr;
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void ConnectHandlers();
  void ConnectDocument();

  // Refresh procedures: rebuild controls from the profile.
  void RefreshGroupList(int select);
  void ShowSelectedGroup();
  void RefreshFeatureList(int select);
  void ShowDensity();
  /// Selects group `group` in lstGroup as a click on it does.
  void ShowGroup(int group);
  /// The edit controls of the selected group that do not show its stored
  /// values any more; a box whose text reads as the stored value is left as
  /// the user typed it.
  void ShowGroupFields();

  // Slots of the document's signals.
  void GroupChanged(int group);
  void FeatureNamesChanged(int group, int select);
  void RestrictionChanged(RestrictionKind kind, int group, int entry);
  void ApplyEditingLock(bool locked);
  /// The library or the map's names changed: completion and marks follow.
  void FeatureLibraryChanged();
  void cmdFeaturePick_Click();
  void ClosePickDialog();

  /// A control of the "Map Edge Restriction" frame and the field it shows.
  struct EdgeControl {
    QWidget* Control;
    GroupField Field;
  };
  /// The controls in the order they are filled.
  [[nodiscard]] std::array<EdgeControl, 4> EdgeControls() const;

  bool GroupListKey(int key);
  bool FeatureListKey(int key);
  bool GroupNameKey(int key);
  bool FeatureNameKey(int key);

  void lstGroup_Click();
  void lstFeature_Click();
  void txtDensity_Change();
  void txtRestEdgeDistMin_LostFocus();

  ProfileDocument& document_;
  /// The profile as the windows show it: a run's own copy while it is under way.
  [[nodiscard]] const Profile& profile() const;
  int densityShownType_ = -1;  ///< the density type txtDensity was last filled for
  QCompleter* featureCompleter_ = nullptr;
  PickFeaturesDialog* pickDialog_ = nullptr;
};

}  // namespace stmk
