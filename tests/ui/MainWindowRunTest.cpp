// The run controls of the main window: Start, Pause, Resume and Stop clicked
// while a real run executes on the GUI thread, the editing lock around the
// run, the progress box and the export buttons.

#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

#include "MainWindowFixture.h"
#include "model/ProfileFile.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

// Two groups, Trees with three features by ratio and Rocks with one feature by amount 5, both with
// the edge restriction off, on a 32 × 32 area without a heightmap; the refresh makes the window
// show them.
struct RunControlTest : MainWindowFixture {
  RunControlTest() {
    Profile& p = profile();
    AddGroup(p, "Trees", 0);
    for (const char* name : {"Tree1", "Tree2", "Tree3"}) AddFeature(p, 0, name);
    p.Groups[0].DensityType = DensityType::Ratio;
    p.Groups[0].DensityRatio = 10000;  // 10 % of the tiles
    p.Groups[0].RestEdgeUseDistMin = 0;
    AddGroup(p, "Rocks", 1);
    AddFeature(p, 1, "Rock1");
    p.Groups[1].DensityType = DensityType::Amount;
    p.Groups[1].DensityAmount = 5;
    p.Groups[1].RestEdgeUseDistMin = 0;
    p.Area = {32, 32, 0, 0, 0};
    window->RefreshMainWindow();
  }

  /// The enabled state of everything the editing lock switches.
  std::vector<bool> LockedControls() const {
    // Twelve widgets and then two menu states give fourteen entries; index 3 is
    // cmdHeightmapUnload.
    std::vector<bool> states;
    for (QWidget* w : std::initializer_list<QWidget*>{
             window->tabFeatures->lstGroup, window->tabFeatures->txtGroupAdd,
             window->tabArea->cmdHeightmapLoad, window->tabArea->cmdHeightmapUnload,
             window->tabArea->txtHeight, window->tabArea->txtWidth,
             window->tabArea->txtOffsetHeight, window->tabArea->txtOffsetWidth,
             window->tabArea->chkUseHeightmap, window->tabPlacement->cmdMappedExportTNT,
             window->tabPlacement->cmdMappedExportTXT, window->tabPlacement->cmdMappedEmpty}) {
      states.push_back(w->isEnabled());
    }
    states.push_back(window->mnuFile->isEnabled());
    states.push_back(window->mnuFileSave->isEnabled());
    return states;
  }

  // The run executes on the GUI thread inside this click, so the tests read its results as soon as
  // the click returns.
  void ClickStart() { QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton); }
  bool LogHas(const char* text) const {
    return window->ProgressText().find(text) != std::string::npos;
  }
};

TEST_F(RunControlTest, PauseThenStopKeepsThePlacedFeaturesAndUnlocksTheWindow) {
  // Selecting row 1 first shows that the run leaves no group selected (SelectedGroup() is −1
  // afterwards).
  ClickRow(window->tabFeatures->lstGroup, 1);
  std::vector<bool> lockedDuringRun;
  QString captionWhileRunning, captionWhilePaused;
  bool stopEnabledDuringRun = false;
  int placedAtPause = -1;
  // The host calls PollHook during the run with the poll count, which lets the test click buttons
  // mid-run on the same thread.
  window->host().PollHook = [&](int /*poll*/) {
    // Only the first poll takes the snapshot, while the run is certainly under way.
    if (lockedDuringRun.empty()) {
      lockedDuringRun = LockedControls();
      captionWhileRunning = window->tabPlacement->cmdPlacementStart->text();
      // Stop, and Start (now captioned Pause), must both be clickable during the run.
      stopEnabledDuringRun = window->tabPlacement->cmdPlacementStop->isEnabled() &&
                             window->tabPlacement->cmdPlacementStart->isEnabled();
    }
    // Pause once, as soon as something is placed, and record the count; a later poll while paused
    // clicks Stop, so polling goes on during a pause.
    if (window->runState() == RunState::Running && placedAtPause < 0 &&
        profile().PlacedFeatureCount() > 0) {
      placedAtPause = profile().PlacedFeatureCount();
      window->tabPlacement->cmdPlacementStart->click();  // Pause
      captionWhilePaused = window->tabPlacement->cmdPlacementStart->text();
    } else if (window->runState() == RunState::Paused) {
      window->tabPlacement->cmdPlacementStop->click();
    }
  };
  ClickStart();

  EXPECT_EQ(lockedDuringRun, std::vector<bool>(14, false));
  EXPECT_EQ(captionWhileRunning, "Pause");
  EXPECT_TRUE(stopEnabledDuringRun);
  EXPECT_EQ(captionWhilePaused, "Resume");

  ASSERT_GT(placedAtPause, 0);
  // Stopping keeps what was placed before the pause, so the count is unchanged and the log holds
  // Aborted but neither Resumed nor Finished.
  EXPECT_EQ(profile().PlacedFeatureCount(), placedAtPause);
  EXPECT_TRUE(LogHas("[Started: "));
  EXPECT_TRUE(LogHas("[Paused: "));
  EXPECT_TRUE(LogHas("[Aborted:"));
  EXPECT_FALSE(LogHas("[Resumed: "));
  EXPECT_FALSE(LogHas("[Finished: "));

  // After the run: idle, unlocked, no group selected, exports follow the list.
  EXPECT_EQ(window->runState(), RunState::Idle);
  EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
  EXPECT_TRUE(window->tabPlacement->cmdPlacementStart->isEnabled());
  EXPECT_FALSE(window->tabPlacement->cmdPlacementStop->isEnabled());
  EXPECT_EQ(window->SelectedGroup(), -1);
  std::vector<bool> unlocked(14, true);
  unlocked[3] = false;  // "Unload": no heightmap
  EXPECT_EQ(LockedControls(), unlocked);

  // "Empty" clears the list and switches the two buttons off again.
  QTest::mouseClick(window->tabPlacement->cmdMappedEmpty, Qt::LeftButton);
  EXPECT_EQ(profile().PlacedFeatureCount(), 0);
  EXPECT_FALSE(window->tabPlacement->cmdMappedExportTXT->isEnabled());
  EXPECT_FALSE(window->tabPlacement->cmdMappedEmpty->isEnabled());
}

TEST_F(RunControlTest, PauseThenResumeFinishesAndTheLogShowsEveryEntry) {
  // Poll 1 pauses; the next poll that finds the run paused resumes it, and the caption must read
  // Pause again.
  window->host().PollHook = [&](int poll) {
    if (poll == 1) {
      window->tabPlacement->cmdPlacementStart->click();  // Pause
    } else if (window->runState() == RunState::Paused) {
      window->tabPlacement->cmdPlacementStart->click();  // Resume
      EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Pause");
    }
  };
  ClickStart();

  const std::string& log = window->ProgressText();
  const auto at = [&](const char* text) { return log.find(text); };
  ASSERT_NE(at("[Paused: "), std::string::npos);
  EXPECT_LT(at("[Started: "), at("[Paused: "));
  EXPECT_LT(at("[Paused: "), at("[Resumed: "));
  EXPECT_LT(at("[Resumed: "), at("[Finished: "));
  // The log ends with the completion line, carrying the run's count and a "\r\n" line end.
  const std::string done = "=> Placement completed. " +
                           std::to_string(profile().PlacedFeatureCount()) + " features placed.\r\n";
  EXPECT_EQ(log.substr(log.size() - done.size()), done);
  // A bracketed entry is followed by its own line end before "=> Cycling groups".
  EXPECT_NE(at("]\r\n=> Cycling groups"), std::string::npos);
  // The box shows the same lines, the newest at the caret.
  EXPECT_EQ(window->tabPlacement->txtProgress->toPlainText().toStdString(),
            QString::fromStdString(log).replace("\r\n", "\n").toStdString());
  // A QTextDocument counts a final paragraph separator in characterCount(), so the caret at the
  // end of the text sits at characterCount() − 1.
  EXPECT_EQ(window->tabPlacement->txtProgress->textCursor().position(),
            window->tabPlacement->txtProgress->document()->characterCount() - 1);
  EXPECT_TRUE(window->tabPlacement->cmdMappedExportTXT->isEnabled());

  // A second run follows the first after an empty line.
  window->host().PollHook = nullptr;
  ClickStart();
  EXPECT_NE(window->ProgressText().find("features placed.\r\n\r\n[Started: "), std::string::npos);
}

TEST_F(RunControlTest, StartClickedRightAfterStopDoesNotNestASecondRun) {
  window->host().PollHook = [&](int poll) {
    if (poll == 1) {
      window->tabPlacement->cmdPlacementStop->click();
      // Both clicks happen in one poll; find equal to rfind means "[Started: " appears once, so
      // the late Start neither nests a run nor starts another afterwards.
      window->tabPlacement->cmdPlacementStart->click();  // arrives before the run has ended
    }
  };
  ClickStart();
  const std::string& log = window->ProgressText();
  EXPECT_EQ(log.find("[Started: "), log.rfind("[Started: "));
  EXPECT_NE(log.find("[Aborted:"), std::string::npos);
  EXPECT_EQ(window->runState(), RunState::Idle);
  EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
}

TEST_F(RunControlTest, ClosingDuringARunEndsTheRunAndTheProgram) {
  prompts->Answers = {MessageAnswer::No};
  window->host().PollHook = [&](int poll) {
    // Closing from inside the run with No must end the run, logged as aborted, and then the
    // program.
    if (poll == 1) window->close();
  };
  ClickStart();
  EXPECT_TRUE(window->ProgramEnded());
  EXPECT_FALSE(window->isVisible());
  EXPECT_NE(window->ProgressText().find("[Aborted:"), std::string::npos);
  EXPECT_EQ(window->runState(), RunState::Idle);
}

TEST_F(RunControlTest, SavingOnCloseDuringAPausedRunWritesTheProfileAsItWasBeforeTheRun) {
  // The run empties the placed features at its start; the close prompt's Yes
  // must not save that half-made state over the file.
  QTemporaryDir folder;
  const std::string path = QDir(folder.path()).filePath("forest.stmk").toStdString();
  // Three placed features are written to the file first; the run empties the list at its start.
  profile().PlacedFeatures = {{0, 1, 3, 4}, {1, 0, 9, 9}, {0, 2, 30, 1}};
  profile().ProfilePath = path;
  profile().ProfileTitle = "forest.stmk";
  const Profile before = profile();
  std::string error;
  // ProfilePath points at this file, so the prompt's Yes saves here without asking for a name.
  ASSERT_TRUE(SaveProfileToFile(before, window->host().Files(), path, error)) << error;

  prompts->Answers = {MessageAnswer::Yes};
  window->host().PollHook = [&](int poll) {
    // On poll 2 the run is paused and the window closed in the same step.
    if (poll == 2) {
      window->tabPlacement->cmdPlacementStart->click();  // Pause
      window->close();
    }
  };
  ClickStart();
  EXPECT_TRUE(window->ProgramEnded());
  EXPECT_NE(window->ProgressText().find("[Aborted:"), std::string::npos);
  const ProfileReadResult saved = ReadProfileFile(window->host().Files(), path);
  ASSERT_EQ(saved.Status, ProfileReadStatus::Ok) << saved.Error;
  EXPECT_EQ(saved.Content.PlacedFeatures, before.PlacedFeatures);
  // Comparing the whole written bytes shows nothing else of the run's state reached the file.
  EXPECT_EQ(WriteProfileBytes(saved.Content), WriteProfileBytes(before));
}

TEST_F(RunControlTest, AFailedStartCheckLogsNothingAndLeavesTheButtonReadingStart) {
  // A width of 0 fails the start check, so no run begins: the seed keeps 77, nothing is logged and
  // the caption stays Start.
  Paste(window->tabArea->txtWidth, "0");
  window->tabPlacement->txtSeed->setText("77");
  ClickStart();
  EXPECT_EQ(window->tabPlacement->txtSeed->text(), "77");  // no run used a new seed
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text, "The placement area contains zero tiles!");
  EXPECT_EQ(prompts->Messages[0].Title, "STMK");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Warning);
  EXPECT_EQ(window->ProgressText(), "");
  EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
  EXPECT_TRUE(window->tabPlacement->cmdPlacementStart->isEnabled());
  EXPECT_TRUE(window->mnuFile->isEnabled());
}

TEST_F(RunControlTest, TheRunWorksOnACopyThatEntersTheProfileAsOneStepWhenItEnds) {
  // A location whose Adjust height the start checks turn off (no heightmap),
  // and features placed by an earlier run.
  profile().Locations = {{5, 6, 1}};
  profile().PlacedFeatures = {{0, 1, 3, 4}, {1, 0, 9, 9}};
  window->RefreshMainWindow();
  const ProfileDocument& document = window->document();
  const std::vector<std::uint8_t> before = WriteProfileBytes(profile());

  // The notice comes with the switch off where the windows look, while the
  // profile itself still has it on.
  std::vector<int> adjustAtNotice;
  // OnMessage runs when the notice is shown, catching the switch in the windows' view and in the
  // stored profile.
  prompts->OnMessage = [&](const Message&) {
    adjustAtNotice = {document.profile().Locations[0].AdjustHeight,
                      document.StoredProfile().Locations[0].AdjustHeight};
  };
  // During the run the windows see its features grow; the profile keeps its
  // own until the run ends.
  bool storedKept = true;
  int shownAtLastPoll = -1;
  window->host().PollHook = [&](int) {
    // Every poll compares the stored profile with the bytes from before the run, while the
    // windows' view grows.
    storedKept = storedKept && WriteProfileBytes(document.StoredProfile()) == before;
    shownAtLastPoll = document.profile().PlacedFeatureCount();
  };
  ClickStart();

  EXPECT_EQ(adjustAtNotice, (std::vector<int>{0, 1}));
  EXPECT_TRUE(storedKept);
  EXPECT_GT(shownAtLastPoll, 0);
  EXPECT_FALSE(document.RunUnderWay());
  // Once the run has ended, profile() returns the stored profile itself again.
  EXPECT_EQ(&document.profile(), &document.StoredProfile());
  const std::vector<std::uint8_t> after = WriteProfileBytes(profile());
  EXPECT_EQ(profile().Locations[0].AdjustHeight, 0);
  EXPECT_NE(profile().PlacedFeatures, (std::vector<PlacedFeature>{{0, 1, 3, 4}, {1, 0, 9, 9}}));

  // One step: its undo brings back the switch and the earlier features.
  ASSERT_EQ(document.undoStack()->count(), 1);
  EXPECT_EQ(document.undoStack()->undoText(), "Placement run");
  window->mnuEditUndo->trigger();
  EXPECT_EQ(WriteProfileBytes(profile()), before);
  window->mnuEditRedo->trigger();
  EXPECT_EQ(WriteProfileBytes(profile()), after);
}

TEST_F(RunControlTest, ExportButtonsOpenTheirDialogs) {
  // With no file queued, each dialog ends without a file.
  ClickStart();
  ASSERT_GT(profile().PlacedFeatureCount(), 0);
  QTest::mouseClick(window->tabPlacement->cmdMappedExportTXT, Qt::LeftButton);
  QTest::mouseClick(window->tabPlacement->cmdMappedExportTNT, Qt::LeftButton);
  QTest::mouseClick(window->tabArea->cmdHeightmapLoad, Qt::LeftButton);
  ASSERT_EQ(prompts->Dialogs.size(), 3U);
  EXPECT_TRUE(prompts->Dialogs[0].Save);
  // rfind at position 0 tests a prefix: the export filter begins with the TNT entry and may offer
  // more after it.
  EXPECT_EQ(prompts->Dialogs[1].Filter.rfind("TNT Files (*.tnt)|*.tnt", 0), 0U);
  EXPECT_FALSE(prompts->Dialogs[2].Save);
  EXPECT_EQ(prompts->Dialogs[2].Filter, "TNT Files (*.tnt)|*.tnt");
  // Cancelled dialogs change nothing.
  EXPECT_GT(profile().PlacedFeatureCount(), 0);
  EXPECT_EQ(profile().Heightmap.Loaded, 0);
}

}  // namespace
}  // namespace stmk::test
