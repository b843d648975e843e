#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace stmk {

/// The About box: program name and version, a contact line and the icon.
/// Created hidden at start-up; its close box only hides it.
class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* owner);

  QLabel* lblVersion = nullptr;
  QLabel* lblContact = nullptr;
  QLineEdit* txtContact = nullptr;
  QLabel* picIcon = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
};

}  // namespace stmk
