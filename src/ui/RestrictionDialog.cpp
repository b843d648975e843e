/*
 * Builds the shared body of the restriction dialogs and routes selections and edits between it and
 * the document. A list selection goes to the document through ShowSelection, and then the
 * subclass's SelectionShown fills its frames. The editor frame's edits are written back for the
 * main window's group and the list's source. The editing lock disables the list and clears its
 * selection, and stored changes come back through ShowRestriction.
 */
#include "ui/RestrictionDialog.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "ui/FrmRestShared.h"
#include "ui/ProfileDocument.h"
#include "ui/RestrictionEditor.h"

namespace stmk {

RestrictionDialog::RestrictionDialog(ProfileDocument& document, RestrictionKind kind,
                                     QWidget* owner, const QString& objectName,
                                     const QString& caption, int right, int bottom)
    : QDialog(owner), document_(document), kind_(kind) {
  SetUpRestrictionDialog(this, objectName.toLatin1().constData(), caption, right, bottom);
  connect(&document_, &ProfileDocument::editingLockChanged, this,
          [this](bool locked) { SetEditingEnabled(!locked); });
}

void RestrictionDialog::BuildList(const ListSetup& setup) {
  auto* frame = new QGroupBox(setup.FrameCaption, this);
  frame->setGeometry(
      TwipsRect(setup.Frame.x(), setup.Frame.y(), setup.Frame.width(), setup.Frame.height()));
  if (!setup.CreateNewName.isEmpty()) {
    cmdNew_ = new QPushButton(QStringLiteral("Create New"), frame);
    cmdNew_->setObjectName(setup.CreateNewName);
    // Enter in a number box must not press this button.
    cmdNew_->setAutoDefault(false);
    cmdNew_->setDefault(false);
    PlaceCreateNew(cmdNew_, frame);
    connect(cmdNew_, &QPushButton::clicked, this, [this] { CreateNew(); });
  }
  list_ = new QListWidget(frame);
  list_->setObjectName(setup.ListName);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(
      TwipsRect(setup.List.x(), setup.List.y(), setup.List.width(), setup.List.height()));
  // Only a list with Create New is treated as a list of sources: it takes the restriction lists'
  // font and the Delete key filter.
  if (cmdNew_ != nullptr) {
    // A list of sources: in the restriction lists' font, and Delete deletes
    // its selection.
    list_->setFont(RestrictionListFont());
    list_->installEventFilter(this);
  }
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    // Selections made while the list is disabled, such as the clearing in SetEditingEnabled, do
    // not reach the document from here.
    if (list_->isEnabled()) ShowSelection();
  });
}

void RestrictionDialog::BuildRestrictionFrame(const QString& prefix, int top) {
  rest_ = new RestrictionEditor(RestrictionSetup(prefix), this);
  rest_->setGeometry(TwipsRect(120, top, kFrameWidth, 3495));
  rest_->OnEdit = [this](int field, std::int32_t value) {
    // Edits are dropped unless both a group and a source are selected; the last argument tells the
    // document whether the field is a number box.
    if (SelectedRestriction() != nullptr) {
      document_.SetRestrictionField(kind_, document_.SelectedGroup(), CurrentSelection(), field,
                                    value, BoundField::IsNumberBox(field));
    }
  };
}

int RestrictionDialog::CurrentSelection() const { return ListSelection(list_); }

void RestrictionDialog::ShowLines(const QStringList& lines, int select) {
  SetLinesFromCode(list_, lines);
  SelectFromCode(list_, select);
  ShowSelection();
}

void RestrictionDialog::ShowSelection() {
  document_.SelectEntry(EntryListOf(kind_), CurrentSelection());
  SelectionShown();
}

void RestrictionDialog::SetEditingEnabled(bool on) {
  // Enabling brings back no selection; the list shows none until the user or ShowLines selects an
  // entry.
  if (on) {
    list_->setEnabled(true);
    if (cmdNew_ != nullptr) {
      cmdNew_->setEnabled(true);
    }
    return;
  }
  // The list is disabled before its selection is cleared, so the selection handler stays quiet and
  // the selection is shown only once, below.
  list_->setEnabled(false);
  SelectFromCode(list_, -1);
  // With nothing selected here the frames are cleared, whatever the main
  // window's selection is at this moment.
  ShowSelection();
  if (cmdNew_ != nullptr) {
    cmdNew_->setEnabled(false);
  }
}

const DistanceRestriction* RestrictionDialog::SelectedRestriction() const {
  const int g = document_.SelectedGroup();
  const int k = CurrentSelection();
  if (g < 0 || k < 0) {
    return nullptr;
  }
  return RestrictionEntry(profile(), kind_, g, k);
}

void RestrictionDialog::Rest_Refresh() {
  const DistanceRestriction* restriction = SelectedRestriction();
  if (restriction == nullptr) {
    rest_->Clear();
  } else {
    rest_->Load(FieldsOf(*restriction));
  }
}

void RestrictionDialog::ShowRestriction(int group, int entry) {
  // A different entry in the list means a full reload through ShowSelection rather than a partial
  // update.
  if (CurrentSelection() != entry) {
    SelectFromCode(list_, entry);
    ShowSelection();
    return;
  }
  const int g = document_.SelectedGroup();
  const DistanceRestriction* restriction = SelectedRestriction();
  // A different group, or no restriction to show, clears or loads the frame; otherwise Update
  // changes only the controls that show values other than the stored ones.
  if (g != group || restriction == nullptr) {
    Rest_Refresh();
  } else {
    rest_->Update(FieldsOf(*restriction));
  }
}

bool RestrictionDialog::eventFilter(QObject* watched, QEvent* event) {
  // Only Delete on an enabled source list is handled; the event is consumed after the deletion,
  // and focus returns to the list.
  if (watched == list_ && event->type() == QEvent::KeyPress && list_->isEnabled()) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      DeleteSelected();
      list_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void RestrictionDialog::closeEvent(QCloseEvent* event) {
  // The close box only hides the dialog; it lives as long as the program.
  event->ignore();
  hide();
}

}  // namespace stmk
