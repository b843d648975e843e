// The seed box of the "Placement" tab: every run shows its seed, "Keep seed"
// repeats a run, and a seed gives the features strewmark-cli place gives.

#include <filesystem>

#include "MainWindowFixture.h"
#include "cli/CliProcess.h"
#include "model/ProfileFile.h"
#include "support/ProcessId.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace stmk::test {
namespace {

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

  std::vector<PlacedFeature> Run() {
    QTest::mouseClick(window->cmdPlacementStart, Qt::LeftButton);
    EXPECT_EQ(window->runState(), RunState::Idle);
    return profile().PlacedFeatures;
  }
};

TEST_F(SeedTest, EachRunShowsItsSeedAndKeepSeedRepeatsIt) {
  ASSERT_EQ(window->txtSeed->objectName(), "txtSeed");
  EXPECT_EQ(window->chkKeepSeed->text(), "Keep seed");
  EXPECT_FALSE(window->chkKeepSeed->isChecked());

  const std::vector<PlacedFeature> first = Run();
  ASSERT_FALSE(first.empty());
  const QString seed = window->txtSeed->text();
  bool ok = false;
  seed.toULongLong(&ok);
  EXPECT_TRUE(ok) << seed.toStdString();

  window->chkKeepSeed->setChecked(true);
  EXPECT_EQ(Run(), first);
  EXPECT_EQ(window->txtSeed->text(), seed);

  // Unchecked again, a new seed from the clock gives other features.
  window->chkKeepSeed->setChecked(false);
  std::vector<PlacedFeature> other = Run();
  for (int i = 0; i < 3 && window->txtSeed->text() == seed; ++i) other = Run();
  EXPECT_NE(window->txtSeed->text(), seed);
  EXPECT_NE(other, first);
}

TEST_F(SeedTest, TheSameSeedPlacesWhatTheCommandLinePlaces) {
  const auto dir = std::filesystem::temp_directory_path() / ("stmk-seed-" + ProcessIdText());
  std::filesystem::create_directories(dir);
  WriteBytes(dir / "in.stmk", WriteProfileBytes(profile()));
  const ProgramResult cli = RunCommand({CliProgram(), "place", TextFromPath(dir / "in.stmk"),
                                       "--seed", "4242", "-o", TextFromPath(dir / "out.stmk")},
                                      dir);
  const ProfileReadResult placed = ReadProfileBytes(ReadBytes(dir / "out.stmk"));
  std::filesystem::remove_all(dir);
  ASSERT_EQ(cli.Status, 0) << cli.Err;
  ASSERT_EQ(placed.Status, ProfileReadStatus::Ok);
  ASSERT_FALSE(placed.Content.PlacedFeatures.empty());

  window->chkKeepSeed->setChecked(true);
  window->txtSeed->setText("4242");
  EXPECT_EQ(Run(), placed.Content.PlacedFeatures);
  EXPECT_EQ(window->txtSeed->text(), "4242");
}

}  // namespace
}  // namespace stmk::test
