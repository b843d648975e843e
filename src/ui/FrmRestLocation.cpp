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
#include "model/RestrictionKinds.h"
#include "ui/ClampTextBox.h"
#include "ui/FrmRestShared.h"
#include "ui/NumberBox.h"
#include "ui/RestrictionEditor.h"

namespace stmk {

namespace {

/// Positions are tiles; 8192 is accepted as well.
constexpr std::int32_t kPositionUpper = bounds::kMaxLocationPosition;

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
    : RestrictionDialog(document, RestrictionKind::Location, owner,
                        QStringLiteral("frmRestLocation"), QStringLiteral("Location Restriction"),
                        120 + kFrameWidth, 3240 + 3495) {
  BuildList({QStringLiteral("Locations"), QRect(120, 120, kFrameWidth, 1815),
             QStringLiteral("lstLocation"), QRect(120, 600, kFrameWidth - 255, 1020),
             QStringLiteral("cmdLocationNew")});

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

  BuildRestrictionFrame(QStringLiteral("RestLocation"), 3240);

  // The position boxes and the check box are guarded by the list's selection,
  // not by their enabled state, and store only what the user types or clicks:
  // a position outside the boxes' bounds from a file is shown as it is.
  for (const auto& [control, field] : EditControls()) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      connect(box, &QLineEdit::textEdited, this, [this, box, field = field] {
        if (CurrentSelection() < 0) return;
        EditLocation(field, ClampTextBox(box, 0, kPositionUpper), true);
      });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      connect(check, &QCheckBox::clicked, this,
              [this, field = field](bool on) { EditLocation(field, on ? 1 : 0, false); });
    }
  }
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

  // Start empty: the main window's first showing of the profile fills the
  // list.
  Location_Refresh();
  rest_->Clear();
}

void FrmRestLocation::lstLocation_Refresh(int Desired_ListIndex) {
  QStringList lines;
  for (const Location& location : profile().Locations) {
    lines << LocationLine(location);
  }
  ShowLines(lines, Desired_ListIndex);
}

void FrmRestLocation::SelectionShown() {
  Location_Refresh();
  RestLocation_Refresh();
}

std::array<FrmRestLocation::EditControl, 3> FrmRestLocation::EditControls() const {
  return {{{txtY, LocationField::Y},
           {txtX, LocationField::X},
           {chkAdjustHeight, LocationField::AdjustHeight}}};
}

void FrmRestLocation::Location_Refresh() {
  const int k = CurrentSelection();
  if (k < 0 || k >= profile().LocationCount()) {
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
        profile().Locations[static_cast<std::size_t>(k)], FieldIndex(field));
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
      SetBoxText(box, QString::number(value));
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
      check->setChecked(value == 1);
    }
    control->setEnabled(true);
  }
}

void FrmRestLocation::CreateNew() {
  if (!cmdNew_->isEnabled()) {
    return;
  }
  // The new location is shown and selected through the document's signal.
  document_.CreateLocation();
  // Unlike the range dialogs, the focus stays on the button.
  cmdNew_->setFocus(Qt::OtherFocusReason);
}

void FrmRestLocation::DeleteSelected() {
  const int k = CurrentSelection();
  if (k >= 0) {
    document_.DeleteLocation(k);
  }
}

void FrmRestLocation::EditLocation(LocationField field, std::int32_t value, bool typing) {
  const int k = CurrentSelection();
  if (k < 0 || k >= profile().LocationCount()) {
    return;
  }
  document_.SetLocationField(k, field, value, typing);
}

}  // namespace stmk
