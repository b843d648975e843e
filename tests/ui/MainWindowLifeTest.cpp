// Start-up, File > New, the close prompt, the About box and the heightmap
// frame of the main window.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUndoStack>
#include <algorithm>

#include "MainWindowFixture.h"
#include "ui/AboutBox.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/HeightmapPicture.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

using LifeCycleTest = MainWindowFixture;

// The fixture gives a fresh window, so these checks pin the state every other test starts from: an
// empty group list, the four area boxes at "0", and every control that needs a selected group, a
// run, placed features or a heightmap switched off.
TEST_F(LifeCycleTest, StartsWithAnEmptyProfileAndTheFeaturesTab) {
  EXPECT_EQ(window->windowTitle(), "Strewmark v6");
  EXPECT_EQ(window->objectName(), "frmMain");
  EXPECT_EQ(window->tabMain->currentIndex(), 0);
  EXPECT_EQ(window->tabMain->tabText(0), "Features");
  EXPECT_EQ(window->tabFeatures->lstGroup->count(), 0);
  EXPECT_TRUE(window->tabFeatures->lstGroup->isEnabled());
  // The empty name boxes say what they are for.
  EXPECT_EQ(window->tabFeatures->txtGroupAdd->placeholderText(),
            "type a group name and press Enter");
  EXPECT_EQ(window->tabFeatures->txtFeatureAdd->placeholderText(),
            "type a feature name and press Enter");
  EXPECT_TRUE(window->tabFeatures->txtGroupAdd->isEnabled());
  for (QLineEdit* box : {window->tabArea->txtHeight, window->tabArea->txtWidth,
                         window->tabArea->txtOffsetHeight, window->tabArea->txtOffsetWidth}) {
    EXPECT_EQ(box->text(), "0");
    EXPECT_TRUE(box->isEnabled());
  }
  // Each of these waits for something that does not exist yet (a selected group, a running
  // placement, placed features or a loaded heightmap); the object name in the failure message
  // tells which widget was wrongly enabled.
  for (QWidget* w : std::initializer_list<QWidget*>{
           window->tabFeatures->lstFeature, window->tabFeatures->txtFeatureAdd,
           window->tabFeatures->cmbDensityType, window->tabFeatures->txtDensity,
           window->tabFeatures->chkRestEdgeUseDistMin, window->tabFeatures->txtRestEdgeDistMin,
           window->tabFeatures->txtRestEdgeDistMinFadeInset,
           window->tabFeatures->cmbRestEdgeDistMinFadeGrad, window->tabPlacement->cmdPlacementStop,
           window->tabPlacement->cmdMappedExportTXT, window->tabPlacement->cmdMappedEmpty,
           window->tabArea->cmdHeightmapUnload}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
  EXPECT_TRUE(window->tabPlacement->cmdPlacementStart->isEnabled());
  EXPECT_TRUE(window->mnuFile->isEnabled());
  EXPECT_EQ(window->ProgressText(), "");
  // The restriction dialogs and the About box already exist at start-up but stay hidden until
  // asked for.
  for (QWidget* w : std::initializer_list<QWidget*>{window->frmRestHeight, window->frmRestSlope,
                                                    window->frmRestGroup, window->frmRestLocation,
                                                    window->frmAboutBox}) {
    EXPECT_FALSE(w->isVisible());
  }
  // Fixed size.
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// The first New finds no queued answer, and the group and its selection survive it; only after Yes
// is queued does the second New empty the profile, the list and the file name in the title.
TEST_F(LifeCycleTest, NewAsksAndOnlyYesClearsTheProfile) {
  AddGroupNamed("Trees");
  window->mnuFileNew->trigger();  // answered No
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text, "Are you sure you want to clear all data from STMK?");
  EXPECT_EQ(prompts->Messages[0].Title, "Strewmark");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Question);
  EXPECT_EQ(prompts->Messages[0].Buttons, MessageButtons::YesNo);
  EXPECT_EQ(profile().GroupCount(), 1);
  EXPECT_EQ(window->SelectedGroup(), 0);

  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileNew->trigger();
  EXPECT_EQ(profile().GroupCount(), 0);
  EXPECT_EQ(window->tabFeatures->lstGroup->count(), 0);
  EXPECT_EQ(window->windowTitle(), "Strewmark v6");
}

TEST_F(LifeCycleTest, ClosePromptCancelKeepsTheWindowAndNoEndsTheProgram) {
  prompts->Answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(window->close());
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text, "Save feature profile before closing Strewmark?");
  EXPECT_EQ(prompts->Messages[0].Title, "STMK");
  EXPECT_EQ(prompts->Messages[0].Buttons, MessageButtons::YesNoCancel);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->ProgramEnded());

  // File > Exit asks the same question; No ends at once, dialogs included.
  window->frmAboutBox->show();
  prompts->Answers = {MessageAnswer::No};
  window->mnuFileExit->trigger();
  // A second recorded message means File > Exit raised the same save prompt as closing the window.
  EXPECT_EQ(prompts->Messages.size(), 2U);
  EXPECT_TRUE(window->ProgramEnded());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->frmAboutBox->isVisible());
}

// Destroying the window while its undo stack still holds a step is what can make the stack emit
// canUndoChanged during teardown; the test checks that no such signal reaches a window whose
// frmMain part is already gone.
TEST_F(LifeCycleTest, NoSlotOfTheWindowRunsWhileItIsTornDownWithAHistoryLeft) {
  AddGroupNamed("Trees");
  ASSERT_TRUE(window->document().undoStack()->canUndo());
  // Connected as the window's own slots are: the window is the receiver.
  frmMain* raw = window.get();
  bool ranOnAHalfDestroyedWindow = false;
  // With raw as the context object the connection lives as long as the window's QObject part, so
  // it is still live inside ~frmMain. Once the frmMain part has been destroyed,
  // qobject_cast<frmMain*> on the same pointer yields nullptr, so the flag turns true only if the
  // signal arrives at a half-destroyed window.
  QObject::connect(window->document().undoStack(), &QUndoStack::canUndoChanged, raw, [&] {
    ranOnAHalfDestroyedWindow = ranOnAHalfDestroyedWindow || qobject_cast<frmMain*>(raw) == nullptr;
  });
  prompts->Answers = {MessageAnswer::No};
  window->mnuFileExit->trigger();
  ASSERT_TRUE(window->ProgramEnded());
  window.reset();
  EXPECT_FALSE(ranOnAHalfDestroyedWindow);
  // The fixture's own teardown uses window, so a fresh one built from the same random source
  // replaces the destroyed one.
  window = std::make_unique<frmMain>(random);  // for the fixture's end
}

TEST_F(LifeCycleTest, ClosePromptYesSavesFirstAndACancelledDialogKeepsTheWindow) {
  prompts->Answers = {MessageAnswer::Yes};
  // Yes leads to the save dialog for the untitled profile; no file is queued, so the dialog yields
  // none, close() is refused and the window stays.
  EXPECT_FALSE(window->close());
  ASSERT_EQ(prompts->Dialogs.size(), 1U);
  EXPECT_EQ(prompts->Dialogs[0].FileName, "Untitled");
  EXPECT_TRUE(prompts->Dialogs[0].Save);
  EXPECT_FALSE(window->ProgramEnded());
  EXPECT_TRUE(window->isVisible());

  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("forest.stmk");
  AddGroupNamed("Trees");
  prompts->Answers = {MessageAnswer::Yes};
  // This time the dialog hands back a path inside the temporary folder, so the save succeeds
  // before the program ends.
  prompts->Files = {ChosenFile{path.toStdString(), "forest.stmk"}};
  window->close();
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_TRUE(window->ProgramEnded());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(LifeCycleTest, SaveSetsTheTitleAndTheFileMenuShortcutsWork) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("forest.stmk");
  prompts->Files = {ChosenFile{path.toStdString(), "forest.stmk"}};
  // Ctrl+S on an untitled profile goes through the save dialog, takes the queued file and writes
  // it; the title then gains " - " and the file's title.
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(window->windowTitle(), "Strewmark v6 - forest.stmk");
}

TEST_F(LifeCycleTest, AboutBoxShowsNameVersionAndHidesOnClose) {
  window->mnuHelpAbout->trigger();
  frmAbout* about = window->frmAboutBox;
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About");
  EXPECT_EQ(about->lblVersion->text(), "Strewmark, Version 6");
  EXPECT_EQ(about->lblContact->text(), "Contact:");
  EXPECT_FALSE(about->txtContact->text().isEmpty());
  EXPECT_FALSE(about->picIcon->pixmap().isNull());
  // close() reports false yet the box is hidden: the close is turned into hiding, so the same
  // frmAboutBox object is shown again by the next Help > About with its labels unchanged.
  EXPECT_FALSE(about->close());
  EXPECT_FALSE(about->isVisible());
  window->mnuHelpAbout->trigger();
  EXPECT_TRUE(about->isVisible());
  EXPECT_EQ(about->lblVersion->text(), "Strewmark, Version 6");
}

TEST_F(LifeCycleTest, F1SaysWhereTheGuideIsWhenNoProgramShowsIt) {
  const QString guide = QDir(QCoreApplication::applicationDirPath()).filePath("help.html");
  // Removing any leftover guide first makes each case's Exists the only thing deciding whether the
  // file is there.
  QFile::remove(guide);  // none beside the test program but the one each case writes
  struct Case {
    const char* What;
    bool Exists;
    bool Shown;  ///< what the desktop's program answers
    std::vector<std::string> Messages;
  };
  // The message names the guide with the platform's separators, so the expected text is built the
  // same way.
  const std::string path = QDir::toNativeSeparators(guide).toStdString();
  const std::vector<Case> cases = {
      {"shown", true, true, {}},
      {"no program",
       true,
       false,
       {"No program to show the user guide was found. The guide is the file\n" + path}},
      {"no guide", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // An empty file is enough, since only the guide's existence matters; the QFile closes when it
    // leaves this block.
    if (c.Exists) {
      QFile file(guide);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    std::vector<QUrl> asked;
    // The opener stands in for the desktop: it records each URL it is asked to show and answers
    // with the case's Shown, so no real program is started.
    window->UseDocumentOpener([&](const QUrl& url) {
      asked.push_back(url);
      return c.Shown;
    });
    prompts->Messages.clear();
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_EQ(prompts->MessageTexts(), c.Messages);
    // The opener is asked only when the guide exists; a missing guide asks nothing and shows no
    // message.
    EXPECT_EQ(asked.size(), c.Exists ? 1U : 0U);
    if (!c.Messages.empty()) {
      EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Information);
    }
    QFile::remove(guide);
  }
}

TEST_F(LifeCycleTest, TheAboutBoxOpensWithItsContactLineUnselectedEveryTime) {
  frmAbout* about = window->frmAboutBox;
  for (int time = 1; time <= 3; ++time) {
    window->mnuHelpAbout->trigger();
    // Activating the box as a user's click would is what could give the contact line focus and,
    // with it, selected text.
    QApplication::setActiveWindow(about);
    EXPECT_FALSE(about->txtContact->hasSelectedText()) << "opened " << time << " times";
    EXPECT_FALSE(about->txtContact->hasFocus());
    // The user selects the address to copy it, then closes the box.
    QTest::mouseDClick(about->txtContact, Qt::LeftButton);
    about->txtContact->selectAll();
    about->close();
  }
}

TEST_F(LifeCycleTest, RestrictionButtonsShowTheirDialogs) {
  const std::pair<QPushButton*, QWidget*> pairs[] = {
      {window->tabFeatures->cmdRestHeight, window->frmRestHeight},
      {window->tabFeatures->cmdRestSlope, window->frmRestSlope},
      {window->tabFeatures->cmdRestGroup, window->frmRestGroup},
      {window->tabFeatures->cmdRestLocation, window->frmRestLocation}};
  // Each button is clicked with the mouse and must bring up its own dialog; the object name in the
  // message tells which one stayed hidden.
  for (const auto& [button, dialog] : pairs) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible()) << dialog->objectName().toStdString();
  }
}

struct HeightmapFrameTest : MainWindowFixture {
  /// A heightmap of `rows` × `columns` cells whose height is the column number.
  void LoadRamp(int rows, int columns) {
    Heightmap& map = profile().Heightmap;
    map.Loaded = 1;
    map.Height = rows;
    map.Width = columns;
    // Casting rows to size_t before multiplying computes the cell count in size_t rather than int.
    map.Cells.resize(static_cast<std::size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r) {
      // Cells are row-major at r * columns + c; a height equal to the column fits uint8_t only
      // while columns is at most 256.
      for (int c = 0; c < columns; ++c) map.Cells[r * columns + c] = static_cast<std::uint8_t>(c);
    }
    // The area covers the whole map at no offset; the last field, 1, is what chkUseHeightmap is
    // expected to show checked.
    profile().Area = {rows, columns, 0, 0, 1};
    // The map was written straight into the profile, so the window must re-read it to draw the
    // preview.
    window->RefreshMainWindow();
  }
  void MoveMouse(QPoint at) {
    QTest::mouseMove(window->tabArea->picHeightmap->Surface(), at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers the move synchronously to the surface, so the readout is updated before
    // the next check.
    QApplication::sendEvent(window->tabArea->picHeightmap->Surface(), &move);
  }
};

TEST_F(HeightmapFrameTest, PreviewIsPlacedAndDrawnAndTheReadoutShowsItsGray) {
  // Index 1 is the tab holding the heightmap frame; it is shown so the picture gets real geometry
  // and visibility.
  window->tabMain->setCurrentIndex(1);
  LoadRamp(300, 200);
  // Worked numbers: 300 × 200 cells scaled by 0.52 give a 156 × 104 image inside the 160-pixel
  // frame; the picture is 4 pixels larger, 108 × 160, and centred from x = 8, so its left is 8 +
  // (160 − 108) / 2 = 34.
  EXPECT_EQ(window->tabArea->picHeightmap->geometry(), QRect(34, 56, 108, 160));
  const QImage& pixels = window->tabArea->picHeightmap->Surface()->Pixels();
  ASSERT_EQ(pixels.size(), QSize(104, 156));
  // Column x of the preview averages map columns near x / 0.52.
  EXPECT_EQ(qGray(pixels.pixel(0, 0)), 0);
  // Every row of the ramp is alike, so one column is the same colour top to bottom; column 52
  // averages map columns near 52 / 0.52 = 100, whose height is 100.
  EXPECT_EQ(qBlue(pixels.pixel(52, 10)), qBlue(pixels.pixel(52, 100)));
  EXPECT_NEAR(qBlue(pixels.pixel(52, 10)), 100, 1);
  EXPECT_TRUE(window->tabArea->cmdHeightmapUnload->isEnabled());
  EXPECT_TRUE(window->tabArea->chkUseHeightmap->isChecked());
  EXPECT_TRUE(
      window->tabArea->picHeightmap->shpHeightmapArea->isVisibleTo(window->tabArea->picHeightmap));
  // The area rectangle runs one pixel outside the 104 × 156 image on each side, hence −1, −1 and
  // 106 × 158.
  EXPECT_EQ(window->tabArea->picHeightmap->shpHeightmapArea->geometry(), QRect(-1, -1, 106, 158));

  MoveMouse(QPoint(52, 10));
  // The readout gives the gray of the preview pixel under the mouse, so it is compared with that
  // pixel's blue and not with a map cell.
  EXPECT_EQ(window->tabArea->lblHeightmapMouseHeight->text().toInt(), qBlue(pixels.pixel(52, 10)));

  // The area boxes move the rectangle at once.
  Paste(window->tabArea->txtOffsetWidth, "100");
  // An offset of 100 map columns moves the rectangle's left to −1 + 100 × 0.52 = 51.
  EXPECT_EQ(window->tabArea->picHeightmap->shpHeightmapArea->geometry().left(), 51);

  QTest::mouseClick(window->tabArea->cmdHeightmapUnload, Qt::LeftButton);
  // With no heightmap the picture fills the whole 160 × 160 frame at x = 8.
  EXPECT_EQ(window->tabArea->picHeightmap->geometry(), QRect(8, 56, 160, 160));
  EXPECT_FALSE(
      window->tabArea->picHeightmap->shpHeightmapArea->isVisibleTo(window->tabArea->picHeightmap));
  EXPECT_FALSE(window->tabArea->cmdHeightmapUnload->isEnabled());
  // Unloading leaves UseHeightmap as stored and keeps the width of 200 taken from the map.
  EXPECT_EQ(profile().Area.UseHeightmap, 1);
  EXPECT_EQ(profile().Area.Width, 200);
  MoveMouse(QPoint(52, 10));
  EXPECT_EQ(window->tabArea->lblHeightmapMouseHeight->text(), "");
}

TEST_F(HeightmapFrameTest, TheReadoutNeverShowsAHeightOfAPictureThatIsGone) {
  window->tabMain->setCurrentIndex(1);
  LoadRamp(300, 200);
  MoveMouse(QPoint(52, 10));
  const QString old = window->tabArea->lblHeightmapMouseHeight->text();
  ASSERT_FALSE(old.isEmpty());

  // Another map under the resting mouse: its own height there, or nothing.
  Heightmap& map = profile().Heightmap;
  // Filling every cell with 200 changes the map under a resting mouse; the readout may show the
  // new height or clear, but must not keep the ramp's value.
  std::fill(map.Cells.begin(), map.Cells.end(), std::uint8_t{200});
  window->RefreshMainWindow();
  const QString next = window->tabArea->lblHeightmapMouseHeight->text();
  EXPECT_TRUE(next.isEmpty() || next == "200") << next.toStdString();

  prompts->Answers = {MessageAnswer::Yes};
  // New removes the heightmap without any mouse event, and the readout must clear anyway.
  window->mnuFileNew->trigger();  // the mouse has not moved
  EXPECT_EQ(window->tabArea->lblHeightmapMouseHeight->text(), "");
}

TEST_F(HeightmapFrameTest, UseHeightmapStoresOnlyTheUsersClick) {
  LoadRamp(64, 64);
  // A 64 × 64 map is not enlarged: the picture is 64 + 4 = 68 pixels and centred in the frame, 8 +
  // (160 − 68) / 2 = 54 across and 56 + 46 = 102 down.
  EXPECT_EQ(window->tabArea->picHeightmap->geometry(), QRect(8 + 46, 56 + 46, 68, 68));
  window->tabArea->chkUseHeightmap->click();
  // Each user click is written to the profile, turning UseHeightmap from 1 to 0 and back to 1.
  EXPECT_EQ(profile().Area.UseHeightmap, 0);
  window->tabArea->chkUseHeightmap->click();
  EXPECT_EQ(profile().Area.UseHeightmap, 1);
}

}  // namespace
}  // namespace stmk::test
