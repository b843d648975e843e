#pragma once

#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace stmk {

class ProfileDocument;

/// The main window's "Placement" tab: the progress log, the seed row, Start
/// and Stop (driven by the run controller), and the frame of the placed
/// features' exports (run by the main window).
class PlacementTab : public QWidget {
  Q_OBJECT

 public:
  explicit PlacementTab(ProfileDocument& document, QWidget* parent = nullptr);

  /// The export buttons follow whether any feature is placed.
  void UpdateExportButtons();

  // Controls, named as the window knows them.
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

 private:
  void Build();
  void ApplyEditingLock(bool locked);

  ProfileDocument& document_;
};

}  // namespace stmk
