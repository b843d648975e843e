#pragma once

#include <QDialog>
#include <functional>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"

namespace stmk {

class RangeDialogBody;

/// The "Height" restriction dialog (objectName frmRestHeight): a modeless tool
/// window owned by the main window, created hidden at start-up and hidden,
/// never destroyed, by its close box.
class FrmRestHeight : public QDialog {
  Q_OBJECT

 public:
  /// `mainGroupSelection` answers the main window's group selection (-1 none).
  FrmRestHeight(ProfileDocument& document, std::function<int()> mainGroupSelection, QWidget* owner);

  void lstHeight_Refresh(int Desired_ListIndex);
  void Height_Refresh();
  void RestHeight_Refresh();
  /// This dialog's share of the main window's editing lock.
  void SetEditingEnabled(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<int()> mainGroupSelection_;
  RangeDialogBody* body_;  ///< owned by this dialog as a child object
};

}  // namespace stmk
