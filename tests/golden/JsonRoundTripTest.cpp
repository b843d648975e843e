// Every profile of the golden cases, printed by `info --cells` and written
// back by `from-json`, gives the bytes that opening and saving it gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "golden/GoldenCase.h"
#include "model/ProfileFile.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace stmk::test {
namespace {

// Every case folder under the test data folder is walked, and each .stmk profile in it is checked.
// Failure messages carry "folder/file" so that the broken case can be found.
TEST(JsonRoundTripTest, EveryGoldenProfileComesBackAsSaved) {
  int profiles = 0;
  for (const auto& folder : CaseFolders(STMK_TEST_DATA_DIR)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".stmk") continue;
      ++profiles;
      const std::string name = folder.filename().string() + "/" + entry.path().filename().string();
      // The profile is read in-process first. Written again by WriteProfileBytes, its content is
      // the reference that the file made by the CLI must match byte for byte.
      const ProfileReadResult read = ReadProfileBytes(ReadBytes(entry.path()));
      ASSERT_EQ(read.Status, ProfileReadStatus::Ok) << name;
      TempFolder work;
      const ProgramResult info =
          RunCommand({STMK_CLI_PATH, "info", entry.path().string(), "--cells"}, work.Path());
      ASSERT_EQ(info.Status, 0) << name << ": " << info.Err;
      // The JSON printed on stdout is saved in the work folder. Since from-json runs with that
      // folder as its working directory, it finds the file by its relative name.
      WriteText(work.Path() / "profile.json", info.Out);
      const ProgramResult back = RunCommand(
          {STMK_CLI_PATH, "from-json", "profile.json", "-o", "profile.stmk"}, work.Path());
      ASSERT_EQ(back.Status, 0) << name << ": " << back.Err;
      EXPECT_EQ(ReadBytes(work.Path() / "profile.stmk"), WriteProfileBytes(read.Content)) << name;
    }
  }
  // This keeps the loop from passing with nothing checked: if the cases go missing, fewer than six
  // profiles are seen and the test fails.
  EXPECT_GE(profiles, 6);
}

}  // namespace
}  // namespace stmk::test
