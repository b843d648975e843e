// The seed box of the "Placement" tab: every run shows its seed, "Keep seed"
// repeats a run, and a seed gives the features strewmark-cli place gives.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MainWindowFixture.h"
#include "model/ProfileFile.h"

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
  const auto dir =
      std::filesystem::temp_directory_path() / ("stmk-seed-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string in = (dir / "in.stmk").string();
  const std::string out = (dir / "out.stmk").string();
  {
    const auto bytes = WriteProfileBytes(profile());
    std::ofstream file(in, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string command = std::string("\"") + STMK_CLI_PATH + "\" place \"" + in +
                              "\" --seed 4242 -o \"" + out + "\" 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream file(out, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  const ProfileReadResult placed = ReadProfileBytes(bytes);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(placed.Status, ProfileReadStatus::Ok);
  ASSERT_FALSE(placed.Content.PlacedFeatures.empty());

  window->chkKeepSeed->setChecked(true);
  window->txtSeed->setText("4242");
  EXPECT_EQ(Run(), placed.Content.PlacedFeatures);
  EXPECT_EQ(window->txtSeed->text(), "4242");
}

}  // namespace
}  // namespace stmk::test
