#include "ui/FrmRestGroup.h"

#include <QListWidget>

#include "ui/FrmRestShared.h"
#include "ui/ProfileDocument.h"
#include "ui/RestrictionEditor.h"

namespace stmk {

namespace {

/// The mark before a group's name: before, at or after the main window's
/// selected group.
QString PositionMark(int group, int mainSelection) {
  if (group < mainSelection) return QStringLiteral("\u00BB ");
  if (group == mainSelection) return QStringLiteral("\u00A7 ");
  return QStringLiteral("\u00AB ");
}

}  // namespace

FrmRestGroup::FrmRestGroup(ProfileDocument& document, QWidget* owner)
    : RestrictionDialog(document, RestrictionKind::Group, owner, QStringLiteral("frmRestGroup"),
                        QStringLiteral("Group Restriction"), 120 + kFrameWidth, 2160 + 3495) {
  BuildList({QStringLiteral("Groups"), QRect(120, 120, kFrameWidth, 1935),
             QStringLiteral("lstGroup"), QRect(120, 360, kFrameWidth - 255, 1425), QString()});
  BuildRestrictionFrame(QStringLiteral("RestGroup"), 2160);

  rest_->OnEdit = [this](int field, std::int32_t value) { EditPair(field, value); };
  connect(&document_, &ProfileDocument::restrictionChanged, this,
          [this](RestrictionKind kind, int group, int entry) {
            if (kind == RestrictionKind::Group) ShowPair(group, entry);
          });
  // The marks follow the main window's selection; this dialog keeps its own
  // while every group keeps its index.
  connect(&document_, &ProfileDocument::groupSelected, this,
          [this] { lstGroup_Refresh(CurrentSelection()); });
  connect(&document_, &ProfileDocument::groupListChanged, this,
          [this](int /*select*/, bool indicesKept) {
            lstGroup_Refresh(indicesKept ? CurrentSelection() : -1);
          });
  document_.OnWholeProfile(this, [this] { lstGroup_Refresh(-1); });

  // No pair until the main window first shows the profile.
  PairGroupHigh = -1;
  PairGroupLow = -1;
  rest_->Clear();
}

void FrmRestGroup::lstGroup_Refresh(int Desired_ListIndex) {
  const int m = document_.SelectedGroup();
  QStringList lines;
  for (int i = 0; i < profile().GroupCount(); ++i) {
    lines << PositionMark(i, m) +
                 QString::fromStdString(profile().Groups[static_cast<std::size_t>(i)].Name);
  }
  ShowLines(lines, Desired_ListIndex);
}

const DistanceRestriction* FrmRestGroup::PairRestriction() const {
  return RestrictionEntry(profile(), RestrictionKind::Group, PairGroupHigh, PairGroupLow);
}

void FrmRestGroup::RestGroup_Refresh() {
  const int m = document_.SelectedGroup();
  const int l = CurrentSelection();
  if (m < l) {
    PairGroupHigh = l;
    PairGroupLow = m;
  } else {
    PairGroupHigh = m;
    PairGroupLow = l;
  }
  const DistanceRestriction* restriction = PairRestriction();
  if (restriction == nullptr) {
    rest_->Clear();
    return;
  }
  rest_->LoadHalf(0, FieldsOf(*restriction));
  // A group paired with itself has only a minimum distance: the spacing of
  // its own features.
  restriction = PairRestriction();
  if (restriction == nullptr || PairGroupHigh == PairGroupLow) {
    rest_->ClearHalf(1);
  } else {
    rest_->LoadHalf(1, FieldsOf(*restriction));
  }
}

void FrmRestGroup::EditPair(int field, std::int32_t value) {
  if (PairRestriction() == nullptr) {
    return;
  }
  // The document writes both copies of the pair's restriction.
  document_.SetRestrictionField(RestrictionKind::Group, PairGroupHigh, PairGroupLow, field, value,
                                BoundField::IsNumberBox(field));
}

void FrmRestGroup::ShowPair(int high, int low) {
  if (PairGroupHigh == high && PairGroupLow == low) {
    if (const DistanceRestriction* restriction = PairRestriction()) {
      rest_->UpdateHalf(0, FieldsOf(*restriction));
      if (high != low) {
        rest_->UpdateHalf(1, FieldsOf(*restriction));
      }
      return;
    }
  }
  const int m = document_.SelectedGroup();
  SelectFromCode(list_, m == high ? low : high);
  ShowSelection();
}

}  // namespace stmk
