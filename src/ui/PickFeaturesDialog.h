#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace stmk {

class ProfileDocument;

/// "Pick...": the features the library and the map's names know, with world,
/// category, footprint and description; the list narrows as the user types
/// into the filter and by world and category, and "Add" adds the chosen
/// names to the group as one undoable step.
class PickFeaturesDialog : public QDialog {
  Q_OBJECT

 public:
  PickFeaturesDialog(ProfileDocument& document, int group, QWidget* parent = nullptr);

  /// The names of the selected rows, in the order shown.
  [[nodiscard]] std::vector<std::string> ChosenNames() const;
  /// The number of rows the filters let through.
  [[nodiscard]] int ShownCount() const;

  QLineEdit* txtPickFilter = nullptr;
  QComboBox* cmbPickWorld = nullptr;
  QComboBox* cmbPickCategory = nullptr;
  QTableView* grdPickFeatures = nullptr;
  QLabel* lblPickCount = nullptr;
  QPushButton* cmdPickAdd = nullptr;
  QPushButton* cmdPickCancel = nullptr;

 private:
  void Fill();
  void ApplyFilter();
  void UpdateButtons() const;
  void Add();

  ProfileDocument& document_;
  int group_;
  QStandardItemModel* model_ = nullptr;
  QSortFilterProxyModel* filter_ = nullptr;
};

}  // namespace stmk
