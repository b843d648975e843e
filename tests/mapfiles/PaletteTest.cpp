/*
 * Tests ReadPalette on six encodings of the same colours across five forms, and on damaged or
 * foreign input, which must be refused as NotPalette with an exact reason text. The search tests
 * use real temporary folders. FindPalette lists its candidates in Looked and puts the first
 * existing one in Found, and ReadPaletteFile reads a path through the given FileSystem.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mapfiles/Palette.h"
#include "support/PaletteFiles.h"
#include "support/TestFiles.h"

namespace stmk {
namespace {

using test::Bytes;
using test::DistinctColours;
using test::TextBytes;

TEST(Palette, EveryFormReadsToTheSameColours) {
  const PaletteColours colours = DistinctColours();
  std::string jascLf = test::JascText(colours);
  // The same JASC text with every CR removed, so the LF case below differs from the CR LF one only
  // in its line ends and its leading UTF-8 byte order mark.
  std::erase(jascLf, '\r');
  const struct {
    const char* name;
    Bytes bytes;
    PaletteForm form;
  } cases[] = {
      {"raw 1024", test::RawPalette(colours, true), PaletteForm::Raw1024},
      {"raw 768", test::RawPalette(colours, false), PaletteForm::Raw768},
      {"JASC-PAL, CR LF", TextBytes(test::JascText(colours)), PaletteForm::JascPal},
      {"JASC-PAL, LF, byte order mark", TextBytes("\xEF\xBB\xBF" + jascLf), PaletteForm::JascPal},
      {"RIFF PAL", test::RiffPalette(colours), PaletteForm::RiffPal},
      {"GIMP", TextBytes(test::GimpText(colours)), PaletteForm::Gimp},
  };
  // Every form must read as Read, report its own form and give identical colours; Details is
  // printed only to explain a failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PaletteResult result = ReadPalette(c.bytes);
    ASSERT_EQ(result.Status, PaletteStatus::Read) << result.Details;
    EXPECT_EQ(result.Form, c.form);
    EXPECT_EQ(result.Colours, colours);
  }
}

// Replaces the first occurrence of from, which must be present: otherwise find returns npos and
// replace throws std::out_of_range.
Bytes Replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return TextBytes(text);
}

TEST(Palette, DamagedAndForeignFilesAreRefusedWithTheirReasons) {
  const PaletteColours colours = DistinctColours();
  const std::string jasc = test::JascText(colours);
  const std::string gimp = test::GimpText(colours);
  const Bytes riff = test::RiffPalette(colours);
  // Bytes 8 to 11 of a RIFF file hold its form type, so writing WAVE there keeps a valid RIFF
  // header of another form.
  Bytes wave = riff;
  std::copy_n("WAVE", 4, wave.begin() + 8);
  // Dropping the last 100 bytes leaves the chunk at byte 24 claiming more bytes than remain.
  Bytes riffCut = riff;
  riffCut.resize(riff.size() - 100);
  // Overwriting the four bytes at 24, that chunk's id, with junk leaves a well-formed file with no
  // data chunk.
  Bytes riffNoData = riff;
  std::copy_n("junk", 4, riffNoData.begin() + 24);
  // A PNG signature followed by a chunk length; its reason is the generic one, counting its 12
  // bytes.
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  // Reasons are compared as whole strings, so each must name the exact count, line or byte found,
  // and the size message says byte rather than bytes for 1.
  const struct {
    const char* name;
    Bytes bytes;
    std::string reason;
  } cases[] = {
      {"1000 bytes", Bytes(1000, 7),
       "1000 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"},
      {"empty", {}, "0 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"},
      {"one byte", {1}, "1 byte, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"},
      {"a PNG", png, "12 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"},
      {"raw 1024 and one byte more", Bytes(1025, 0),
       "1025 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header"},
      {"JASC-PAL of 16 colours", TextBytes(test::JascText(colours, 16)),
       "JASC-PAL file of 16 colours, not 256"},
      {"JASC-PAL cut short", TextBytes(jasc.substr(0, jasc.find("\r\n", 40) + 2)),
       "JASC-PAL file that ends after 3 colours of its 256"},
      {"JASC-PAL with 256 in a channel", Replaced(jasc, "\r\n0 3 255\r\n", "\r\n0 3 256\r\n"),
       "JASC-PAL file whose line 4 is not a colour of three numbers from 0 to 255"},
      {"JASC-PAL with two numbers", Replaced(jasc, "\r\n1 10 254\r\n", "\r\n1 10\r\n"),
       "JASC-PAL file whose line 5 is not a colour of three numbers from 0 to 255"},
      {"JASC-PAL with a fourth number", Replaced(jasc, "\r\n1 10 254\r\n", "\r\n1 10 254 0\r\n"),
       "JASC-PAL file whose line 5 is not a colour of three numbers from 0 to 255"},
      {"JASC-PAL without its version", Replaced(jasc, "0100", "0200"),
       "JASC-PAL file without the version line \"0100\""},
      {"JASC-PAL count no number", Replaced(jasc, "\r\n256\r\n", "\r\nmany\r\n"),
       "JASC-PAL file whose third line is not its number of colours"},
      {"JASC-PAL with more lines", TextBytes(jasc + "1 2 3\r\n"),
       "JASC-PAL file with more lines after its 256 colours"},
      {"JASC-PALE", Replaced(jasc, "JASC-PAL", "JASC-PALE"),
       "JASC-PAL file whose first line holds more than \"JASC-PAL\""},
      {"GIMP of 255 colours", TextBytes(test::GimpText(colours, 255)),
       "GIMP palette of 255 colours, not 256"},
      {"GIMP of 257 colours", TextBytes(test::GimpText(colours, 257)),
       "GIMP palette of 257 colours, not 256"},
      {"GIMP with a word for a colour", Replaced(gimp, "\n0\t3  255", "\nblack"),
       "GIMP palette file whose line 6 is not a colour of three numbers from 0 to 255"},
      {"GIMP with a negative channel", Replaced(gimp, "\n0\t3  255", "\n0\t-3  255"),
       "GIMP palette file whose line 6 is not a colour of three numbers from 0 to 255"},
      {"RIFF of another form", wave, "RIFF file of another form than \"PAL \""},
      {"RIFF header cut", Bytes(riff.begin(), riff.begin() + 10),
       "RIFF file cut short in its header"},
      {"RIFF chunk past the end", riffCut,
       "RIFF PAL file whose chunk at byte 24 reaches past its end"},
      {"RIFF without data", riffNoData, "RIFF PAL file without a data chunk"},
      {"RIFF of 16 colours", test::RiffPalette(colours, 16),
       "RIFF PAL file of 16 colours, not 256"},
  };
  // Every refusal must be NotPalette, not FileUnreadable, and Details must equal the expected
  // reason exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PaletteResult result = ReadPalette(c.bytes);
    EXPECT_EQ(result.Status, PaletteStatus::NotPalette);
    EXPECT_EQ(result.Details, c.reason);
  }
}

TEST(Palette, IsLookedForInTheProgramsFolderThenBesideTheMap) {
  const test::TempFolder program;
  const test::TempFolder maps;
  const std::string map = maps.File("hills.tnt");
  const std::string inProgram = program.File("palette.pal");
  const std::string besideMap = maps.File("palette.pal");

  // With neither file present, Looked lists the program-folder path before the one beside the map,
  // and Found is empty.
  PaletteSearch search = FindPalette(FileSystem::Disk(), program.File(""), map);
  EXPECT_EQ(search.Looked, (std::vector<std::string>{inProgram, besideMap}));
  EXPECT_EQ(search.Found, "");

  // Only the copy beside the map exists, so that copy is found.
  test::WriteBytes(besideMap, test::RawPalette(DistinctColours(), true));
  EXPECT_EQ(FindPalette(FileSystem::Disk(), program.File(""), map).Found, besideMap);
  // Once both files exist the program-folder one wins; it is written as raw 768 and the other as
  // raw 1024, so the form shows which file was read.
  test::WriteBytes(inProgram, test::RawPalette(DistinctColours(), false));
  search = FindPalette(FileSystem::Disk(), program.File(""), map);
  EXPECT_EQ(search.Found, inProgram);
  EXPECT_EQ(ReadPaletteFile(FileSystem::Disk(), search.Found).Form, PaletteForm::Raw768);

  // No map yet: the program's folder alone; a map in the program's folder is
  // looked at once.
  EXPECT_EQ(PaletteCandidates(program.File(""), "").size(), 1U);
  // Here the map's folder is the program's folder, so the shared path is listed only once.
  EXPECT_EQ(PaletteCandidates(program.File(""), program.File("x.tnt")).size(), 1U);

  // A missing path gives FileUnreadable, not NotPalette, and Details is "no file " followed by the
  // path.
  const PaletteResult missing = ReadPaletteFile(FileSystem::Disk(), maps.File("none.pal"));
  EXPECT_EQ(missing.Status, PaletteStatus::FileUnreadable);
  EXPECT_EQ(missing.Details, "no file " + maps.File("none.pal"));
}

}  // namespace
}  // namespace stmk
