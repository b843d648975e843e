#include <gtest/gtest.h>

#include "MapFileFixtures.h"
#include "mapfiles/MapFileOperations.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"

namespace stmk {
namespace {

using test::FileHost;
using test::TempFolder;

Profile Forest() {
  Profile p;
  Group trees;
  trees.Features = {"tree", "void", "rock", "VOID", "remove", "B\xC3\xA4r"};
  p.Groups.push_back(trees);
  p.Groups.push_back(Group{});  // a group without names
  return p;
}

PlacedFeature At(std::int32_t group, std::int32_t feature, std::int16_t x, std::int16_t y) {
  return PlacedFeature{group, feature, y, x};
}

std::string Section(int number, const std::string& name, int x, int y) {
  return "[feature" + std::to_string(number) + "]\r\n{\r\nFeaturename=" + name +
         ";\r\nXPos=" + std::to_string(x) + ";\r\nZPos=" + std::to_string(y) + ";\r\n}\r\n";
}

TEST(OtaExport, SectionsAreNumberedWithoutGapsOverTheEntriesWritten) {
  Profile p = Forest();
  p.PlacedFeatures = {
      At(0, 0, 10, 20),  // tree
      At(0, 1, 1, 1),    // "void": skipped
      At(1, -1, 2, 2),   // group without names: skipped
      At(0, 2, -3, 0),   // rock
      At(0, 3, 4, 5),    // VOID is written, only "void" is skipped
      At(0, 4, 6, 7),    // remove
      At(0, 5, 8, 9),    // name in the 8-bit code page
      At(0, 9, 1, 1),    // stale feature index: skipped
      At(7, 0, 1, 1),    // stale group index: skipped
  };
  EXPECT_EQ(FormatOtaText(p), Section(0, "tree", 10, 20) + Section(1, "rock", -3, 0) +
                                  Section(2, "VOID", 4, 5) + Section(3, "remove", 6, 7) +
                                  Section(4, "B\xE4r", 8, 9));
}

TEST(OtaExport, SaveAsksBeforeReplacingAFile) {
  TempFolder folder;
  const std::string path = folder.File("Features.txt");
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 2, 3, 4)};

  // A new file; then Cancel keeps it; then OK replaces it completely.
  FileHost host;
  host.Choose(path);
  ASSERT_TRUE(SaveOtaText(p, host));
  ASSERT_EQ(host.Dialogs.size(), 1u);
  const FileDialogRequest& r = host.Dialogs[0];
  EXPECT_TRUE(r.Save);
  EXPECT_EQ(r.DefaultExtension, "txt");
  EXPECT_EQ(r.Filter, "Text Documents (*.txt)|*.txt");
  EXPECT_EQ(r.InitialFolder, host.Folder);
  EXPECT_EQ(r.FileName, "Features");
  EXPECT_TRUE(host.Messages.empty());

  test::WriteBytes(path, std::vector<std::uint8_t>(5000, 'x'));
  host.Choose(path);
  host.Answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(SaveOtaText(p, host));
  ASSERT_EQ(host.Messages.size(), 1u);
  EXPECT_EQ(host.Messages[0].Text, "A file with that name already exists. Overwrite?");
  EXPECT_EQ(host.Messages[0].Title, "STMK");
  EXPECT_EQ(host.Messages[0].Icon, MessageIcon::Question);
  EXPECT_EQ(host.Messages[0].Buttons, MessageButtons::OkCancel);
  EXPECT_EQ(test::ReadBytes(path).size(), 5000u);

  host.Choose(path);
  host.Answers = {MessageAnswer::Ok};
  EXPECT_TRUE(SaveOtaText(p, host));
  const auto text = Section(0, "rock", 3, 4);
  EXPECT_EQ(test::ReadBytes(path), std::vector<std::uint8_t>(text.begin(), text.end()));

  // Cancelling the dialog writes nothing.
  EXPECT_FALSE(SaveOtaText(p, host));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Features.txt"});
}

TEST(OtaExport, EverythingSkippedGivesAnEmptyFile) {
  TempFolder folder;
  FileHost host;
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 1, 0, 0), At(1, -1, 0, 0)};
  ASSERT_TRUE(WriteOtaTextFile(p, host, folder.File("out.txt")));
  EXPECT_TRUE(test::ReadBytes(folder.File("out.txt")).empty());
}

TEST(OtaExport, FailedWriteLeavesTheOldFileAndSaysSo) {
  TempFolder folder;
  const std::string path = folder.File("Features.txt");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 0, 1, 1)};
  for (const bool rename : {false, true}) {
    test::WriteBytes(path, old);
    FileHost host;
    host.Disk.FailWrite = !rename;
    host.Disk.FailRename = rename;
    host.Choose(path);
    EXPECT_FALSE(SaveOtaText(p, host));
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Features.txt"});
    ASSERT_EQ(host.Messages.size(), 2u);
    EXPECT_EQ(host.Messages[1].Title, "STMK");
    EXPECT_EQ(host.Messages[1].Icon, MessageIcon::Error);
  }
}

}  // namespace
}  // namespace stmk
