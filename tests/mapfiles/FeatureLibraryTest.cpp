/*
 * Tests the reader for definition texts, its library built from a folder of files, name lookup and
 * the search for feature folders. Each table case maps a text either to the features and lines it
 * yields, or to the one problem, line and section where reading stops. Other tests check the keys
 * taken from a top section and folder walking with skipped and duplicate files. They also check
 * failures passed up from the FileSystem and how names match.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapfiles/FeatureLibrary.h"
#include "model/FileSystem.h"
#include "support/TestFiles.h"

namespace stmk {
namespace {

using P = DefinitionProblem;

// A file's text and what it reads to: the names with their lines, or the
// problem with its line and section.
struct TextCase {
  // The title goes into SCOPED_TRACE, so a failing case is named in the output.
  const char* Title;
  std::string Text;
  std::vector<std::pair<std::string, std::int32_t>> Features;
  P Problem = P::None;
  std::int32_t Line = 0;
  std::string Section = {};
};

std::vector<TextCase> TextCases() {
  // BinaryFile is built with an explicit length of 10, so the embedded zero byte stays in the text
  // instead of ending the literal there.
  return {
      {"EmptyFile", "", {}},
      {"OnlyComments", "// nothing\n/* here\n either */\n", {}},
      {"TwoSections",
       "[tree1]\n{\n world=green;\n}\n\n[Rock2]\n{\n}\n",
       {{"tree1", 1}, {"Rock2", 6}}},
      {"NestedSectionAndBothComments",
       "/* a file\n   of trees */\n[tree1] // the first\n{\n  [inner]\n  {\n    world=deep;\n  "
       "}\n  /* x */ world=top;\n}\n",
       {{"tree1", 3}}},
      {"KeyWithoutSemicolonRunsToLineEnd", "[a]\n{\nworld=green\ncategory=x;}\n", {{"a", 1}}},
      {"BraceOnTheNameLine", "[a]{world=w;}[b]{}", {{"a", 1}, {"b", 1}}},
      {"Windows1252Name", "[B\xE4ume]\n{\n}\n", {{"B\xC3\xA4ume", 1}}},
      {"MissingCloseBrace", "[a]\n{\nworld=w;\n[b]\n{\n}\n", {}, P::UnclosedSection, 1, "a"},
      {"MissingOpenBrace", "[a]\nworld=w;\n}\n", {}, P::MissingOpenBrace, 2, "a"},
      {"StrayCloseBrace", "[a]\n{\n}\n}\n", {}, P::UnexpectedCloseBrace, 4, ""},
      {"UnclosedComment", "[a]\n{\n/* open\n}\n", {}, P::UnclosedComment, 3, "a"},
      {"UnclosedSectionName", "[a\n{\n}\n", {}, P::UnclosedSectionName, 1, ""},
      {"EmptySectionName", "\n[ ]\n{\n}\n", {}, P::EmptySectionName, 2, ""},
      {"TextOutsideSection", "[a]\n{\n}\nstray=1;\n", {}, P::TextOutsideSection, 4, ""},
      {"LineWithoutKey", "[a]\n{\n  just words;\n}\n", {}, P::LineWithoutKey, 3, "a"},
      {"BinaryFile", std::string("[a]\n{\n\x01\x02\0\xFF", 10), {}, P::BinaryData, 3, ""},
  };
}

// The three problem fields are compared even for valid texts. Every feature read must also carry
// the file name passed to the reader.
TEST(FeatureLibrary, ReadsDefinitionTextsOrRefusesThemWithTheLine) {
  for (const TextCase& c : TextCases()) {
    SCOPED_TRACE(c.Title);
    const DefinitionFileResult read = ReadFeatureDefinitions(c.Text, "f.tdf");
    EXPECT_EQ(read.Problem, c.Problem);
    EXPECT_EQ(read.Line, c.Line);
    EXPECT_EQ(read.Section, c.Section);
    std::vector<std::pair<std::string, std::int32_t>> got;
    for (const FeatureDefinition& f : read.Features) {
      got.emplace_back(f.Name, f.Line);
      EXPECT_EQ(f.File, "f.tdf");
    }
    EXPECT_EQ(got, c.Features);
  }
}

// Key names are matched in any case, with spaces around '=' allowed and values trimmed. A key
// without ';' ends at the line end, and an unknown key is ignored. The keys of the nested [sub]
// section never reach tree1. In [odd], a zero size and values that are not numbers leave the
// footprint sizes and metal at 0.
TEST(FeatureLibrary, TakesTheKeysOfTheTopSectionInAnyCaseAndIgnoresNestedOnes) {
  const DefinitionFileResult read = ReadFeatureDefinitions(
      "[tree1]\n{\n  WORLD = green world ;\n  Description=Big \x93pine\x94;\n  category=trees\n"
      "  FootprintX=2;footprintz=3;\n  blocking=1;reclaimable=0;metal=1.5;energy=250;\n"
      "  [sub]{ world=wrong; footprintx=9; }\n  unknownkey=7;\n}\n"
      "[odd]\n{\n  footprintx=0;footprintz=abc;metal=lots;\n}\n",
      "trees/t.tdf");
  ASSERT_EQ(read.Problem, P::None);
  ASSERT_EQ(read.Features.size(), 2u);
  const FeatureDefinition& tree = read.Features[0];
  EXPECT_EQ(tree.World, "green world");
  EXPECT_EQ(tree.Description, "Big \xE2\x80\x9Cpine\xE2\x80\x9D");
  EXPECT_EQ(tree.Category, "trees");
  EXPECT_EQ(tree.FootprintX, 2);
  EXPECT_EQ(tree.FootprintZ, 3);
  // Both footprint sizes are non-zero here. The [odd] section below, whose sizes read as 0, shows
  // HasFootprint false.
  EXPECT_TRUE(tree.HasFootprint());
  EXPECT_TRUE(tree.Blocking);
  EXPECT_FALSE(tree.Reclaimable);
  EXPECT_DOUBLE_EQ(tree.Metal, 1.5);
  EXPECT_DOUBLE_EQ(tree.Energy, 250);
  const FeatureDefinition& odd = read.Features[1];
  EXPECT_EQ(odd.FootprintX, 0);
  EXPECT_EQ(odd.FootprintZ, 0);
  EXPECT_FALSE(odd.HasFootprint());
  EXPECT_DOUBLE_EQ(odd.Metal, 0);
}

// Files are found in subfolders too, and the extension test ignores case (more.TDF), while
// notes.txt is passed over. A name defined in several files is kept once, from the first file in
// path order. That is why tree1 carries z.tdf's spelling and file. The list of features comes out
// ordered by name, not by file.
TEST(FeatureLibrary, ReadsAFolderSkippingDamagedFilesAndReportingEachDuplicateOnce) {
  test::TempFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.Path() / "addon" / "deep");
  test::WriteText(folder.Path() / "base.tdf", "[Tree1]{world=green;}\n[rock]{}\n");
  test::WriteText(folder.Path() / "addon" / "more.TDF", "[TREE1]{world=blue;}\n[bush]{}\n");
  test::WriteText(folder.Path() / "addon" / "deep" / "z.tdf", "[tree1]{}\n[stone]{}\n");
  test::WriteText(folder.Path() / "addon" / "broken.tdf", "[a]{\n\n");
  test::WriteText(folder.Path() / "notes.txt", "[ignored]{}\n");

  bool ok = false;
  std::string error;
  const FeatureLibrary library =
      ReadFeatureLibrary(FileSystem::Disk(), TextFromPath(folder.Path()), ok, error);
  ASSERT_TRUE(ok) << error;
  // The count includes the broken file but not notes.txt.
  EXPECT_EQ(library.FilesRead, 4);
  std::vector<std::string> names;
  for (const FeatureDefinition& f : library.Features) names.push_back(f.Name);
  // Paths in order: addon/broken.tdf, addon/deep/z.tdf, addon/more.TDF, base.tdf.
  EXPECT_EQ(names, (std::vector<std::string>{"bush", "rock", "stone", "tree1"}));
  EXPECT_EQ(library.Find("Tree1")->File, "addon/deep/z.tdf");
  EXPECT_EQ(library.Find("STONE")->Name, "stone");
  EXPECT_EQ(library.Find("ignored"), nullptr);

  ASSERT_EQ(library.Skipped.size(), 1u);
  EXPECT_EQ(library.Skipped[0].File, "addon/broken.tdf");
  EXPECT_EQ(library.Skipped[0].Problem, P::UnclosedSection);
  EXPECT_EQ(library.Skipped[0].Line, 1);

  ASSERT_EQ(library.Duplicates.size(), 1u);
  // The duplicate is named by the spelling of the definition that was kept. Files lists all three
  // files that define it, in path order.
  EXPECT_EQ(library.Duplicates[0].Name, "tree1");
  EXPECT_EQ(library.Duplicates[0].Files,
            (std::vector<std::string>{"addon/deep/z.tdf", "addon/more.TDF", "base.tdf"}));
}

TEST(FeatureLibrary, AMissingFolderIsAnErrorAnUnreadableFileIsSkipped) {
  test::TempFolder folder;
  // ok starts true, so the test sees the reader set it to false.
  bool ok = true;
  std::string error;
  ReadFeatureLibrary(FileSystem::Disk(), TextFromPath(folder.Path() / "none"), ok, error);
  EXPECT_FALSE(ok);
  // A folder that does not exist fails the whole read, with an error naming the path.
  EXPECT_NE(error.find("none"), std::string::npos) << error;

  // A file that cannot be read is listed with the system's reason.
  struct FailingReads : FileSystem {
    // Only ReadAll is replaced here. It fails every read with a fixed reason, which must reach
    // Skipped[0].Details unchanged.
    bool ReadAll(const std::string&, std::vector<std::uint8_t>&, std::string& why) override {
      why = "read failed";
      return false;
    }
  } failing;
  test::WriteText(folder.Path() / "a.tdf", "[a]{}\n");
  const FeatureLibrary library =
      ReadFeatureLibrary(failing, TextFromPath(folder.Path()), ok, error);
  // An unreadable file does not fail the read: ok stays true and the file is only listed as
  // skipped.
  EXPECT_TRUE(ok);
  ASSERT_EQ(library.Skipped.size(), 1u);
  EXPECT_EQ(library.Skipped[0].Problem, P::Unreadable);
  EXPECT_EQ(library.Skipped[0].Details, "read failed");
  EXPECT_TRUE(library.Features.empty());
}

// Makes a definition with just a name and a file, to give to Take directly without parsing a text.
FeatureDefinition Named(const std::string& name) {
  FeatureDefinition d;
  d.Name = name;
  d.File = "a.tdf";
  return d;
}

// Lookup ignores letter case for letters outside ASCII too. It compares only the first 128 bytes,
// so a 130-byte name of x is found by 128 X followed by yy. IsImplantOrderName accepts VOID and
// AntiVoid in any case, but not a longer word such as voids.
TEST(FeatureLibrary, MatchesNamesAsTheImplantDoes) {
  FeatureLibrary library;
  library.Take({Named("B\xC3\xA4ume")});
  EXPECT_NE(library.Find("B\xC3\x84UME"), nullptr);  // Ä matches ä, as in Windows-1252
  // Only the first 128 bytes of a name reach a map.
  const std::string longName(130, 'x');
  library.Take({Named(longName)});
  EXPECT_NE(library.Find(std::string(128, 'X') + "yy"), nullptr);
  EXPECT_TRUE(IsImplantOrderName("VOID"));
  EXPECT_TRUE(IsImplantOrderName("AntiVoid"));
  EXPECT_FALSE(IsImplantOrderName("voids"));
}

// The result keeps only folders that exist, in a fixed order: features beside the program folder,
// then beside the map's folder, then in the map folder's parent. Without maps/features and a
// program folder, only game/features is left. With neither path the list is empty.
TEST(FeatureLibrary, ProposesTheFeatureFoldersThatExistInOrder) {
  test::TempFolder folder;
  namespace fs = std::filesystem;
  const fs::path game = folder.Path() / "game";
  fs::create_directories(game / "maps" / "features");
  fs::create_directories(game / "features");
  fs::create_directories(folder.Path() / "bin" / "features");
  const std::string map = TextFromPath(game / "maps" / "island.tnt");
  EXPECT_EQ(ProposedFeatureFolders(TextFromPath(folder.Path() / "bin"), map),
            (std::vector<std::string>{TextFromPath(folder.Path() / "bin" / "features"),
                                      TextFromPath(game / "maps" / "features"),
                                      TextFromPath(game / "features")}));
  fs::remove(game / "maps" / "features");
  EXPECT_EQ(ProposedFeatureFolders("", map),
            (std::vector<std::string>{TextFromPath(game / "features")}));
  EXPECT_TRUE(ProposedFeatureFolders("", "").empty());
}

}  // namespace
}  // namespace stmk
