#pragma once

#include <QDialog>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace stmk {

class RestrictionEditor;

/// The group restriction dialog (objectName frmRestGroup): edits the
/// restriction between the main window's selected group and its own.
class FrmRestGroup : public QDialog {
  Q_OBJECT

 public:
  FrmRestGroup(ProfileDocument& document, QWidget* owner);

  void lstGroup_Refresh(int Desired_ListIndex);
  void RestGroup_Refresh();
  /// The selection of this dialog's group list (-1 none).
  int CurrentSelection() const;
  void SetEditingEnabled(bool on);

  int PairGroupHigh = -1;
  int PairGroupLow = -1;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ProfileDocument& document_;
  Profile& profile_;
  QListWidget* lstGroup = nullptr;
  RestrictionEditor* rest_ = nullptr;

  /// The stored restriction between the paired groups, as the group with
  /// the higher index holds it; nullptr when no pair is made.
  DistanceRestriction* PairRestriction();
  /// Writes one field into both copies of the pair's restriction.
  void EditPair(int field, std::int32_t value);
  /// After a change of the restriction between groups `high` and `low`:
  /// pairs them (the main window has selected one of them by now) and shows
  /// the stored values.
  void ShowPair(int high, int low);
};

}  // namespace stmk
