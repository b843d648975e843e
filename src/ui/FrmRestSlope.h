#pragma once

#include <QDialog>
#include <functional>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"

namespace stmk {

class RangeDialogBody;

/// The "Slope" restriction dialog (objectName frmRestSlope): a modeless tool
/// window owned by the main window, created hidden at start-up and hidden,
/// never destroyed, by its close box.
class FrmRestSlope : public QDialog {
  Q_OBJECT

 public:
  /// `mainGroupSelection` answers the main window's group selection (-1 none).
  FrmRestSlope(ProfileDocument& document, std::function<int()> mainGroupSelection, QWidget* owner);

  void lstSlope_Refresh(int Desired_ListIndex);
  void Slope_Refresh();
  void RestSlope_Refresh();
  /// This dialog's share of the main window's editing lock.
  void SetEditingEnabled(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<int()> mainGroupSelection_;
  RangeDialogBody* body_;  ///< owned by this dialog as a child object
};

}  // namespace stmk
