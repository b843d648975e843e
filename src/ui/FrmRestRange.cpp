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

FrmRestRange::FrmRestRange(ProfileDocument& document, RangeKind kind, QWidget* owner)
    : QDialog(owner), document_(document), profile_(document.profile()), kind_(std::move(kind)) {
  QDialog* form = this;
  SetUpRestrictionDialog(form, QStringLiteral("frmRest%1").arg(kind_.Noun).toLatin1().constData(),
                         kind_.FormCaption, kSecondColumn + kFrameWidth, 2040 + 3495);
  auto* listFrame = new QGroupBox(kind_.ListCaption, form);
  listFrame->setGeometry(TwipsRect(120, 120, kFrameWidth, 1815));
  cmdNew_ = new QPushButton(QStringLiteral("Create New"), listFrame);
  cmdNew_->setObjectName(QStringLiteral("cmd%1New").arg(kind_.Noun));
  // Enter in a number box must not press this button.
  cmdNew_->setAutoDefault(false);
  cmdNew_->setDefault(false);
  PlaceCreateNew(cmdNew_, listFrame);
  list_ = new QListWidget(listFrame);
  list_->setObjectName(QStringLiteral("lst%1").arg(kind_.Noun));
  list_->setFont(RestrictionListFont());
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setGeometry(TwipsRect(120, 600, kFrameWidth - 255, 1020));
  list_->installEventFilter(this);

  rest_ = new RestrictionEditor(RestrictionSetup(QStringLiteral("Rest") + kind_.Noun), form);
  rest_->setGeometry(TwipsRect(120, 2040, kFrameWidth, 3495));
  edit_ = new RestrictionEditor(RangeSetup(kind_.Noun, kind_.EditCaption), form);
  edit_->setGeometry(TwipsRect(kSecondColumn, 120, kFrameWidth, 3495));

  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    if (list_->isEnabled()) {
      Range_Refresh();
      Rest_Refresh();
    }
  });
  connect(cmdNew_, &QPushButton::clicked, this, [this] { CreateNew(); });
  edit_->OnEdit = [this](int field, std::int32_t value) { EditRange(field, value); };
  rest_->OnEdit = [this](int field, std::int32_t value) { EditRestriction(field, value); };

  connect(&document_,
          kind_.List == RangeList::Height ? &ProfileDocument::heightRangesChanged
                                          : &ProfileDocument::slopeRangesChanged,
          this, &FrmRestRange::List_Refresh);
  connect(&document_, &ProfileDocument::restrictionChanged, this,
          [this](RestrictionKind kind, int group, int entry) {
            if (kind == kind_.Restriction) ShowRestriction(group, entry);
          });
  connect(&document_, &ProfileDocument::groupSelected, this, &FrmRestRange::Rest_Refresh);
  connect(&document_, &ProfileDocument::groupListChanged, this, &FrmRestRange::Rest_Refresh);
  document_.OnWholeProfile(this, [this] { List_Refresh(-1); });
  connect(&document_, &ProfileDocument::editingLockChanged, this,
          [this](bool locked) { SetEditingEnabled(!locked); });

  // Start empty: the main window's first showing of the profile fills the
  // list.
  edit_->Clear();
  rest_->Clear();
}

void FrmRestRange::List_Refresh(int Desired_ListIndex) {
  QStringList lines;
  const std::int32_t count = kind_.Count(profile_);
  for (std::int32_t i = 0; i < count; ++i) {
    lines << RangeLine(kind_.Fields(profile_, i));
  }
  SetLinesFromCode(list_, lines);
  SelectFromCode(list_, Desired_ListIndex);
  Range_Refresh();
  Rest_Refresh();
}

void FrmRestRange::Range_Refresh() {
  const int r = ListSelection(list_);
  if (r < 0 || r >= kind_.Count(profile_)) {
    edit_->Clear();
  } else {
    edit_->Load(kind_.Fields(profile_, r));
  }
}

DistanceRestriction* FrmRestRange::SelectedRestriction() {
  const int g = document_.SelectedGroup();
  const int r = ListSelection(list_);
  if (g < 0 || r < 0 || g >= profile_.GroupCount()) {
    return nullptr;
  }
  auto& entries = profile_.Groups[static_cast<std::size_t>(g)].*KindInfo(kind_.Restriction).Member;
  if (r >= static_cast<int>(entries.size())) {
    return nullptr;
  }
  return &entries[static_cast<std::size_t>(r)];
}

void FrmRestRange::Rest_Refresh() {
  const DistanceRestriction* restriction = SelectedRestriction();
  if (restriction == nullptr) {
    rest_->Clear();
  } else {
    rest_->Load(FieldsOf(*restriction));
  }
}

void FrmRestRange::SetEditingEnabled(bool on) {
  if (on) {
    list_->setEnabled(true);
    cmdNew_->setEnabled(true);
    return;
  }
  list_->setEnabled(false);
  SelectFromCode(list_, -1);
  Range_Refresh();
  // With no range selected the restriction frame is cleared too, whatever
  // the main window's selection is at this moment.
  Rest_Refresh();
  cmdNew_->setEnabled(false);
}

void FrmRestRange::CreateNew() {
  if (!cmdNew_->isEnabled()) {
    return;
  }
  // The new range is shown and selected through the document's signal.
  document_.CreateRange(kind_.List);
  list_->setFocus(Qt::OtherFocusReason);
}

void FrmRestRange::DeleteSelected() {
  const int k = ListSelection(list_);
  if (k >= 0) {
    document_.DeleteRange(kind_.List, k);
  }
}

bool FrmRestRange::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress && list_->isEnabled()) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      DeleteSelected();
      list_->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmRestRange::EditRange(int field, std::int32_t value) {
  const int r = ListSelection(list_);
  if (r < 0 || r >= kind_.Count(profile_)) {
    return;
  }
  // The line and both frames are shown again through the document's signal.
  document_.SetRangeField(kind_.List, r, field, static_cast<std::uint8_t>(value),
                          BoundField::IsNumberBox(field));
}

void FrmRestRange::EditRestriction(int field, std::int32_t value) {
  if (SelectedRestriction() != nullptr) {
    document_.SetRestrictionField(kind_.Restriction, document_.SelectedGroup(),
                                  ListSelection(list_), field, value,
                                  BoundField::IsNumberBox(field));
  }
}

void FrmRestRange::ShowRestriction(int group, int entry) {
  const int g = document_.SelectedGroup();
  if (ListSelection(list_) != entry) {
    SelectFromCode(list_, entry);
    Range_Refresh();
    Rest_Refresh();
    return;
  }
  const DistanceRestriction* restriction = SelectedRestriction();
  if (g != group || restriction == nullptr) {
    Rest_Refresh();
  } else {
    rest_->Update(FieldsOf(*restriction));
  }
}

void FrmRestRange::closeEvent(QCloseEvent* event) {
  // The close box only hides the dialog; it lives as long as the program.
  event->ignore();
  hide();
}

}  // namespace stmk
