/*
 * Builds the height and slope flavours of the range restriction dialog and formats each range as a
 * list line. Edits in the edit frame go through EditRange to the document, and the dialog does not
 * redraw itself from them. Instead, the document's range-list signal rebuilds the list, its
 * restriction and group signals redraw the restriction frame, and SelectionShown refreshes both
 * frames for the selected row.
 */
#include "ui/FrmRestRange.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

#include "model/ProfileOperations.h"
#include "model/RecordFields.h"
#include "ui/FrmRestShared.h"

namespace stmk {

namespace {

RangeKind MakeKind(const QString& noun, const QString& editCaption, RangeList list) {
  RangeKind kind;
  kind.Noun = noun;
  kind.FormCaption = noun + QStringLiteral(" Restriction");
  kind.ListCaption = noun + QStringLiteral(" Ranges");
  kind.EditCaption = editCaption;
  kind.List = list;
  kind.Restriction = KindOf(list);
  return kind;
}

QString GradientLetter(std::int32_t grad) {
  switch (grad) {
    case FadeGradient::Linear:
      return QStringLiteral("l");
    case FadeGradient::Wave:
      return QStringLiteral("w");
    case FadeGradient::Circular:
      return QStringLiteral("c");
    // Any other gradient value gives no letter, leaving the inset alone before the separator, as
    // in "10(5 - >".
    default:
      return {};
  }
}

}  // namespace

RangeKind HeightRangeKind() {
  return MakeKind(QStringLiteral("Height"), QStringLiteral("Edit Height Range"), RangeList::Height);
}

RangeKind SlopeRangeKind() {
  return MakeKind(QStringLiteral("Slope"), QStringLiteral("Edit Slope Range"), RangeList::Slope);
}

QString RangeLine(const BoundFields& f) {
  QString line;
  // A side is written only when its Use flag is exactly 1, otherwise it shows as an open bound.
  // For example, UseMin 0, UseMax 1, MaxFadeInset 0, Circular and Max 40 give "< - 0c)40".
  if (f[BoundField::UseMin] == 1) {
    line += QString::number(f[BoundField::Min]) + QLatin1Char('(') +
            QString::number(f[BoundField::MinFadeInset]) +
            GradientLetter(f[BoundField::MinFadeGrad]);
  } else {
    line += QLatin1Char('<');
  }
  line += QStringLiteral(" - ");
  if (f[BoundField::UseMax] == 1) {
    line += QString::number(f[BoundField::MaxFadeInset]) +
            GradientLetter(f[BoundField::MaxFadeGrad]) + QLatin1Char(')') +
            QString::number(f[BoundField::Max]);
  } else {
    line += QLatin1Char('>');
  }
  return line;
}

// The width ends at the right edge of the second column's edit frame; the list frame sits top left
// and the restriction frame below it at 2040 twips.
FrmRestRange::FrmRestRange(ProfileDocument& document, RangeKind kind, QWidget* owner)
    : RestrictionDialog(document, kind.Restriction, owner,
                        QStringLiteral("frmRest%1").arg(kind.Noun), kind.FormCaption,
                        kSecondColumn + kFrameWidth, 2040 + 3495),
      range_(std::move(kind)) {
  BuildList({range_.ListCaption, QRect(120, 120, kFrameWidth, 1815),
             QStringLiteral("lst%1").arg(range_.Noun), QRect(120, 600, kFrameWidth - 255, 1020),
             QStringLiteral("cmd%1New").arg(range_.Noun)});
  BuildRestrictionFrame(QStringLiteral("Rest") + range_.Noun, 2040);
  edit_ = new RestrictionEditor(RangeSetup(range_.Noun, range_.EditCaption), this);
  edit_->setGeometry(TwipsRect(kSecondColumn, 120, kFrameWidth, 3495));
  edit_->OnEdit = [this](int field, std::int32_t value) { EditRange(field, value); };

  // Only this dialog's own list signal is followed, so a height edit does not rebuild the slope
  // list.
  connect(&document_,
          range_.List == RangeList::Height ? &ProfileDocument::heightRangesChanged
                                           : &ProfileDocument::slopeRangesChanged,
          this, &FrmRestRange::List_Refresh);
  connect(&document_, &ProfileDocument::restrictionChanged, this,
          [this](RestrictionKind kind, int group, int entry) {
            // Both range dialogs receive every restriction change; the kind filter keeps each to
            // its own ranges.
            if (kind == kind_) ShowRestriction(group, entry);
          });
  connect(&document_, &ProfileDocument::groupSelected, this, &FrmRestRange::Rest_Refresh);
  connect(&document_, &ProfileDocument::groupListChanged, this, &FrmRestRange::Rest_Refresh);
  document_.OnWholeProfile(this, [this] { List_Refresh(-1); });

  // Start empty: the main window's first showing of the profile fills the
  // list.
  edit_->Clear();
  rest_->Clear();
}

void FrmRestRange::List_Refresh(int Desired_ListIndex) {
  QStringList lines;
  const std::int32_t count = range_.Count(profile());
  for (std::int32_t i = 0; i < count; ++i) {
    lines << RangeLine(range_.Fields(profile(), i));
  }
  ShowLines(lines, Desired_ListIndex);
}

void FrmRestRange::SelectionShown() {
  Range_Refresh();
  Rest_Refresh();
}

void FrmRestRange::Range_Refresh() {
  const int r = CurrentSelection();
  // A selection past the end, such as after the last range was deleted, clears the frame instead
  // of reading a range that is gone.
  if (r < 0 || r >= range_.Count(profile())) {
    edit_->Clear();
  } else {
    edit_->Load(range_.Fields(profile(), r));
  }
}

void FrmRestRange::CreateNew() {
  // Does nothing while the button is disabled, so any other route to this method follows the
  // button's state.
  if (!cmdNew_->isEnabled()) {
    return;
  }
  // The new range is shown and selected through the document's signal.
  document_.CreateRange(range_.List);
  list_->setFocus(Qt::OtherFocusReason);
}

void FrmRestRange::DeleteSelected() {
  const int k = CurrentSelection();
  if (k >= 0) {
    document_.DeleteRange(range_.List, k);
  }
}

void FrmRestRange::EditRange(int field, std::int32_t value) {
  const int r = CurrentSelection();
  if (r < 0 || r >= range_.Count(profile())) {
    return;
  }
  // The line and both frames are shown again through the document's signal.
  document_.SetRangeField(range_.List, r, field, static_cast<std::uint8_t>(value),
                          BoundField::IsNumberBox(field));
}

}  // namespace stmk
