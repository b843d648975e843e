/*
 * Checks the export-ota command by running the command-line program. SetUp writes a profile with
 * three placed features, one of which points at a feature renamed "void". One test checks the
 * exact exported text and that an existing output file is replaced. The other runs three failing
 * cases, each expecting exit status 1, a prefixed message with its reason, and the folder left as
 * it was.
 */
#include <gtest/gtest.h>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"

namespace stmk::test {
namespace {

class CliExportOtaTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    Profile p = TreeProfile();
    // Feature 1 of group 0 becomes "void", and the second placed feature points at it, so the
    // export has to skip that record.
    RenameFeature(p, 0, 1, "void");
    // The fields are group, feature, TileY, TileX, as the info test prints them: {0, 0, 20, 10}
    // exports as XPos=10 and ZPos=20.
    p.PlacedFeatures = {{0, 0, 20, 10}, {0, 1, 0, 0}, {0, 0, 1, 2}};
    profile_ = WriteProfileBytes(p);
    WriteBytes(Path("p.stmk"), profile_);
  }
  std::vector<std::uint8_t> profile_;
};

TEST_F(CliExportOtaTest, WritesTheSectionsAndReplacesAnExistingFile) {
  // The 500 filler bytes are longer than the expected text, so appending or overwriting only the
  // start would leave stray 'x' bytes in the comparison below.
  WriteBytes(Path("out.txt"), std::vector<std::uint8_t>(500, 'x'));
  const CliResult r = Run({"export-ota", Path("p.stmk"), Path("out.txt")});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "");
  // "void" is skipped and the sections are numbered without a gap.
  EXPECT_EQ(ReadText(Path("out.txt")),
            "[feature0]\r\n{\r\nFeaturename=tree1;\r\nXPos=10;\r\nZPos=20;\r\n}\r\n"
            "[feature1]\r\n{\r\nFeaturename=tree1;\r\nXPos=2;\r\nZPos=1;\r\n}\r\n");
  // Only the two named files remain, so the run leaves no other file beside the output.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"out.txt", "p.stmk"}));
}

TEST_F(CliExportOtaTest, FailuresWriteNothing) {
  // Giving the third case a folder named like a text file makes it fail on writing rather than on
  // the name.
  std::filesystem::create_directory(Path("folder.txt"));
  const struct {
    const char* name;
    std::string profile;
    std::string out;
    std::string reason;  ///< what the message says is wrong
  } cases[] = {
      {"missing profile", Path("none.stmk"), Path("out.txt"),
       "cannot open the profile " + Path("none.stmk") + ": no such file"},
      {"output in a missing folder", Path("p.stmk"), Path("no/out.txt"),
       "The OTA text file could not be written.\nno folder " + Path("no") + "\n"},
      {"output is a folder", Path("p.stmk"), Path("folder.txt"),
       "The OTA text file could not be written.\n" + Path("folder.txt") + " is a folder\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = Run({"export-ota", c.profile, c.out});
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Err.find("strewmark-cli: "), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find(c.reason), std::string::npos) << r.Err;
    // Each failure message must leave out any ".tmp" name.
    EXPECT_EQ(r.Err.find(".tmp"), std::string::npos) << r.Err;
    // No case may create out.txt or put anything into folder.txt, whatever step failed.
    EXPECT_EQ(Listing(), (std::vector<std::string>{"folder.txt", "p.stmk"}));
    EXPECT_TRUE(std::filesystem::is_empty(Path("folder.txt")));
  }
}

}  // namespace
}  // namespace stmk::test
