/*
 * Edits the profile's feature groups: the group list, the selected group's features, its density
 * and its map-edge restriction. User actions go to the document through calls such as
 * SetGroupField, AddGroup and MoveFeature. The tab updates from the document's signals and refills
 * its lists under signal blockers, so a refresh never counts as a user selection. An event filter
 * handles keys on the lists and name boxes: minus and plus move, Delete removes, Enter adds and
 * Insert renames. SelectedGroup and SelectedFeature check list rows against the profile, and the
 * pick dialog closes whenever the groups change or a run locks editing.
 */
#include "ui/tabs/FeaturesTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>

#include "mapfiles/FeatureLibrary.h"
#include "model/ProfileOperations.h"
#include "model/RecordFields.h"
#include "ui/ClampTextBox.h"
#include "ui/DensityRatioEntry.h"
#include "ui/Messages.h"
#include "ui/NameBox.h"
#include "ui/NumberBox.h"
#include "ui/PickFeaturesDialog.h"
#include "ui/ProfileDocument.h"
#include "ui/ShowStored.h"
#include "ui/WidgetGeometry.h"

namespace stmk {

namespace {

QString Decimal(long long value) { return QString::number(value); }

// Gives the row of the first selected item, or -1 when nothing is selected.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.constFirst());
}

// The minus and underscore key codes both count, so Shift makes no difference. The keypad minus is
// left out by the KeypadModifier test.
bool IsMinusKey(const QKeyEvent* key) {
  return !(key->modifiers() & Qt::KeypadModifier) &&
         (key->key() == Qt::Key_Minus || key->key() == Qt::Key_Underscore);
}

// Likewise, equal and plus both count, so plus works with or without Shift, and the keypad plus is
// left out.
bool IsPlusKey(const QKeyEvent* key) {
  return !(key->modifiers() & Qt::KeypadModifier) &&
         (key->key() == Qt::Key_Equal || key->key() == Qt::Key_Plus);
}

// Return and the keypad's Enter both count as Enter.
bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

FeaturesTab::FeaturesTab(ProfileDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  Build();
  ConnectHandlers();
  ConnectDocument();
}

void FeaturesTab::Build() {
  QWidget* page = this;
  lstGroup = Make<QListWidget>(page, "lstGroup", QRect(6, 8, 118, 278));
  cmdFeatureFolder =
      MakeButton(page, "cmdFeatureFolder", "Feature Folder...", QRect(6, 290, 118, kButtonHeight));
  txtGroupAdd = Make<QLineEdit>(page, "txtGroupAdd", QRect(6, 318, 118, kBoxHeight));

  fraGroup = MakeFrame(page, "fraGroup", "Selected Group", QRect(130, 2, 213, 338));
  fraFeature = MakeFrame(fraGroup, "fraFeature", "Features", QRect(6, 16, 201, 98));
  lstFeature = Make<QListWidget>(fraFeature, "lstFeature", QRect(6, 17, 189, 50));
  txtFeatureAdd = Make<QLineEdit>(fraFeature, "txtFeatureAdd", QRect(6, 71, 141, kBoxHeight));
  cmdFeaturePick = MakeButton(fraFeature, "cmdFeaturePick", "Pick...", QRect(150, 70, 45, 22));

  cmbDensityType = Make<QComboBox>(fraGroup, "cmbDensityType", QRect(6, 120, 116, 21));
  cmbDensityType->addItems({"Density Ratio %", "Density Amount"});
  txtDensity = Make<QLineEdit>(fraGroup, "txtDensity", QRect(127, 120, 80, 21));

  fraRestrictions = MakeFrame(fraGroup, "fraRestrictions", "Restrictions", QRect(6, 146, 201, 72));
  cmdRestHeight = MakeButton(fraRestrictions, "cmdRestHeight", "Height Ranges...",
                             QRect(6, 17, 93, kButtonHeight));
  cmdRestSlope = MakeButton(fraRestrictions, "cmdRestSlope", "Slope Ranges...",
                            QRect(102, 17, 93, kButtonHeight));
  cmdRestGroup =
      MakeButton(fraRestrictions, "cmdRestGroup", "Groups...", QRect(6, 43, 93, kButtonHeight));
  cmdRestLocation = MakeButton(fraRestrictions, "cmdRestLocation", "Locations...",
                               QRect(102, 43, 93, kButtonHeight));

  fraRestEdge = MakeFrame(fraGroup, "fraRestEdge", "Map Edge Restriction", QRect(6, 222, 201, 110));
  chkRestEdgeUseDistMin =
      Make<QCheckBox>(fraRestEdge, "chkRestEdgeUseDistMin", QRect(8, 17, 187, 18));
  chkRestEdgeUseDistMin->setText("Use Minimum Distance");
  lblRestEdgeDistMin =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMin", "Min Distance (pixels)", QRect(8, 40, 108, 16));
  txtRestEdgeDistMin =
      Make<QLineEdit>(fraRestEdge, "txtRestEdgeDistMin", QRect(118, 38, 77, kBoxHeight));
  lblRestEdgeDistMinFadeInset =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMinFadeInset", "Fade Inset", QRect(8, 63, 108, 16));
  txtRestEdgeDistMinFadeInset =
      Make<QLineEdit>(fraRestEdge, "txtRestEdgeDistMinFadeInset", QRect(118, 61, 77, kBoxHeight));
  lblRestEdgeDistMinFadeGrad =
      MakeLabel(fraRestEdge, "lblRestEdgeDistMinFadeGrad", "Fade Gradient", QRect(8, 86, 108, 16));
  cmbRestEdgeDistMinFadeGrad =
      Make<QComboBox>(fraRestEdge, "cmbRestEdgeDistMinFadeGrad", QRect(118, 84, 77, 21));
  cmbRestEdgeDistMinFadeGrad->addItems({"Linear", "Circular", "Circular In"});

  MakeNameBox(txtGroupAdd);
  MakeNameBox(txtFeatureAdd);
  txtGroupAdd->setPlaceholderText("type a group name and press Enter");
  txtFeatureAdd->setPlaceholderText("type a feature name and press Enter");
  // The model belongs to the tab and FeatureLibraryChanged fills it already sorted without regard
  // to case. CaseInsensitivelySortedModel relies on that order for its lookups.
  featureCompleter_ = new QCompleter(new QStringListModel(this), this);
  featureCompleter_->setObjectName("featureCompleter");
  featureCompleter_->setCaseSensitivity(Qt::CaseInsensitive);
  featureCompleter_->setModelSorting(QCompleter::CaseInsensitivelySortedModel);
  txtFeatureAdd->setCompleter(featureCompleter_);
  // Pick... stays disabled until a group is selected.
  cmdFeaturePick->setEnabled(false);
  // The box settles its text by the drop-down's current type. An amount is clamped to 0 to
  // kMaxDensityAmount, and a ratio is cleaned and printed again from its parsed value.
  MakeNumberBox(txtDensity, NumberForm::Fraction, [this](const QString& text) {
    return cmbDensityType->currentIndex() == DensityType::Amount
               ? SettledNumberText(text, 0, bounds::kMaxDensityAmount)
               : QString::fromStdString(
                     DensityRatioText(CleanDensityRatioText(AsciiText(text), 0).Ratio));
  });
  // The edge distance has kMinEdgeDistance as its floor rather than 0, the same floor used when it
  // stores on focus loss.
  MakeNumberBox(txtRestEdgeDistMin, bounds::kMinEdgeDistance, bounds::kMaxDistance);
  MakeNumberBox(txtRestEdgeDistMinFadeInset, 0, bounds::kMaxDistance);
}

void FeaturesTab::ConnectHandlers() {
  // The filter watches keys on both lists and both name boxes, and focus loss on the edge distance
  // box.
  for (QWidget* w : std::initializer_list<QWidget*>{lstGroup, lstFeature, txtGroupAdd,
                                                    txtFeatureAdd, txtRestEdgeDistMin}) {
    w->installEventFilter(this);
  }
  connect(lstGroup, &QListWidget::itemSelectionChanged, this, &FeaturesTab::lstGroup_Click);
  connect(lstFeature, &QListWidget::itemSelectionChanged, this, &FeaturesTab::lstFeature_Click);
  connect(cmdFeaturePick, &QPushButton::clicked, this, &FeaturesTab::cmdFeaturePick_Click);

  // Number boxes store only what the user types (textEdited, never raised by
  // setText), so showing a profile never rewrites it, even a value outside a
  // box's bounds that only a file can bring. Check boxes and drop-down lists
  // likewise store only on the user's clicked and activated.
  connect(cmbDensityType, &QComboBox::activated, this, [this](int index) {
    // No selected group, a disabled drop-down or index -1 (no entry) stores nothing.
    const int g = SelectedGroup();
    if (cmbDensityType->isEnabled() && g >= 0 && index >= 0) {
      document_.SetGroupField(g, GroupField::DensityType, index);
    }
  });
  connect(txtDensity, &QLineEdit::textEdited, this, &FeaturesTab::txtDensity_Change);

  connect(chkRestEdgeUseDistMin, &QCheckBox::clicked, this, [this](bool checked) {
    const int g = SelectedGroup();
    if (chkRestEdgeUseDistMin->isEnabled() && g >= 0) {
      document_.SetGroupField(g, GroupField::RestEdgeUseDistMin, checked ? 1 : 0);
    }
  });
  // The fade inset stores while the user types, clamped to 0 to kMaxDistance, whereas the edge
  // distance itself stores only on focus loss.
  connect(txtRestEdgeDistMinFadeInset, &QLineEdit::textEdited, this, [this] {
    const int g = SelectedGroup();
    if (txtRestEdgeDistMinFadeInset->isEnabled() && g >= 0) {
      document_.SetGroupField(g, GroupField::RestEdgeDistMinFadeInset,
                              ClampTextBox(txtRestEdgeDistMinFadeInset, 0, bounds::kMaxDistance),
                              true);
    }
  });
  connect(cmbRestEdgeDistMinFadeGrad, &QComboBox::activated, this, [this](int index) {
    const int g = SelectedGroup();
    if (cmbRestEdgeDistMinFadeGrad->isEnabled() && g >= 0 && index >= 0) {
      document_.SetGroupField(g, GroupField::RestEdgeDistMinFadeGrad, index);
    }
  });
}

void FeaturesTab::ConnectDocument() {
  ProfileDocument* d = &document_;
  // indicesKept is ignored: every group-list change refills the list and selects `select`.
  connect(d, &ProfileDocument::groupListChanged, this,
          [this](int select, bool /*indicesKept*/) { RefreshGroupList(select); });
  connect(d, &ProfileDocument::groupChanged, this, &FeaturesTab::GroupChanged);
  connect(d, &ProfileDocument::featureNamesChanged, this, &FeaturesTab::FeatureNamesChanged);
  connect(d, &ProfileDocument::restrictionChanged, this, &FeaturesTab::RestrictionChanged);
  // A whole-profile change leaves no group selected.
  d->OnWholeProfile(this, [this] { RefreshGroupList(-1); });
  connect(d, &ProfileDocument::editingLockChanged, this, &FeaturesTab::ApplyEditingLock);
  connect(d, &ProfileDocument::featureLibraryChanged, this, &FeaturesTab::FeatureLibraryChanged);
}

// Names come from the feature library, when one is loaded, and from the map's names. They are
// sorted first because removeDuplicates only drops exact repeats, so names that differ only in
// case both stay.
void FeaturesTab::FeatureLibraryChanged() {
  QStringList names;
  if (const FeatureLibrary* library = document_.Library()) {
    for (const FeatureDefinition& f : library->Features) names << QString::fromStdString(f.Name);
  }
  for (const std::string& name : document_.MapNames().Names()) {
    names << QString::fromStdString(name);
  }
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  static_cast<QStringListModel*>(featureCompleter_->model())->setStringList(names);
  const int g = SelectedGroup();
  // The feature list is refilled with its selection kept, because the new names decide which
  // entries carry the unknown-name mark.
  if (g >= 0) {
    RefreshFeatureList(SelectedFeature());
  }
  const FeatureLibrary* library = document_.Library();
  cmdFeatureFolder->setToolTip(
      library == nullptr ? QString("Choose the folder of the feature definition files (.tdf)")
                         : QString("%1 features from %2")
                               .arg(library->Features.size())
                               .arg(QString::fromStdString(library->Folder)));
}

void FeaturesTab::ClosePickDialog() {
  // The dialog adds to the group it was opened for: it goes when the groups
  // change or a run locks the profile.
  if (pickDialog_ != nullptr) {
    // pickDialog_ becomes null again through the destroyed handler once the dialog is deleted.
    pickDialog_->reject();
  }
}

void FeaturesTab::cmdFeaturePick_Click() {
  const int g = SelectedGroup();
  // Only one pick dialog is open at a time, and a click while one is open does nothing.
  if (g < 0 || pickDialog_ != nullptr) {
    return;
  }
  // The dialog is bound to group g for its whole life, which is why ClosePickDialog ends it when
  // the groups change.
  pickDialog_ = new PickFeaturesDialog(document_, g, this);
  pickDialog_->setAttribute(Qt::WA_DeleteOnClose);
  // Clearing the pointer on destroyed keeps it from dangling and lets the next click open a new
  // dialog.
  connect(pickDialog_, &QObject::destroyed, this, [this] { pickDialog_ = nullptr; });
  pickDialog_->open();
}

void FeaturesTab::ShowGroup(int group) {
  // Selecting the group already shown does nothing, so repeated announcements neither reload the
  // controls nor reset the feature selection.
  if (SelectedGroup() == group) {
    return;
  }
  SelectListEntry(lstGroup, group);
  ShowSelectedGroup();
}

void FeaturesTab::GroupChanged(int group) {
  // A change to another group selects that group, which shows all of its fields.
  if (SelectedGroup() != group) {
    ShowGroup(group);
    return;
  }
  ShowGroupFields();
}

void FeaturesTab::ShowGroupFields() {
  const int g = SelectedGroup();
  if (g < 0) {
    return;
  }
  const Group& group = profile().Groups[g];
  // The density box is reloaded only when it would show something else, so an edit echoed back by
  // the document keeps the user's text and caret. That happens on a new type in the drop-down, a
  // box last filled for another type, an amount that reads differently, or a ratio whose parsed
  // value differs.
  if (cmbDensityType->currentIndex() != group.DensityType) {
    SelectComboEntry(cmbDensityType, group.DensityType);
    ShowDensity();
  } else if (densityShownType_ != group.DensityType) {
    ShowDensity();
  } else if (group.DensityType == DensityType::Amount) {
    if (!BoxReadsAs(txtDensity, group.DensityAmount)) ShowDensity();
  } else if (group.DensityType == DensityType::Ratio) {
    const DensityRatioEntry shown = CleanDensityRatioText(AsciiText(txtDensity->text()), 0);
    if (shown.Ratio != group.DensityRatio) ShowDensity();
  }
  // The edge controls are refreshed every time through ShowControl.
  for (const auto& [control, field] : EdgeControls()) {
    ShowControl(control, ReadField<GroupEdgeFields>(group, FieldIndex(field)));
  }
}

void FeaturesTab::FeatureNamesChanged(int group, int select) {
  ShowGroup(group);
  RefreshFeatureList(select);
}

void FeaturesTab::RestrictionChanged(RestrictionKind kind, int group, int entry) {
  // Between groups either group of the pair may be the selected one.
  if (kind == RestrictionKind::Group && SelectedGroup() == entry) {
    return;
  }
  ShowGroup(group);
}

std::array<FeaturesTab::EdgeControl, 4> FeaturesTab::EdgeControls() const {
  return {{{chkRestEdgeUseDistMin, GroupField::RestEdgeUseDistMin},
           {txtRestEdgeDistMin, GroupField::RestEdgeDistMin},
           {txtRestEdgeDistMinFadeInset, GroupField::RestEdgeDistMinFadeInset},
           {cmbRestEdgeDistMinFadeGrad, GroupField::RestEdgeDistMinFadeGrad}}};
}

void FeaturesTab::RefreshGroupList(int select) {
  // Group indices may have shifted, so a pick dialog bound to one is closed first.
  ClosePickDialog();
  {
    // The blocker keeps clear and addItem from raising itemSelectionChanged, which would run
    // lstGroup_Click on a half-filled list.
    const QSignalBlocker blocker(lstGroup);
    lstGroup->clear();
    for (const Group& group : profile().Groups) {
      lstGroup->addItem(QString::fromStdString(group.Name));
    }
  }
  SelectListEntry(lstGroup, select);
  ShowSelectedGroup();
}

void FeaturesTab::ShowSelectedGroup() {
  const int g = SelectedGroup();
  // The document learns every selection, -1 included.
  document_.SelectGroup(g);
  if (g < 0) {
    // With no group selected, every group control is emptied and disabled.
    txtGroupAdd->setText("");
    txtFeatureAdd->setEnabled(false);
    cmdFeaturePick->setEnabled(false);
    lstFeature->setEnabled(false);
    RefreshFeatureList(-1);
    cmbDensityType->setEnabled(false);
    SelectComboEntry(cmbDensityType, -1);
    ShowDensity();
    for (const auto& [control, field] : EdgeControls()) {
      ClearControl(control);
    }
    return;
  }
  const Group& group = profile().Groups[g];
  txtGroupAdd->setText(QString::fromStdString(group.Name));
  // The feature list starts with no selection each time a group is shown.
  RefreshFeatureList(-1);
  lstFeature->setEnabled(true);
  txtFeatureAdd->setEnabled(true);
  cmdFeaturePick->setEnabled(true);
  SelectComboEntry(cmbDensityType, group.DensityType);
  ShowDensity();
  cmbDensityType->setEnabled(true);
  // The group may have been replaced by a nested handler: read it again.
  const Group& shown = profile().Groups[g];
  for (const auto& [control, field] : EdgeControls()) {
    LoadControl(control, ReadField<GroupEdgeFields>(shown, FieldIndex(field)));
    control->setEnabled(true);
  }
}

void FeaturesTab::RefreshFeatureList(int select) {
  const int g = SelectedGroup();
  {
    const QSignalBlocker blocker(lstFeature);
    lstFeature->clear();
    if (g >= 0) {
      for (const std::string& name : profile().Groups[g].Features) {
        auto* item = new QListWidgetItem(QString::fromStdString(name), lstFeature);
        if (document_.IsUnknownFeatureName(name)) {
          // Marked: the game would show nothing for a name nobody defines.
          item->setForeground(QColor(176, 0, 0));
          item->setToolTip(QString::fromStdString(messages::UnknownFeatureNameTip()));
        }
      }
    }
  }
  SelectListEntry(lstFeature, select);
  const int f = SelectedFeature();
  // The selected feature is reported to the document and copied into the name box, so Insert
  // renames it to whatever the box then holds.
  document_.SelectEntry(EntryList::Features, f);
  txtFeatureAdd->setText(f >= 0 ? lstFeature->item(f)->text() : QString());
}

void FeaturesTab::ShowDensity() {
  const int type = cmbDensityType->currentIndex();
  const int g = SelectedGroup();
  // The type the box was last filled for is recorded, -1 with no group, so ShowGroupFields can
  // tell when the box shows another type's value.
  densityShownType_ = g < 0 ? -1 : type;
  if (type < 0 || g < 0) {
    txtDensity->setEnabled(false);
    txtDensity->setText("");
    return;
  }
  txtDensity->setEnabled(true);
  const Group& group = profile().Groups[g];
  // An amount of 250 shows as "250"; a ratio is printed by DensityRatioText.
  if (type == DensityType::Amount) {
    txtDensity->setText(Decimal(group.DensityAmount));
  } else {
    txtDensity->setText(QString::fromStdString(DensityRatioText(group.DensityRatio)));
  }
}

void FeaturesTab::ApplyEditingLock(bool locked) {
  cmdFeatureFolder->setEnabled(!locked);
  // Locking also clears the group selection, and through ShowSelectedGroup that empties and
  // disables every group control. Unlocking only enables the list and name box again, so a group
  // must be chosen anew.
  if (locked) {
    ClosePickDialog();
  }
  if (!locked) {
    lstGroup->setEnabled(true);
    txtGroupAdd->setEnabled(true);
    return;
  }
  lstGroup->setEnabled(false);
  SelectListEntry(lstGroup, -1);
  ShowSelectedGroup();
  txtGroupAdd->setEnabled(false);
}

int FeaturesTab::SelectedGroup() const {
  const int g = SelectedRow(lstGroup);
  // A row past the profile's groups, for example before the list is refilled, reads as -1, and -1
  // itself stays -1.
  return g < profile().GroupCount() ? g : -1;
}

int FeaturesTab::SelectedFeature() const {
  const int g = SelectedGroup();
  const int f = SelectedRow(lstFeature);
  // The feature row is checked against the selected group's feature count in the same way.
  return g >= 0 && f < profile().Groups[g].FeatureCount() ? f : -1;
}

void FeaturesTab::lstGroup_Click() {
  // Selection changes made while the list is disabled, such as the lock's cleared selection, are
  // ignored here because ApplyEditingLock shows them itself.
  if (!lstGroup->isEnabled()) {
    return;
  }
  ShowSelectedGroup();
}

void FeaturesTab::lstFeature_Click() {
  if (!lstFeature->isEnabled()) {
    return;
  }
  const int f = SelectedFeature();
  document_.SelectEntry(EntryList::Features, f);
  txtFeatureAdd->setText(f >= 0 ? lstFeature->item(f)->text() : QString());
}

void FeaturesTab::txtDensity_Change() {
  const int g = SelectedGroup();
  if (!txtDensity->isEnabled() || g < 0) {
    return;
  }
  const Group& group = profile().Groups[g];
  // The stored type decides how the text is read, not the drop-down's current index.
  if (group.DensityType == DensityType::Amount) {
    document_.SetGroupField(g, GroupField::DensityAmount,
                            ClampTextBox(txtDensity, 0, bounds::kMaxDensityAmount), true);
  } else if (group.DensityType == DensityType::Ratio) {
    // With text selected, the caret counts as the selection's end. CleanDensityRatioText gives the
    // cleaned text and where the caret belongs in it, so writing the text back leaves the caret
    // where the user was typing.
    const int caret =
        txtDensity->hasSelectedText() ? txtDensity->selectionEnd() : txtDensity->cursorPosition();
    const DensityRatioEntry entry = CleanDensityRatioText(AsciiText(txtDensity->text()), caret);
    const QString cleaned = QString::fromStdString(entry.Text);
    if (cleaned != txtDensity->text()) {
      txtDensity->setText(cleaned);
    }
    txtDensity->setCursorPosition(entry.Caret);
    document_.SetGroupField(g, GroupField::DensityRatio, entry.Ratio, true);
  }
}

void FeaturesTab::txtRestEdgeDistMin_LostFocus() {
  // Only a box the user edited since it was shown stores (setText clears the
  // modified flag), so tabbing through keeps a value from a file as it is.
  const int g = SelectedGroup();
  if (txtRestEdgeDistMin->isEnabled() && txtRestEdgeDistMin->isModified() && g >= 0) {
    // The value is clamped to kMinEdgeDistance to kMaxDistance. The modified flag is cleared
    // before storing, so a second focus loss without typing stores nothing.
    const std::int32_t value =
        ClampTextBox(txtRestEdgeDistMin, bounds::kMinEdgeDistance, bounds::kMaxDistance);
    txtRestEdgeDistMin->setModified(false);
    document_.SetGroupField(g, GroupField::RestEdgeDistMin, value);
  }
}

bool FeaturesTab::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == txtRestEdgeDistMin) {
    txtRestEdgeDistMin_LostFocus();
    // Returning false lets the box handle its focus loss as usual.
    return false;
  }
  if (event->type() != QEvent::KeyPress) {
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  // Minus and underscore become Key_Minus, and equal and plus become Key_Equal, so the list
  // handlers each test one code.
  int code = key->key();
  if (IsMinusKey(key)) {
    code = Qt::Key_Minus;
  } else if (IsPlusKey(key)) {
    code = Qt::Key_Equal;
  }
  if (watched == lstGroup) {
    const bool handled = GroupListKey(code);
    // Focus is put back on the list after the handler, since a move or delete may rebuild it.
    lstGroup->setFocus();
    return handled;
  }
  if (watched == lstFeature) {
    const bool handled = FeatureListKey(code);
    lstFeature->setFocus();
    return handled;
  }
  if (watched == txtGroupAdd || watched == txtFeatureAdd) {
    auto* box = static_cast<QLineEdit*>(watched);
    // The name boxes get the key's own code, because only Enter and Insert matter there.
    const bool handled = box == txtGroupAdd ? GroupNameKey(key->key()) : FeatureNameKey(key->key());
    if (handled) {
      // The next name typed replaces this one instead of joining it.
      box->selectAll();
    }
    return handled;
  }
  return QWidget::eventFilter(watched, event);
}

bool FeaturesTab::GroupListKey(int key) {
  const int g = SelectedGroup();
  if (key == Qt::Key_Minus || key == Qt::Key_Equal) {
    // Group 3 with minus goes to 2. At the ends `to` can be -1 or one past the last group, and the
    // range is left to MoveGroup.
    const int to = key == Qt::Key_Minus ? g - 1 : g + 1;
    if (g >= 0) {
      document_.MoveGroup(g, to);
    }
    // The key is consumed even with no group selected, so the list never acts on it as well.
    return true;
  }
  if (key == Qt::Key_Delete) {
    if (g >= 0) {
      document_.DeleteGroup(g);
    }
    return true;
  }
  return false;
}

bool FeaturesTab::FeatureListKey(int key) {
  const int g = SelectedGroup();
  const int f = SelectedFeature();
  if (key == Qt::Key_Minus || key == Qt::Key_Equal) {
    // Same as for groups: `to` may fall outside the list, and the range is left to MoveFeature.
    const int to = key == Qt::Key_Minus ? f - 1 : f + 1;
    if (g >= 0 && f >= 0) {
      document_.MoveFeature(g, f, to);
    }
    return true;
  }
  if (key == Qt::Key_Delete) {
    if (g >= 0 && f >= 0) {
      document_.DeleteFeature(g, f);
    }
    return true;
  }
  return false;
}

bool FeaturesTab::GroupNameKey(int key) {
  const int g = SelectedGroup();
  const std::string text = txtGroupAdd->text().toStdString();
  if (IsEnterKey(key)) {
    // Inserted right after the selected group, or first when none is.
    document_.AddGroup(text, g + 1);
    return true;
  }
  if (key == Qt::Key_Insert) {
    // Rename needs a selected group and a name that is not only spaces, and Insert is consumed
    // either way.
    if (g >= 0 && !TrimSpaces(text).empty()) {
      document_.RenameGroup(g, text);
    }
    return true;
  }
  return false;
}

bool FeaturesTab::FeatureNameKey(int key) {
  const int g = SelectedGroup();
  const std::string text = txtFeatureAdd->text().toStdString();
  // With no group selected both keys pass through to the box unhandled.
  if (g < 0) {
    return false;
  }
  if (IsEnterKey(key)) {
    document_.AddFeature(g, text);
    return true;
  }
  if (key == Qt::Key_Insert) {
    // Insert passes the selected feature even when it is -1, and leaves that case to
    // RenameFeature.
    document_.RenameFeature(g, SelectedFeature(), text);
    return true;
  }
  return false;
}

// The tab keeps no copy of its own, so every read sees the document's current profile.
const Profile& FeaturesTab::profile() const { return document_.profile(); }

}  // namespace stmk
