#pragma once

#include <QDialog>
#include <array>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace stmk {

class RestrictionEditor;

/// The "Location" restriction dialog (objectName frmRestLocation): a modeless tool
/// window owned by the main window, created hidden at start-up and hidden,
/// never destroyed, by its close box.
class FrmRestLocation : public QDialog {
  Q_OBJECT

 public:
  FrmRestLocation(ProfileDocument& document, QWidget* owner);

  void lstLocation_Refresh(int Desired_ListIndex);
  void Location_Refresh();
  void RestLocation_Refresh();
  /// This dialog's share of the document's editing lock.
  void SetEditingEnabled(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ProfileDocument& document_;
  Profile& profile_;
  QListWidget* lstLocation = nullptr;
  QPushButton* cmdLocationNew = nullptr;
  QLineEdit* txtY = nullptr;
  QLineEdit* txtX = nullptr;
  QCheckBox* chkAdjustHeight = nullptr;
  RestrictionEditor* rest_ = nullptr;

  /// A control of the "Edit Location" frame and the field it shows.
  struct EditControl {
    QWidget* Control;
    LocationField Field;
  };
  /// The frame's controls in the order they are filled.
  std::array<EditControl, 3> EditControls() const;

  void CreateNew();
  void DeleteSelected();
  /// Stores an edit of the selected location; the document's signal shows it.
  void EditLocation(LocationField field, std::int32_t value, bool typing);
  DistanceRestriction* SelectedRestriction();
  /// After a change of entry `entry` of `group`'s location restrictions.
  void ShowRestriction(int group, int entry);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace stmk
