/*
 * Builds the Placement tab's controls at fixed positions and keeps its buttons in step with the
 * document. The constructor builds the controls first and only then connects to the document,
 * since the handlers use the buttons Build creates. Placed-feature changes and a whole new profile
 * re-run UpdateExportButtons, and the editing lock disables or restores the buttons.
 */
#include "ui/tabs/PlacementTab.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/ProfileDocument.h"
#include "ui/ProgramLook.h"
#include "ui/WidgetGeometry.h"

namespace stmk {

PlacementTab::PlacementTab(ProfileDocument& document, QWidget* parent)
    : QWidget(parent), document_(document) {
  Build();
  connect(&document_, &ProfileDocument::placedFeaturesChanged, this,
          &PlacementTab::UpdateExportButtons);
  document_.OnWholeProfile(this, [this] { UpdateExportButtons(); });
  connect(&document_, &ProfileDocument::editingLockChanged, this, &PlacementTab::ApplyEditingLock);
}

void PlacementTab::Build() {
  QWidget* page = this;
  fraProgress = MakeFrame(page, "fraProgress", "Progress", QRect(6, 4, 337, 272));
  txtProgress = Make<QPlainTextEdit>(fraProgress, "txtProgress", QRect(8, 18, 321, 190));
  txtProgress->setReadOnly(true);
  txtProgress->setUndoRedoEnabled(false);
  // With wrapping off and both scroll bars always shown, long log lines scroll sideways inside the
  // fixed 321 by 190 box instead of wrapping.
  txtProgress->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtProgress->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtProgress->setFont(ProgramFont());
  // The seed row sits between the log and the run buttons.
  lblSeed = MakeLabel(fraProgress, "lblSeed", "Seed", QRect(8, 216, 30, 16));
  txtSeed = Make<QLineEdit>(fraProgress, "txtSeed", QRect(40, 213, 150, kBoxHeight));
  chkKeepSeed = Make<QCheckBox>(fraProgress, "chkKeepSeed", QRect(200, 214, 120, 18));
  chkKeepSeed->setText("Keep seed");
  cmdPlacementStart =
      MakeButton(fraProgress, "cmdPlacementStart", "Start", QRect(8, 240, 80, kButtonHeight));
  cmdPlacementStop =
      MakeButton(fraProgress, "cmdPlacementStop", "Stop", QRect(94, 240, 80, kButtonHeight));
  cmdPlacementStop->setEnabled(false);

  // The features frame starts just below the progress frame: 4 + 272 = 276, plus a 6-pixel gap,
  // gives 282.
  fraMapped = MakeFrame(page, "fraMapped", "Features", QRect(6, 282, 337, 54));
  cmdMappedExportTNT = MakeButton(fraMapped, "cmdMappedExportTNT", "Implant into TNT...",
                                  QRect(8, 20, 124, kButtonHeight));
  cmdMappedExportTXT = MakeButton(fraMapped, "cmdMappedExportTXT", "Save as OTA text...",
                                  QRect(137, 20, 124, kButtonHeight));
  cmdMappedEmpty =
      MakeButton(fraMapped, "cmdMappedEmpty", "Empty", QRect(266, 20, 63, kButtonHeight));
}

void PlacementTab::UpdateExportButtons() {
  // Only the text export and Empty follow the placed count; the TNT export is left enabled with
  // none placed and follows only the editing lock.
  const bool any = document_.profile().PlacedFeatureCount() != 0;
  cmdMappedExportTXT->setEnabled(any);
  cmdMappedEmpty->setEnabled(any);
}

void PlacementTab::ApplyEditingLock(bool locked) {
  cmdPlacementStart->setEnabled(!locked);
  cmdMappedExportTNT->setEnabled(!locked);
  // On unlock the placed count decides again, so a profile with no placed features keeps Save and
  // Empty disabled.
  if (locked) {
    cmdMappedExportTXT->setEnabled(false);
    cmdMappedEmpty->setEnabled(false);
  } else {
    UpdateExportButtons();
  }
}

}  // namespace stmk
