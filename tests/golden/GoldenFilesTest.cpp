// Every golden-file case under tests/data: the operation runs on copies of
// the inputs and must write the expected bytes exactly. The cases are written
// by strewmark-golden (see the README); a difference here is a change of a
// file format, of a log line or of the placement's random sequence.

#include <gtest/gtest.h>

#include <filesystem>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "golden/GoldenCase.h"
#include "support/TestFiles.h"

namespace stmk::test {
namespace {

const std::filesystem::path kData = STMK_TEST_DATA_DIR;

std::string ByteAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at >= bytes.size()) return "the end of the file";
  std::ostringstream text;
  text << "0x" << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(bytes[at]);
  return text.str();
}

/// Empty when the bytes agree, otherwise where and how they first differ.
std::string Difference(const std::string& caseName, const std::string& file,
                       const std::vector<std::uint8_t>& expected,
                       const std::vector<std::uint8_t>& actual) {
  const std::size_t at = FirstDifference(expected, actual);
  if (at == std::string::npos) return {};
  std::ostringstream text;
  text << "case " << caseName << ": " << file << " differs first at offset " << at << " (expected "
       << ByteAt(expected, at) << ", written " << ByteAt(actual, at) << "; " << expected.size()
       << " bytes expected, " << actual.size() << " written)";
  return text.str();
}

/// Runs every case that has `expectedName` and compares all its expected
/// files with what the operation wrote; `cases` counts the cases run.
void WalkCases(const std::string& expectedName, int& cases) {
  cases = 0;
  for (const auto& folder : CaseFolders(kData)) {
    if (!std::filesystem::exists(folder / expectedName)) continue;
    ++cases;
    const std::string name = folder.filename().string();
    TempFolder work;
    std::vector<std::filesystem::path> expectedFiles;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (IsExpectedFile(entry.path())) {
        expectedFiles.push_back(entry.path());
      } else {
        std::filesystem::copy_file(entry.path(), work.Path() / entry.path().filename());
      }
    }
    const CaseRun run = RunCase(ReadCommand(folder), work.Path(), STMK_CLI_PATH);
    if (!run.Ran) {
      ADD_FAILURE() << "case " << name << ": " << run.Error;
      continue;
    }
    EXPECT_EQ(run.Status, 0) << "case " << name << ": " << run.Error << run.Log;
    EXPECT_EQ(run.Out, "") << "case " << name;
    for (const auto& file : expectedFiles) {
      const std::string fileName = file.filename().string();
      std::vector<std::uint8_t> written;
      if (fileName == "expected.log") {
        written.assign(run.Log.begin(), run.Log.end());
      } else if (std::filesystem::exists(work.Path() / fileName)) {
        written = ReadBytes(work.Path() / fileName);
      } else {
        ADD_FAILURE() << "case " << name << ": " << fileName << " was not written";
        continue;
      }
      EXPECT_EQ(Difference(name, fileName, ReadBytes(file), written), "");
    }
  }
}

TEST(GoldenFiles, ProfileFilesAreWrittenByteForByte) {
  int cases = 0;
  WalkCases("expected.stmk", cases);
  EXPECT_GE(cases, 4) << "profile cases in " << kData;
}

TEST(GoldenFiles, TntMapsAreWrittenByteForByte) {
  int cases = 0;
  WalkCases("expected.tnt", cases);
  EXPECT_GE(cases, 1) << "map cases in " << kData;
}

TEST(GoldenFiles, OtaTextIsWrittenByteForByte) {
  int cases = 0;
  WalkCases("expected.txt", cases);
  EXPECT_GE(cases, 1) << "OTA cases in " << kData;
}

// A case that no walk picks up, or expected bytes the program's readers
// refuse, would pass unseen.
TEST(GoldenFiles, EveryCaseHasAnOperationAndExpectedFilesThatReadBack) {
  for (const auto& folder : CaseFolders(kData)) {
    const std::string name = folder.filename().string();
    EXPECT_FALSE(ReadCommand(folder).empty()) << "case " << name << " has no command";
    const bool walked = std::filesystem::exists(folder / "expected.stmk") ||
                        std::filesystem::exists(folder / "expected.tnt") ||
                        std::filesystem::exists(folder / "expected.txt");
    EXPECT_TRUE(walked) << "case " << name << " has no expected output";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (IsExpectedFile(entry.path())) {
        EXPECT_EQ(CheckReadsBack(entry.path()), "") << "case " << name;
      }
    }
  }
}

}  // namespace
}  // namespace stmk::test
