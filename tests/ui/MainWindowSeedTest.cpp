// The seed box of the "Placement" tab: every run shows its seed, "Keep seed"
// repeats a run, and a seed gives the features strewmark-cli place gives.

#include <QKeyEvent>
#include <filesystem>

#include "MainWindowFixture.h"
#include "cli/CliProcess.h"
#include "model/ProfileFile.h"
#include "support/ProcessId.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

// Two groups, Rocks with a group restriction set in its first row, on a 40 × 48 area without a
// heightmap.
struct SeedTest : MainWindowFixture {
  SeedTest() {
    Profile& p = profile();
    AddGroup(p, "Trees", 0);
    AddFeature(p, 0, "Tree1");
    AddFeature(p, 0, "Tree2");
    p.Groups[0].DensityRatio = 8000;
    AddGroup(p, "Rocks", 1);
    AddFeature(p, 1, "Rock1");
    p.Groups[1].DensityType = DensityType::Amount;
    p.Groups[1].DensityAmount = 6;
    p.Groups[1].RestGroup[0] = {1, 32, 16, FadeGradient::Wave, 0, 0, 0, 0};
    p.Area = {40, 48, 0, 0, 0};
    window->RefreshMainWindow();
  }

  // The whole run ends inside the click, so the state is Idle and the placed features are final
  // when it returns.
  std::vector<PlacedFeature> Run() {
    QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
    EXPECT_EQ(window->runState(), RunState::Idle);
    return profile().PlacedFeatures;
  }
};

TEST_F(SeedTest, EachRunShowsItsSeedAndKeepSeedRepeatsIt) {
  ASSERT_EQ(window->tabPlacement->txtSeed->objectName(), "txtSeed");
  EXPECT_EQ(window->tabPlacement->chkKeepSeed->text(), "Keep seed");
  EXPECT_FALSE(window->tabPlacement->chkKeepSeed->isChecked());

  const std::vector<PlacedFeature> first = Run();
  ASSERT_FALSE(first.empty());
  const QString seed = window->tabPlacement->txtSeed->text();
  bool ok = false;
  // Every run writes its seed to the box as an unsigned 64-bit number.
  seed.toULongLong(&ok);
  EXPECT_TRUE(ok) << seed.toStdString();

  window->tabPlacement->chkKeepSeed->setChecked(true);
  EXPECT_EQ(Run(), first);
  EXPECT_EQ(window->tabPlacement->txtSeed->text(), seed);

  // Unchecked again, a new seed from the clock gives other features.
  window->tabPlacement->chkKeepSeed->setChecked(false);
  std::vector<PlacedFeature> other = Run();
  // The clock may give the same seed twice in quick succession, so up to three more runs are
  // tried.
  for (int i = 0; i < 3 && window->tabPlacement->txtSeed->text() == seed; ++i) other = Run();
  EXPECT_NE(window->tabPlacement->txtSeed->text(), seed);
  EXPECT_NE(other, first);
}

TEST_F(SeedTest, TheSameSeedPlacesWhatTheCommandLinePlaces) {
  // The process id in the folder name keeps parallel test processes apart; the folder is removed
  // before the asserts, so a failure leaves nothing behind.
  const auto dir = std::filesystem::temp_directory_path() / ("stmk-seed-" + ProcessIdText());
  std::filesystem::create_directories(dir);
  WriteBytes(dir / "in.stmk", WriteProfileBytes(profile()));
  // The command line places with the fixed seed 4242; the window given the same seed must place
  // the same features.
  const ProgramResult cli = RunCommand({CliProgram(), "place", TextFromPath(dir / "in.stmk"),
                                        "--seed", "4242", "-o", TextFromPath(dir / "out.stmk")},
                                       dir);
  const ProfileReadResult placed = ReadProfileBytes(ReadBytes(dir / "out.stmk"));
  std::filesystem::remove_all(dir);
  ASSERT_EQ(cli.Status, 0) << cli.Err;
  ASSERT_EQ(placed.Status, ProfileReadStatus::Ok);
  ASSERT_FALSE(placed.Content.PlacedFeatures.empty());

  window->tabPlacement->chkKeepSeed->setChecked(true);
  window->tabPlacement->txtSeed->setText("4242");
  EXPECT_EQ(Run(), placed.Content.PlacedFeatures);
  EXPECT_EQ(window->tabPlacement->txtSeed->text(), "4242");
}

TEST_F(SeedTest, TheSeedBoxTakesDigitsUpToTheLargestSeedAndTypingKeepsTheSeed) {
  struct Case {
    const char* Typed;
    const char* Shown;
  };
  const std::vector<Case> cases = {
      {"4242", "4242"},
      {"abc-5 99x", "599"},
      {"18446744073709551615", "18446744073709551615"},  // the largest seed
      {"18446744073709551616", "1844674407370955161"},   // one more: the last digit is refused
      {"١٢", ""},                                        // digits of another script
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Keep seed is unticked before each case, because a box left holding digits ticks it, as the
    // check below shows.
    window->tabPlacement->chkKeepSeed->setChecked(false);
    window->tabPlacement->txtSeed->clear();
    window->tabPlacement->txtSeed->setFocus();
    // Key by key, as a keyboard of any script sends them.
    for (const QChar ch : QString::fromUtf8(c.Typed)) {
      // Each character arrives as Key_unknown carrying only its text, so only the text decides
      // whether the box takes it.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(window->tabPlacement->txtSeed, &press);
    }
    EXPECT_EQ(window->tabPlacement->txtSeed->text(), c.Shown);
    EXPECT_EQ(window->tabPlacement->chkKeepSeed->isChecked(), std::string(c.Shown) != "");
  }
  // Typed without ticking "Keep seed", the seed is the run's.
  window->tabPlacement->txtSeed->clear();
  window->tabPlacement->chkKeepSeed->setChecked(false);
  QTest::keyClicks(window->tabPlacement->txtSeed, "4242");
  // Typing ticked Keep seed, so the run uses 4242 and the box still shows it.
  const std::vector<PlacedFeature> typed = Run();
  EXPECT_EQ(window->tabPlacement->txtSeed->text(), "4242");
  // New empties the box until a run fills it.
  prompts->Answers = {MessageAnswer::Yes};
  // New empties the seed box until the next run fills it.
  window->mnuFileNew->trigger();
  EXPECT_EQ(window->tabPlacement->txtSeed->text(), "");
  EXPECT_FALSE(typed.empty());
}

}  // namespace
}  // namespace stmk::test
