/*
 * Builds the two-half bound editor frame and the setups that name it, and keeps its controls in
 * step with stored values. The setup functions fill in names, captions and bounds; the constructor
 * lays out the minimum half and then the maximum half from one row plan. User edits pass through
 * Report to OnEdit as field positions, while Clear, Load and Update write stored values into the
 * controls without reporting. The maximum half's field positions are four past the minimum's, so
 * first plus a BoundField offset addresses either half.
 */
#include "ui/RestrictionEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/ClampTextBox.h"
#include "ui/FrmRestShared.h"
#include "ui/NumberBox.h"
#include "ui/ShowStored.h"

namespace stmk {

namespace {

/// Row tops (twips, inside the frame) of the minimum and the maximum half.
constexpr std::array<int, 2> kHalfTop = {360, 1920};
// Each half's four rows sit at its top plus 0, 360, 720 and 1080 twips; the maximum half's rows
// are at 1920, 2280, 2640 and 3000.
constexpr int kRowStep = 360;
/// Left edge of the number boxes (twips, inside the frame).
constexpr int kBoxLeft = 2160;

// A gradient's stored value is its index in this list: 0 Linear, 1 Wave, 2 Circular.
constexpr std::array<const char*, 3> kGradients = {"Linear", "Wave", "Circular"};

QLabel* AddLabel(QWidget* frame, const QString& text, int top, int width) {
  auto* label = new QLabel(text, frame);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PlaceTwips(label, 120, top, width, 285);
  return label;
}

}  // namespace

// The prefix goes into each name, e.g. "RestHeight" gives "chkRestHeightUseDistMin" and
// "txtRestHeightDistMaxFadeInset"; the boxes take the distance bounds.
BoundEditorSetup RestrictionSetup(const QString& prefix) {
  BoundEditorSetup setup;
  setup.Caption = QStringLiteral("Selected Group Restriction");
  const std::array<const char*, 8> parts = {
      "chk%1UseDistMin", "txt%1DistMin", "txt%1DistMinFadeInset", "cmb%1DistMinFadeGrad",
      "chk%1UseDistMax", "txt%1DistMax", "txt%1DistMaxFadeInset", "cmb%1DistMaxFadeGrad"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    setup.Names[i] = QString::fromLatin1(parts[i]).arg(prefix);
  }
  setup.Captions = {
      QStringLiteral("Use Minimum Distance"), QStringLiteral("Minimum Distance (pixels)"),
      QStringLiteral("Use Maximum Distance"), QStringLiteral("Maximum Distance (pixels)")};
  setup.Lower = bounds::kMinDistance;
  setup.Upper = bounds::kMaxDistance;
  return setup;
}

// The noun follows Use in check names, e.g. "Height" gives "chkUseHeightMin", "txtHeightMin" and
// the caption "Use Minimum Height"; every box takes 0 to 255.
BoundEditorSetup RangeSetup(const QString& noun, const QString& caption) {
  BoundEditorSetup setup;
  setup.Caption = caption;
  const std::array<const char*, 8> parts = {
      "chkUse%1Min", "txt%1Min", "txt%1MinFadeInset", "cmb%1MinFadeGrad",
      "chkUse%1Max", "txt%1Max", "txt%1MaxFadeInset", "cmb%1MaxFadeGrad"};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    setup.Names[i] = QString::fromLatin1(parts[i]).arg(noun);
  }
  setup.Captions = {
      QStringLiteral("Use Minimum %1").arg(noun), QStringLiteral("Minimum %1").arg(noun),
      QStringLiteral("Use Maximum %1").arg(noun), QStringLiteral("Maximum %1").arg(noun)};
  setup.Lower = 0;
  setup.Upper = 255;
  return setup;
}

RestrictionEditor::RestrictionEditor(const BoundEditorSetup& setup, QWidget* parent)
    : QGroupBox(setup.Caption, parent), lower_(setup.Lower), upper_(setup.Upper) {
  for (int half = 0; half < 2; ++half) {
    const int top = kHalfTop[half];
    // For half 1, first is 4 and caption is 2, so it takes names 4 to 7 and the maximum's two
    // captions.
    const int first = half * 4;
    const int caption = half * 2;

    use_[half] = new QCheckBox(setup.Captions[caption], this);
    use_[half]->setObjectName(setup.Names[first]);
    PlaceTwips(use_[half], 120, top, 2640, 255);

    AddLabel(this, setup.Captions[caption + 1], top + kRowStep, 1920);
    value_[half] = new QLineEdit(this);
    value_[half]->setObjectName(setup.Names[first + 1]);
    PlaceTwips(value_[half], kBoxLeft, top + kRowStep, kNumberBoxWidth, 285);
    MakeNumberBox(value_[half], lower_, upper_);

    AddLabel(this, QStringLiteral("Fade Inset"), top + 2 * kRowStep, 1920);
    inset_[half] = new QLineEdit(this);
    inset_[half]->setObjectName(setup.Names[first + 2]);
    PlaceTwips(inset_[half], kBoxLeft, top + 2 * kRowStep, kNumberBoxWidth, 285);
    // The fade inset box takes the same bounds as the value box.
    MakeNumberBox(inset_[half], lower_, upper_);

    AddLabel(this, QStringLiteral("Fade Gradient"), top + 3 * kRowStep, 1440);
    grad_[half] = new QComboBox(this);
    grad_[half]->setObjectName(setup.Names[first + 3]);
    for (const char* entry : kGradients) {
      grad_[half]->addItem(QString::fromLatin1(entry));
    }
    // Right-aligned with the number boxes.
    PlaceTwips(grad_[half], kBoxLeft + kNumberBoxWidth - 1080, top + 3 * kRowStep, 1080, 315);

    QCheckBox* check = use_[half];
    connect(check, &QCheckBox::clicked, this, [this, check, first](bool on) {
      // clicked fires for the user's clicks but not for setChecked, so loading never reports; the
      // state goes out as 0 or 1.
      if (check->isEnabled()) Report(first + BoundField::UseMin, on ? 1 : 0);
    });
    WatchBox(value_[half], first + BoundField::Min);
    WatchBox(inset_[half], first + BoundField::MinFadeInset);
    QComboBox* combo = grad_[half];
    connect(combo, &QComboBox::activated, this, [this, combo, first](int index) {
      // activated comes only from the user's choice; an index of -1 is never reported.
      if (combo->isEnabled() && index >= 0) Report(first + BoundField::MinFadeGrad, index);
    });
  }
}

void RestrictionEditor::WatchBox(QLineEdit* box, int field) {
  // textEdited comes from typing, not from setText; the reported value is what ClampTextBox makes
  // of the text within the bounds.
  connect(box, &QLineEdit::textEdited, this, [this, box, field] {
    if (box->isEnabled()) Report(field, ClampTextBox(box, lower_, upper_));
  });
}

void RestrictionEditor::Report(int field, std::int32_t value) const {
  // With no OnEdit set, edits are dropped.
  if (OnEdit) OnEdit(field, value);
}

void RestrictionEditor::ClearHalf(int half) {
  // The disabled check box later tells UpdateHalf that this half was cleared.
  use_[half]->setEnabled(false);
  use_[half]->setChecked(false);
  value_[half]->setEnabled(false);
  value_[half]->clear();
  inset_[half]->setEnabled(false);
  inset_[half]->clear();
  grad_[half]->setEnabled(false);
  grad_[half]->setCurrentIndex(-1);
}

void RestrictionEditor::LoadHalf(int half, const BoundFields& fields) {
  const int first = half * 4;
  use_[half]->setEnabled(true);
  // Only a stored 1 checks the box; any other value leaves it unchecked.
  use_[half]->setChecked(fields[first + BoundField::UseMin] == 1);
  SetBoxText(value_[half], QString::number(fields[first + BoundField::Min]));
  value_[half]->setEnabled(true);
  SetBoxText(inset_[half], QString::number(fields[first + BoundField::MinFadeInset]));
  inset_[half]->setEnabled(true);
  // A gradient outside the list's entries (only a damaged file brings one)
  // shows no entry.
  const std::int32_t grad = fields[first + BoundField::MinFadeGrad];
  // E.g. a stored 3 with three entries shows -1, no entry, and nothing is written back.
  grad_[half]->setCurrentIndex(grad >= 0 && grad < grad_[half]->count() ? grad : -1);
  grad_[half]->setEnabled(true);
}

void RestrictionEditor::Clear() {
  ClearHalf(0);
  ClearHalf(1);
}

void RestrictionEditor::Load(const BoundFields& fields) {
  LoadHalf(0, fields);
  LoadHalf(1, fields);
}

}  // namespace stmk

namespace stmk {

void RestrictionEditor::UpdateHalf(int half, const BoundFields& fields) {
  // A disabled check box means the half was cleared, so it gets a full load instead.
  if (!use_[half]->isEnabled()) {
    LoadHalf(half, fields);
    return;
  }
  const int first = half * 4;
  const bool use = fields[first + BoundField::UseMin] == 1;
  // Each control is set only when it shows something else, so controls already showing the stored
  // value are left alone.
  if (use_[half]->isChecked() != use) {
    use_[half]->setChecked(use);
  }
  // ShowNumber keeps a box's text whenever BoxReadsAs finds it equal to the stored value.
  ShowNumber(value_[half], fields[first + BoundField::Min]);
  ShowNumber(inset_[half], fields[first + BoundField::MinFadeInset]);
  const std::int32_t grad = fields[first + BoundField::MinFadeGrad];
  const int entry = grad >= 0 && grad < grad_[half]->count() ? grad : -1;
  if (grad_[half]->currentIndex() != entry) {
    grad_[half]->setCurrentIndex(entry);
  }
}

void RestrictionEditor::Update(const BoundFields& fields) {
  UpdateHalf(0, fields);
  UpdateHalf(1, fields);
}

}  // namespace stmk
