#pragma once

#include <array>

#include "model/FieldRef.h"
#include "ui/RestrictionDialog.h"

class QCheckBox;
class QLineEdit;
class QWidget;

namespace stmk {

/// The "Location" restriction dialog (objectName frmRestLocation): the
/// location list with "Create New", the location's edit frame and the
/// "Selected Group Restriction" frame.
class FrmRestLocation : public RestrictionDialog {
  Q_OBJECT

 public:
  FrmRestLocation(ProfileDocument& document, QWidget* owner);

  void lstLocation_Refresh(int Desired_ListIndex);
  void Location_Refresh();
  void RestLocation_Refresh() { Rest_Refresh(); }

 private:
  QLineEdit* txtY = nullptr;
  QLineEdit* txtX = nullptr;
  QCheckBox* chkAdjustHeight = nullptr;

  /// A control of the "Edit Location" frame and the field it shows.
  struct EditControl {
    QWidget* Control;
    LocationField Field;
  };
  /// The frame's controls in the order they are filled.
  std::array<EditControl, 3> EditControls() const;

  void SelectionShown() override;
  void CreateNew() override;
  void DeleteSelected() override;
  /// Stores an edit of the selected location; the document's signal shows it.
  void EditLocation(LocationField field, std::int32_t value, bool typing);
};

}  // namespace stmk
