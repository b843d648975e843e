/*
 * Checks the feature text export: FormatOtaText turns a profile's placed features into CR LF
 * sections named after their group's feature names, and WriteOtaTextFile writes that text through
 * the host's file system. The write tests use FileHost's FailingFiles to make the write or the
 * rename fail, then check that the old file and the folder are unchanged.
 */
#include <gtest/gtest.h>

#include "TntBuilder.h"
#include "mapfiles/MapFileOperations.h"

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

// Takes x before y, while PlacedFeature's initializer lists y before x, so At(0, 0, 10, 20) comes
// out as XPos=10 and ZPos=20.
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
  // Section numbers run from 0 to 4 over the five entries written, not over the nine placed, and
  // the UTF-8 name B\xC3\xA4r comes out with ä as the single byte 0xE4.
  EXPECT_EQ(FormatOtaText(p), Section(0, "tree", 10, 20) + Section(1, "rock", -3, 0) +
                                  Section(2, "VOID", 4, 5) + Section(3, "remove", 6, 7) +
                                  Section(4, "B\xE4r", 8, 9));
}

// The 5000-byte old file is longer than the new text, so the exact byte comparison proves none of
// it remains; Entries proves no other file was left behind.
TEST(OtaExport, WriteReplacesAnOldFileCompletely) {
  TempFolder folder;
  const std::string path = folder.File("Features.txt");
  test::WriteBytes(path, std::vector<std::uint8_t>(5000, 'x'));
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 2, 3, 4)};
  FileHost host;
  std::string error;
  ASSERT_TRUE(WriteOtaTextFile(p, host.Files(), path, error)) << error;
  const auto text = Section(0, "rock", 3, 4);
  EXPECT_EQ(test::ReadBytes(path), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Features.txt"});
}

TEST(OtaExport, EverythingSkippedGivesAnEmptyFile) {
  TempFolder folder;
  FileHost host;
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 1, 0, 0), At(1, -1, 0, 0)};
  std::string error;
  ASSERT_TRUE(WriteOtaTextFile(p, host.Files(), folder.File("out.txt"), error));
  EXPECT_TRUE(test::ReadBytes(folder.File("out.txt")).empty());
}

TEST(OtaExport, FailedWriteLeavesTheOldFileAndSaysSo) {
  TempFolder folder;
  const std::string path = folder.File("Features.txt");
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  Profile p = Forest();
  p.PlacedFeatures = {At(0, 0, 1, 1)};
  // Runs once with the write stopping halfway and once with the rename failing; both times the
  // three old bytes must remain, no other file may exist, and error must be filled.
  for (const bool rename : {false, true}) {
    test::WriteBytes(path, old);
    FileHost host;
    host.Disk.FailWrite = !rename;
    host.Disk.FailRename = rename;
    std::string error;
    EXPECT_FALSE(WriteOtaTextFile(p, host.Files(), path, error));
    EXPECT_EQ(test::ReadBytes(path), old);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Features.txt"});
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace stmk
