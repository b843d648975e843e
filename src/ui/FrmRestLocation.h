#pragma once

#include <QDialog>
#include <functional>

#include "model/Profile.h"

namespace stmk {

/// The "Location" restriction dialog (objectName frmRestLocation): a modeless tool
/// window owned by the main window, created hidden at start-up and hidden,
/// never destroyed, by its close box.
class FrmRestLocation : public QDialog {
  Q_OBJECT

 public:
  /// `mainGroupSelection` answers the main window's group selection (-1 none).
  FrmRestLocation(Profile& profile, std::function<int()> mainGroupSelection, QWidget* owner);

  void lstLocation_Refresh(int Desired_ListIndex);
  void Location_Refresh();
  void RestLocation_Refresh();
  /// This dialog's share of the main window's editing lock.
  void SetEditingEnabled(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Profile& profile_;
  std::function<int()> mainGroupSelection_;
};

}  // namespace stmk
