// The safe write on the real disk: a name with non-ASCII letters in a folder
// with one, and a replace the system refuses. On Windows a read-only or an
// open (locked) target cannot be replaced; on any system a folder cannot be
// replaced by a file. Each refusal must leave the old file byte for byte, no
// temporary file, and an error that says why.

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/ProcessId.h"

namespace stmk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives each test a fresh folder under the system temporary directory, whose name holds non-ASCII
// letters, and helpers that read, write and list it with the standard library rather than the code
// under test.
class SafeWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id go into the folder name, so two tests never share a
    // folder, even across test processes running at once; the escaped bytes are UTF-8 that
    // PathFromText turns into a path.
    folder_ = fs::temp_directory_path() /
              PathFromText("stmk-Schreibprobe-\xC3\xA4\xC3\xB8\xC3\xA9-" +
                           std::string(info->name()) + "-" + test::ProcessIdText());
    // A folder of the same name left by an earlier run is cleared first.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // Write permission is given back to every entry first, so remove_all can delete a target a
    // case left read-only.
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
    }
    fs::remove_all(folder_);
  }

  // Builds the path through the path type and back to text, the form WriteFileSafely takes, so a
  // non-ASCII name keeps its letters.
  [[nodiscard]] std::string File(const std::string& name) const {
    return TextFromPath(folder_ / PathFromText(name));
  }
  // Sorted, so a check does not depend on the directory's order; a temporary file left beside the
  // target shows up here as a second name.
  [[nodiscard]] std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(TextFromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Yields no bytes when the file cannot be opened.
  static Bytes Read(const std::string& path) {
    std::ifstream in(PathFromText(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(PathFromText(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  fs::path folder_;
};

// "Wälder Ø.stmk"
const std::string kName = "W\xC3\xA4lder \xC3\x98.stmk";

TEST_F(SafeWrite, WritesAndReplacesFilesWithNonAsciiNames) {
  const std::string target = File(kName);
  std::string error;
  // The first call creates the file and the second replaces it; both must leave just the one
  // target entry.
  ASSERT_TRUE(WriteFileSafely(FileSystem::Disk(), target, {1, 2, 3}, error)) << error;
  EXPECT_EQ(Read(target), (Bytes{1, 2, 3}));
  ASSERT_TRUE(WriteFileSafely(FileSystem::Disk(), target, {9, 8}, error)) << error;
  EXPECT_EQ(Read(target), (Bytes{9, 8}));
  EXPECT_TRUE(FileSystem::Disk().Exists(target));
  EXPECT_EQ(Entries(), std::vector<std::string>{kName});
  EXPECT_EQ(FileNameOf(target), kName);

  Bytes back;
  // Reading back through FileSystem::Disk checks that its own reader opens the non-ASCII name too.
  ASSERT_TRUE(FileSystem::Disk().ReadAll(target, back, error)) << error;
  EXPECT_EQ(back, (Bytes{9, 8}));
}

TEST_F(SafeWrite, ARefusedReplaceLeavesTheOldFileAndNoTemporaryFile) {
  // CR LF, a zero and 255 make any text-mode translation or truncation show in the byte
  // comparison.
  const Bytes old{'o', 'l', 'd', '\r', '\n', 0, 255};
  struct Case {
    const char* Name;
    bool Folder;  ///< the target is a folder, not the old file
    std::function<void(const std::string&)> Prepare;  ///< makes the target unreplaceable
    std::function<void(const std::string&)> Release;
  };
  std::vector<Case> cases = {
      {"a folder as the target", true,
       [](const std::string& target) {
         // The entry inside makes the folder non-empty, so it cannot be replaced by a file.
         fs::create_directories(PathFromText(target) / "inside");
       },
       [](const std::string&) {}},
  };
#ifdef _WIN32
  cases.push_back({"a read-only target", false,
                   [](const std::string& target) {
                     ASSERT_TRUE(::SetFileAttributesW(PathFromText(target).c_str(),
                                                      FILE_ATTRIBUTE_READONLY));
                   },
                   [](const std::string& target) {
                     ::SetFileAttributesW(PathFromText(target).c_str(), FILE_ATTRIBUTE_NORMAL);
                   }});
  // Static so the lambdas reach it without a capture: Prepare stores the handle and Release closes
  // it.
  static HANDLE locked = INVALID_HANDLE_VALUE;
  cases.push_back({"a target another program holds open without sharing", false,
                   [](const std::string& target) {
                     // Share mode 0 lets no other open succeed on the file until Release closes
                     // this handle.
                     locked = ::CreateFileW(PathFromText(target).c_str(), GENERIC_READ, 0,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                            nullptr);
                     ASSERT_NE(locked, INVALID_HANDLE_VALUE);
                   },
                   [](const std::string&) { ::CloseHandle(locked); }});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string target = File(kName);
    // Clears whatever the previous case left at the target, file or folder.
    fs::remove_all(PathFromText(target));
    if (!c.Folder) Write(target, old);
    c.Prepare(target);

    std::string error;
    EXPECT_FALSE(WriteFileSafely(FileSystem::Disk(), target, {1, 2, 3, 4}, error));
    // Release comes before the checks so the old file can be read back and the fixture can remove
    // it.
    c.Release(target);
    // The error must name the path it could not replace.
    EXPECT_NE(error.find("cannot replace " + target), std::string::npos) << error;
    EXPECT_EQ(Entries(), std::vector<std::string>{kName});
    if (c.Folder) {
      EXPECT_TRUE(fs::is_directory(PathFromText(target) / "inside"));
    } else {
      EXPECT_EQ(Read(target), old);
    }
  }
}

}  // namespace
}  // namespace stmk
