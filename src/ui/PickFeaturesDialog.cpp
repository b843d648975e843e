/*
 * Builds a dialog that lists library features, then the map names the library lacks, in a
 * read-only table sorted and filtered through a proxy. Fill loads the rows once and collects the
 * worlds and categories for the two combo boxes. ApplyFilter hands the filter text and the chosen
 * world and category to the proxy, then refreshes the count and the Add button. ChosenNames reads
 * the selected rows through the proxy, so only rows the filters show count, and Add passes those
 * names to the document in one call and closes the dialog.
 */
#include "ui/PickFeaturesDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <set>

#include "mapfiles/FeatureLibrary.h"
#include "ui/ProfileDocument.h"

namespace stmk {

namespace {

// Column order of the source model; ColCount is the number of columns, not a column.
enum Column { ColName, ColWorld, ColCategory, ColFootprint, ColDescription, ColCount };

const QString kAllWorlds = QStringLiteral("All worlds");
const QString kAllCategories = QStringLiteral("All categories");

/// Lets a row through when its name or description holds the typed text
/// (any case) and its world and category are the chosen ones.
class PickFilter : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  // invalidateFilter makes the proxy run filterAcceptsRow again over every source row with the new
  // values.
  void Set(QString text, QString world, QString category) {
    text_ = std::move(text);
    world_ = std::move(world);
    category_ = std::move(category);
    invalidateFilter();
  }

 protected:
  [[nodiscard]] bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const QAbstractItemModel* m = sourceModel();
    const auto cell = [&](int column) { return m->index(row, column, parent).data().toString(); };
    // A null world or category lets everything through; rows added for map names have an empty
    // world and category, so they drop out as soon as a specific world or category is chosen.
    if (!world_.isNull() && cell(ColWorld) != world_) return false;
    if (!category_.isNull() && cell(ColCategory) != category_) return false;
    return text_.isEmpty() || cell(ColName).contains(text_, Qt::CaseInsensitive) ||
           cell(ColDescription).contains(text_, Qt::CaseInsensitive);
  }

 private:
  QString text_;
  QString world_;     // null: every world
  QString category_;  // null: every category
};

// Every cell is read-only, so double-clicking a row never opens an editor in the table.
QStandardItem* Cell(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  return item;
}

}  // namespace

PickFeaturesDialog::PickFeaturesDialog(ProfileDocument& document, int group, QWidget* parent)
    : QDialog(parent), document_(document), group_(group) {
  setObjectName("frmPickFeatures");
  const auto& groups = document.profile().Groups;
  // An out-of-range group gives an empty name, so the title reads "Pick Features for ''".
  const QString groupName =
      group >= 0 && group < static_cast<int>(groups.size())
          ? QString::fromStdString(groups[static_cast<std::size_t>(group)].Name)
          : QString();
  setWindowTitle(QStringLiteral("Pick Features for '%1'").arg(groupName));
  setSizeGripEnabled(true);

  txtPickFilter = new QLineEdit(this);
  txtPickFilter->setObjectName("txtPickFilter");
  txtPickFilter->setPlaceholderText("filter by name or description");
  txtPickFilter->setClearButtonEnabled(true);
  cmbPickWorld = new QComboBox(this);
  cmbPickWorld->setObjectName("cmbPickWorld");
  cmbPickCategory = new QComboBox(this);
  cmbPickCategory->setObjectName("cmbPickCategory");

  model_ = new QStandardItemModel(0, ColCount, this);
  model_->setHorizontalHeaderLabels({"Name", "World", "Category", "Footprint", "Description"});
  filter_ = new PickFilter(this);
  filter_->setSourceModel(model_);
  grdPickFeatures = new QTableView(this);
  grdPickFeatures->setObjectName("grdPickFeatures");
  // The view shows the proxy, so sorting and the selection work on proxy rows, not model rows.
  grdPickFeatures->setModel(filter_);
  grdPickFeatures->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPickFeatures->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdPickFeatures->setSortingEnabled(true);
  grdPickFeatures->sortByColumn(ColName, Qt::AscendingOrder);
  grdPickFeatures->verticalHeader()->hide();
  grdPickFeatures->horizontalHeader()->setStretchLastSection(true);
  grdPickFeatures->setWordWrap(false);

  lblPickCount = new QLabel(this);
  lblPickCount->setObjectName("lblPickCount");
  auto* buttons = new QDialogButtonBox(this);
  cmdPickAdd = buttons->addButton("Add", QDialogButtonBox::AcceptRole);
  cmdPickAdd->setObjectName("cmdPickAdd");
  cmdPickCancel = buttons->addButton(QDialogButtonBox::Cancel);
  cmdPickCancel->setObjectName("cmdPickCancel");

  auto* filters = new QHBoxLayout;
  filters->addWidget(txtPickFilter, 1);
  filters->addWidget(cmbPickWorld);
  filters->addWidget(cmbPickCategory);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(lblPickCount, 1);
  bottom->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(grdPickFeatures, 1);
  layout->addLayout(bottom);

  // Fill adds the combo items before the signals are connected, so filling them calls no
  // ApplyFilter; the one explicit call below sets the filter and the count afterwards.
  Fill();
  connect(txtPickFilter, &QLineEdit::textChanged, this, &PickFeaturesDialog::ApplyFilter);
  connect(cmbPickWorld, &QComboBox::currentIndexChanged, this, &PickFeaturesDialog::ApplyFilter);
  connect(cmbPickCategory, &QComboBox::currentIndexChanged, this, &PickFeaturesDialog::ApplyFilter);
  // selectionModel() is taken after setModel, which gives the view the selection model this
  // connection has to watch.
  connect(grdPickFeatures->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &PickFeaturesDialog::UpdateButtons);
  connect(grdPickFeatures, &QTableView::doubleClicked, this, &PickFeaturesDialog::Add);
  connect(cmdPickAdd, &QPushButton::clicked, this, &PickFeaturesDialog::Add);
  connect(cmdPickCancel, &QPushButton::clicked, this, &QDialog::reject);
  ApplyFilter();
  resize(640, 420);
  txtPickFilter->setFocus();
}

// Adds each library feature, then each map name the library does not know, described as "on the
// map"; with no library every map name gets a row. The sets sort the worlds and categories and
// drop repeats and empty ones.
void PickFeaturesDialog::Fill() {
  std::set<QString> worlds;
  std::set<QString> categories;
  const auto addRow = [&](const QString& name, const QString& world, const QString& category,
                          const QString& footprint, const QString& description) {
    model_->appendRow(
        {Cell(name), Cell(world), Cell(category), Cell(footprint), Cell(description)});
    if (!world.isEmpty()) worlds.insert(world);
    if (!category.isEmpty()) categories.insert(category);
  };
  const FeatureLibrary* library = document_.Library();
  if (library != nullptr) {
    for (const FeatureDefinition& f : library->Features) {
      addRow(QString::fromStdString(f.Name), QString::fromStdString(f.World),
             QString::fromStdString(f.Category),
             f.HasFootprint() ? QStringLiteral("%1 x %2").arg(f.FootprintX).arg(f.FootprintZ)
                              : QString(),
             QString::fromStdString(f.Description));
    }
  }
  for (const std::string& name : document_.MapNames().Names()) {
    if (library == nullptr || library->Find(name) == nullptr) {
      addRow(QString::fromStdString(name), {}, {}, {}, QStringLiteral("on the map"));
    }
  }
  // The first item carries no data, so its currentData().toString() is null and lets every world
  // through; the other items carry their own text as data.
  cmbPickWorld->addItem(kAllWorlds);
  for (const QString& w : worlds) cmbPickWorld->addItem(w, w);
  cmbPickCategory->addItem(kAllCategories);
  for (const QString& c : categories) cmbPickCategory->addItem(c, c);
  grdPickFeatures->resizeColumnsToContents();
}

// filter_ is the PickFilter made in the constructor. With 12 of 80 rows passing, the label reads
// "12 of 80 features".
void PickFeaturesDialog::ApplyFilter() {
  static_cast<PickFilter*>(filter_)->Set(txtPickFilter->text(),
                                         cmbPickWorld->currentData().toString(),
                                         cmbPickCategory->currentData().toString());
  const int shown = ShownCount();
  lblPickCount->setText(QStringLiteral("%1 of %2 features").arg(shown).arg(model_->rowCount()));
  UpdateButtons();
}

// Three selected rows give "Add 3", one gives "Add", and none disables the button.
void PickFeaturesDialog::UpdateButtons() const {
  const int chosen = static_cast<int>(ChosenNames().size());
  cmdPickAdd->setEnabled(chosen > 0);
  cmdPickAdd->setText(chosen > 1 ? QStringLiteral("Add %1").arg(chosen) : QStringLiteral("Add"));
}

int PickFeaturesDialog::ShownCount() const { return filter_->rowCount(); }

std::vector<std::string> PickFeaturesDialog::ChosenNames() const {
  std::vector<std::string> names;
  // Rows are walked in the proxy's sorted order, and isRowSelected with an empty parent tests
  // whole top-level rows.
  for (int row = 0; row < filter_->rowCount(); ++row) {
    if (grdPickFeatures->selectionModel()->isRowSelected(row, {})) {
      names.push_back(filter_->index(row, ColName).data().toString().toStdString());
    }
  }
  return names;
}

void PickFeaturesDialog::Add() {
  const std::vector<std::string> names = ChosenNames();
  // With nothing chosen the dialog stays open and the document is untouched; otherwise all the
  // names go to AddFeatures in one call before the dialog is accepted.
  if (names.empty()) {
    return;
  }
  document_.AddFeatures(group_, names);
  accept();
}

}  // namespace stmk
