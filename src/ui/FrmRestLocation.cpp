#include "ui/FrmRestLocation.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "model/RecordFields.h"
#include "ui/ClampTextBox.h"
#include "ui/FrmRestShared.h"
#include "ui/NumberBox.h"
#include "ui/RestrictionEditor.h"

namespace stmk {

namespace {

/// Positions are tiles; 8192 is accepted as well.
constexpr std::int32_t kPositionUpper = 8192;

QString LocationLine(const Location& location) {
  return QStringLiteral("y:%1,x:%2%3")
      .arg(location.Y)
      .arg(location.X)
      .arg(location.AdjustHeight == 1 ? QStringLiteral("^") : QString());
}

QLabel* AddLabel(QWidget* frame, const QString& text, int left, int width) {
  auto* label = new QLabel(text, frame);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PlaceTwips(label, left, 360, width, 285);
  return label;
}

}  // namespace

FrmRestLocation::FrmRestLocation(ProfileDocument& document, QWidget* owner)
    : QDialog(owner), document_(document), profile_(document.profile()) {
  SetUpRestrictionDialog(this, "frmRestLocation", QStringLiteral("Location Restriction"),
                         120 + kFrameWidth, 3240 + 3495);
  auto* listFrame = new QGroupBox(QStringLiteral("Locations"), this);
  listFrame->setGeometry(TwipsRect(120, 120, kFrameWidth, 1815));
  cmdLocationNew = new QPushButton(QStringLiteral("Create New"), listFrame);
  cmdLocationNew->setObjectName(QStringLiteral("cmdLocationNew"));
  // Enter in a number box must not press this button.
  cmdLocationNew->setAutoDefault(false);
  cmdLocationNew->setDefault(false);
  PlaceCreateNew(cmdLocationNew, listFrame);
  lstLocation = new QListWidget(listFrame);
  lstLocation->setObjectName(QStringLiteral("lstLocation"));
  lstLocation->setFont(RestrictionListFont());
  lstLocation->setSelectionMode(QAbstractItemView::SingleSelection);
  lstLocation->setGeometry(TwipsRect(120, 600, kFrameWidth - 255, 1020));
  lstLocation->installEventFilter(this);

  auto* editFrame = new QGroupBox(QStringLiteral("Edit Location"), this);
  editFrame->setGeometry(TwipsRect(120, 2040, kFrameWidth, 1095));
  // Each label ends where its box begins; the boxes show any 16-bit value.
  AddLabel(editFrame, QStringLiteral("y:"), 120, 180);
  txtY = new QLineEdit(editFrame);
  txtY->setObjectName(QStringLiteral("txtY"));
  PlaceTwips(txtY, 300, 360, 720, 285);
  AddLabel(editFrame, QStringLiteral("x:"), 1140, 180);
  txtX = new QLineEdit(editFrame);
  txtX->setObjectName(QStringLiteral("txtX"));
  PlaceTwips(txtX, 1320, 360, 720, 285);
  AddLabel(editFrame, QStringLiteral("(x 16 pixels)"), 2160, 960);
  MakeNumberBox(txtY, 0, kPositionUpper, NumberForm::Whole);
  MakeNumberBox(txtX, 0, kPositionUpper, NumberForm::Whole);
  chkAdjustHeight = new QCheckBox(QStringLiteral("Adjust For Height"), editFrame);
  chkAdjustHeight->setObjectName(QStringLiteral("chkAdjustHeight"));
  PlaceTwips(chkAdjustHeight, 120, 720, 2640, 255);

  rest_ = new RestrictionEditor(RestrictionSetup(QStringLiteral("RestLocation")), this);
  rest_->setGeometry(TwipsRect(120, 3240, kFrameWidth, 3495));

  connect(lstLocation, &QListWidget::itemSelectionChanged, this, [this] {
    if (lstLocation->isEnabled()) {
      Location_Refresh();
      RestLocation_Refresh();
    }
  });
  connect(cmdLocationNew, &QPushButton::clicked, this, [this] { CreateNew(); });
  // The position boxes and the check box are guarded by the list's selection,
  // not by their enabled state, and store only what the user types or clicks:
  // a position outside the boxes' bounds from a file is shown as it is.
  for (const auto& [control, field] : EditControls()) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      connect(box, &QLineEdit::textEdited, this, [this, box, field = field] {
        if (ListSelection(lstLocation) < 0) return;
        EditLocation(field, ClampTextBox(box, 0, kPositionUpper), true);
      });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      connect(check, &QCheckBox::clicked, this,
              [this, field = field](bool on) { EditLocation(field, on ? 1 : 0, false); });
    }
  }
  rest_->OnEdit = [this](int field, std::int32_t value) {
    if (SelectedRestriction() != nullptr) {
      document_.SetRestrictionField(RestrictionKind::Location, document_.SelectedGroup(),
                                    ListSelection(lstLocation), field, value,
                                    BoundField::IsNumberBox(field));
    }
  };
  connect(&document_, &ProfileDocument::locationsChanged, this,
          &FrmRestLocation::lstLocation_Refresh);
  connect(&document_, &ProfileDocument::restrictionChanged, this,
          [this](RestrictionKind kind, int group, int entry) {
            if (kind == RestrictionKind::Location) ShowRestriction(group, entry);
          });
  connect(&document_, &ProfileDocument::groupSelected, this,
          &FrmRestLocation::RestLocation_Refresh);
  connect(&document_, &ProfileDocument::groupListChanged, this,
          &FrmRestLocation::RestLocation_Refresh);
  document_.OnWholeProfile(this, [this] { lstLocation_Refresh(-1); });
  connect(&document_, &ProfileDocument::editingLockChanged, this,
          [this](bool locked) { SetEditingEnabled(!locked); });

  // Start empty: the main window's first showing of the profile fills the
  // list.
  Location_Refresh();
  rest_->Clear();
}

void FrmRestLocation::lstLocation_Refresh(int Desired_ListIndex) {
  QStringList lines;
  for (const Location& location : profile_.Locations) {
    lines << LocationLine(location);
  }
  SetLinesFromCode(lstLocation, lines);
  SelectFromCode(lstLocation, Desired_ListIndex);
  Location_Refresh();
  RestLocation_Refresh();
}

std::array<FrmRestLocation::EditControl, 3> FrmRestLocation::EditControls() const {
  return {{{txtY, LocationField::Y},
           {txtX, LocationField::X},
           {chkAdjustHeight, LocationField::AdjustHeight}}};
}

void FrmRestLocation::Location_Refresh() {
  const int k = ListSelection(lstLocation);
  if (k < 0 || k >= profile_.LocationCount()) {
    for (const auto& [control, field] : EditControls()) {
      control->setEnabled(false);
      if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->clear();
      } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setChecked(false);
      }
    }
    return;
  }
  // Loading stores nothing; the location is read at each step all the same.
  for (const auto& [control, field] : EditControls()) {
    const std::int32_t value = ReadField<RecordFields<Location>>(
        profile_.Locations[static_cast<std::size_t>(k)], FieldIndex(field));
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      SetBoxText(box, QString::number(value));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      check->setChecked(value == 1);
    }
    control->setEnabled(true);
  }
}

DistanceRestriction* FrmRestLocation::SelectedRestriction() {
  const int g = document_.SelectedGroup();
  const int k = ListSelection(lstLocation);
  if (g < 0 || k < 0 || g >= profile_.GroupCount()) {
    return nullptr;
  }
  auto& entries = profile_.Groups[static_cast<std::size_t>(g)].RestLocation;
  return k < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(k)] : nullptr;
}

void FrmRestLocation::RestLocation_Refresh() {
  const DistanceRestriction* restriction = SelectedRestriction();
  if (restriction == nullptr) {
    rest_->Clear();
  } else {
    rest_->Load(FieldsOf(*restriction));
  }
}

void FrmRestLocation::SetEditingEnabled(bool on) {
  if (on) {
    lstLocation->setEnabled(true);
    cmdLocationNew->setEnabled(true);
    return;
  }
  lstLocation->setEnabled(false);
  SelectFromCode(lstLocation, -1);
  Location_Refresh();
  RestLocation_Refresh();
  cmdLocationNew->setEnabled(false);
}

void FrmRestLocation::CreateNew() {
  if (!cmdLocationNew->isEnabled()) {
    return;
  }
  // The new location is shown and selected through the document's signal.
  document_.CreateLocation();
  // Unlike the range dialogs, the focus stays on the button.
  cmdLocationNew->setFocus(Qt::OtherFocusReason);
}

void FrmRestLocation::DeleteSelected() {
  const int k = ListSelection(lstLocation);
  if (k >= 0) {
    document_.DeleteLocation(k);
  }
}

void FrmRestLocation::EditLocation(LocationField field, std::int32_t value, bool typing) {
  const int k = ListSelection(lstLocation);
  if (k < 0 || k >= profile_.LocationCount()) {
    return;
  }
  document_.SetLocationField(k, field, value, typing);
}

void FrmRestLocation::ShowRestriction(int group, int entry) {
  if (ListSelection(lstLocation) != entry) {
    SelectFromCode(lstLocation, entry);
    Location_Refresh();
    RestLocation_Refresh();
    return;
  }
  const int g = document_.SelectedGroup();
  const DistanceRestriction* restriction = SelectedRestriction();
  if (g != group || restriction == nullptr) {
    RestLocation_Refresh();
  } else {
    rest_->Update(FieldsOf(*restriction));
  }
}

bool FrmRestLocation::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstLocation && event->type() == QEvent::KeyPress && lstLocation->isEnabled()) {
    if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      DeleteSelected();
      lstLocation->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmRestLocation::closeEvent(QCloseEvent* event) {
  // The close box only hides the dialog; it lives as long as the program.
  event->ignore();
  hide();
}

}  // namespace stmk
