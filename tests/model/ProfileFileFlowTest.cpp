/*
 * Drives SaveProfile and OpenProfile against a real per-test folder on disk. The host answers file
 * dialogs and message boxes from queues and records each request it gets. FaultyFileSystem can
 * make the write or the rename step fail, so the tests can check that a failed save keeps the old
 * file, the profile, its path and title, and leaves no extra file behind. Open tests cover
 * confirmation, cancellation, every refused-file message and the version-4 warning.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/ProcessId.h"
#include "support/ScriptedHost.h"

namespace stmk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The disk, except that writing or renaming can be made to fail; a failed
// write leaves half the data behind, as a full disk would.
class FaultyFileSystem : public FileSystem {
 public:
  // Set FailWrite or FailRename before a save; both start off and pass through to the real disk.
  bool FailWrite = false;
  bool FailRename = false;

  // On failure, half the bytes still reach the path before false is returned, so the save code
  // must cope with a partly written file.
  bool WriteAll(const std::string& path, const Bytes& data, std::string& error) override {
    if (!FailWrite) {
      return FileSystem::WriteAll(path, data, error);
    }
    std::string ignored;
    // The partial write's own error is dropped, so the caller sees only the injected message.
    FileSystem::WriteAll(path, Bytes(data.begin(), data.begin() + data.size() / 2), ignored);
    error = "No space left on device";
    return false;
  }
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (FailRename) {
      error = "Permission denied";
      return false;
    }
    return FileSystem::Rename(from, to, error);
  }
};

// Counts title updates and routes all file access through Disk.
class Host : public test::ScriptedHost {
 public:
  FaultyFileSystem Disk;
  int TitleUpdates = 0;
  // Overriding Files() hides the base class member of the same name that holds queued dialog
  // answers; Chosen() reaches it instead.
  FileSystem& Files() override { return Disk; }
  /// The queue of dialog answers, which Files() above hides.
  std::deque<std::optional<ChosenFile>>& Chosen() { return test::ScriptedHost::Files; }
  void UpdateWindowTitle() override { ++TitleUpdates; }
};

class ProfileFileFlow : public ::testing::Test {
 protected:
  // The folder name carries the process id and the test name, so concurrent test processes and
  // tests never share it. Leftovers from an earlier run are removed first.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("stmk-flow-" + test::ProcessIdText() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The host's folder is expected back as the dialog's initial folder.
    host_.Folder = dir_.string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // Queues the answer for the next file dialog. When the queue is empty the dialog counts as
  // cancelled.
  void Choose(const std::string& name) { host_.Chosen().push_back(ChosenFile{PathOf(name), name}); }

  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the save under test runs.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  // directory_iterator order is unspecified; the tests only compare lists of zero or one name.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  static Profile Sample() {
    Profile p;
    Height_Create(p);
    AddGroup(p, "Trees", -1);
    AddFeature(p, 0, "pine");
    return p;
  }

  fs::path dir_;
  Host host_;
};

TEST_F(ProfileFileFlow, SaveAsShowsTheDialogAndAdoptsTheChosenName) {
  Profile p = Sample();
  Choose("trees.stmk");
  ASSERT_TRUE(SaveProfile(p, host_, false, false));
  ASSERT_EQ(host_.Dialogs.size(), 1u);
  const FileDialogRequest& d = host_.Dialogs[0];
  EXPECT_TRUE(d.Save);
  EXPECT_EQ(d.DefaultExtension, "stmk");
  EXPECT_EQ(d.Filter, "Strewmark Profiles (*.stmk)|*.stmk");
  EXPECT_EQ(d.InitialFolder, dir_.string());
  // A profile without a path proposes "Untitled".
  EXPECT_EQ(d.FileName, "Untitled");
  EXPECT_TRUE(host_.Messages.empty());
  EXPECT_EQ(p.ProfilePath, PathOf("trees.stmk"));
  EXPECT_EQ(p.ProfileTitle, "trees.stmk");
  EXPECT_EQ(host_.TitleUpdates, 1);
  EXPECT_FALSE(host_.Ended);
  EXPECT_EQ(Read(PathOf("trees.stmk")), WriteProfileBytes(p));
  // Only the chosen file exists afterwards; no intermediate file is left over.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"trees.stmk"});
}

TEST_F(ProfileFileFlow, SaveWritesInPlaceOnlyWhileTheFileExists) {
  Profile p = Sample();
  p.ProfilePath = PathOf("old.stmk");
  p.ProfileTitle = "old.stmk";
  Write(p.ProfilePath, {1, 2, 3});
  // The file exists at the profile's path, so no dialog appears and the junk bytes are replaced.
  // With the last argument true, a successful save sets Ended.
  ASSERT_TRUE(SaveProfile(p, host_, true, true));
  EXPECT_TRUE(host_.Dialogs.empty());
  EXPECT_EQ(Read(p.ProfilePath), WriteProfileBytes(p));
  EXPECT_TRUE(host_.Ended);

  // Deleted meanwhile: File > Save asks for a name, proposing the old one.
  fs::remove(p.ProfilePath);
  Choose("new.stmk");
  // With the file gone, the dialog opens with the old title as its proposed name and adopts the
  // new choice.
  ASSERT_TRUE(SaveProfile(p, host_, true, false));
  ASSERT_EQ(host_.Dialogs.size(), 1u);
  EXPECT_EQ(host_.Dialogs[0].FileName, "old.stmk");
  EXPECT_EQ(p.ProfileTitle, "new.stmk");
}

TEST_F(ProfileFileFlow, CancelledDialogWritesNothingAndDoesNotEnd) {
  Profile p = Sample();
  EXPECT_FALSE(SaveProfile(p, host_, true, true));  // no answer queued: cancel
  // An answer with an empty path is handled as a cancel too.
  host_.Chosen().push_back(ChosenFile{"", ""});
  EXPECT_FALSE(SaveProfile(p, host_, false, true));
  EXPECT_EQ(host_.Dialogs.size(), 2u);
  EXPECT_FALSE(host_.Ended);
  EXPECT_TRUE(p.ProfilePath.empty());
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ProfileFileFlow, OverwriteIsAskedAndCancelKeepsEverything) {
  Profile p = Sample();
  Write(PathOf("x.stmk"), {9, 9});
  Choose("x.stmk");
  // Cancel to the overwrite question must leave the existing file's two bytes untouched.
  host_.Answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(SaveProfile(p, host_, false, true));
  ASSERT_EQ(host_.Messages.size(), 1u);
  const auto& m = host_.Messages[0];
  EXPECT_EQ(m.Text, "A file with that name already exists. Overwrite?");
  EXPECT_EQ(m.Title, "STMK");
  EXPECT_EQ(m.Icon, MessageIcon::Question);
  EXPECT_EQ(m.Buttons, MessageButtons::OkCancel);
  EXPECT_EQ(Read(PathOf("x.stmk")), (Bytes{9, 9}));
  EXPECT_TRUE(p.ProfilePath.empty());
  EXPECT_FALSE(host_.Ended);

  // The second attempt answers Ok, and the file is replaced.
  Choose("x.stmk");
  host_.Answers = {MessageAnswer::Ok};
  EXPECT_TRUE(SaveProfile(p, host_, false, false));
  EXPECT_EQ(Read(PathOf("x.stmk")), WriteProfileBytes(p));
}

TEST_F(ProfileFileFlow, FailedSaveKeepsTheOldFileAndTheProfile) {
  const Bytes old = WriteProfileBytes(Profile{});
  // A fresh host per pass, so Messages[0] is the overwrite question and Messages[1] is the failure
  // report, for the write step and the rename step alike.
  for (bool failWrite : {true, false}) {
    Host host;
    host.Disk.FailWrite = failWrite;
    host.Disk.FailRename = !failWrite;
    host.Answers = {MessageAnswer::Ok};  // overwrite
    host.Chosen().push_back(ChosenFile{PathOf("keep.stmk"), "keep.stmk"});
    Write(PathOf("keep.stmk"), old);
    Profile p = Sample();
    // A path outside the folder shows that the chosen path is not adopted when the save fails.
    p.ProfilePath = "/elsewhere/before.stmk";
    p.ProfileTitle = "before.stmk";
    const Profile before = p;

    EXPECT_FALSE(SaveProfile(p, host, false, true));
    EXPECT_EQ(Read(PathOf("keep.stmk")), old) << failWrite;
    // A temporary file left beside keep.stmk after either failure makes this check fail.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.stmk"}) << "temporary file left";
    ASSERT_EQ(host.Messages.size(), 2u);
    const auto& m = host.Messages[1];
    EXPECT_EQ(m.Text.rfind("The profile could not be saved: ", 0), 0u) << m.Text;
    EXPECT_NE(m.Text.find(failWrite ? "No space left" : "Permission denied"), std::string::npos);
    EXPECT_EQ(m.Title, "STMK");
    EXPECT_EQ(m.Icon, MessageIcon::Error);
    EXPECT_EQ(m.Buttons, MessageButtons::Ok);
    EXPECT_TRUE(p.SameContent(before));
    EXPECT_EQ(p.ProfilePath, before.ProfilePath);
    EXPECT_EQ(p.ProfileTitle, before.ProfileTitle);
    // A failed save must not touch the window title.
    EXPECT_EQ(host.TitleUpdates, 0);
    EXPECT_FALSE(host.Ended);
  }
}

TEST_F(ProfileFileFlow, SaveRefusesWhatTheFileCannotHold) {
  Profile p = Sample();
  // 70000 characters exceed the 65535 a stored string may hold; the save is refused with an error
  // before any file is created.
  p.Groups[0].Features[0] = std::string(70000, 'x');
  Choose("long.stmk");
  EXPECT_FALSE(SaveProfile(p, host_, false, false));
  ASSERT_EQ(host_.Messages.size(), 1u);
  EXPECT_EQ(host_.Messages[0].Icon, MessageIcon::Error);
  EXPECT_NE(host_.Messages[0].Text.find("longer than 65535"), std::string::npos);
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ProfileFileFlow, OpenReplacesTheProfileAfterConfirmation) {
  const Profile saved = Sample();
  Write(PathOf("in.stmk"), WriteProfileBytes(saved));
  Profile p;
  AddGroup(p, "Unsaved", -1);

  Choose("in.stmk");
  // No keeps the unsaved profile. The file dialog was still shown and must be configured for
  // opening.
  host_.Answers = {MessageAnswer::No};
  OpenProfile(p, host_);
  EXPECT_EQ(p.Groups[0].Name, "Unsaved");
  EXPECT_EQ(host_.Resets, 0);
  ASSERT_EQ(host_.Messages.size(), 1u);
  EXPECT_EQ(host_.Messages[0].Text,
            "Are you sure you want to replace all entries with the selected file?");
  EXPECT_EQ(host_.Messages[0].Title, "Strewmark");
  EXPECT_EQ(host_.Messages[0].Icon, MessageIcon::Question);  // as the New confirmation
  EXPECT_EQ(host_.Messages[0].Buttons, MessageButtons::YesNo);
  EXPECT_FALSE(host_.Dialogs[0].Save);
  EXPECT_EQ(host_.Dialogs[0].Filter, "Strewmark Profiles (*.stmk)|*.stmk");
  EXPECT_EQ(host_.Dialogs[0].DefaultExtension, "stmk");

  Choose("in.stmk");
  OpenProfile(p, host_);  // answered Yes
  EXPECT_TRUE(p.SameContent(saved));
  EXPECT_EQ(p.ProfilePath, PathOf("in.stmk"));
  EXPECT_EQ(p.ProfileTitle, "in.stmk");
  EXPECT_EQ(host_.Resets, 1);
  EXPECT_EQ(host_.Refreshes, 1);
  EXPECT_EQ(host_.Messages.size(), 2u);

  // No file is queued, so the open is cancelled. No confirmation is added, which shows the
  // confirmation follows a successful file choice.
  OpenProfile(p, host_);  // cancelled
  EXPECT_EQ(p.ProfileTitle, "in.stmk");
  EXPECT_EQ(host_.Messages.size(), 2u);
}

TEST_F(ProfileFileFlow, OpenFailuresLeaveAnEmptyProfileWithTheirMessages) {
  const std::string kError = "There was an error loading the file! Oh, no!";
  const std::string kLater =
      "The selected file cannot be loaded. It was either created by a later version of STMK or "
      "is not a valid STMK file.";
  const std::string kOld =
      "The file was created using STMK version 3, which I haven't bothered to support in this "
      "version :), sorry! Open and save the file using STMK version 4 to update it, then try "
      "again... or complain to me until I fix it!";
  const std::string kVersion4 =
      "The placement method used by this file may not be fully supported by this version of STMK.";
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::string> messages;
    std::vector<MessageIcon> icons;
  };
  // Each case gives the bytes written to bad.stmk, followed by the messages and icons expected
  // after the Yes confirmation.
  const Case cases[] = {
      {"later version", {7, 0, 0, 0}, {kLater}, {MessageIcon::Information}},
      {"version 3", {3, 0, 0, 0}, {kOld, kError}, {MessageIcon::Information, MessageIcon::Warning}},
      {"damaged", {6, 0, 0, 0, 1}, {kError}, {MessageIcon::Warning}},
      {"shorter than a version", {6, 0}, {kError}, {MessageIcon::Warning}},
      {"damaged version 4",
       {4, 0, 0, 0},
       {kVersion4, kError},
       {MessageIcon::Information, MessageIcon::Warning}},
      {"missing file", {}, {kError}, {MessageIcon::Warning}},
      {"a folder", {}, {kError}, {MessageIcon::Warning}},
  };
  // Each case uses a fresh host and recreates bad.stmk, so messages are counted from the
  // confirmation at index 0.
  for (const Case& c : cases) {
    Host host;
    fs::remove_all(PathOf("bad.stmk"));
    const std::string what = c.what;
    // "a folder" puts a directory at the path; "missing file" leaves the path absent.
    if (what == "a folder") {
      fs::create_directory(PathOf("bad.stmk"));
    } else if (what != "missing file") {
      Write(PathOf("bad.stmk"), c.bytes);
    }
    host.Chosen().push_back(ChosenFile{PathOf("bad.stmk"), "bad.stmk"});
    host.Answers = {MessageAnswer::Yes};
    Profile p = Sample();
    p.ProfilePath = "/x.stmk";
    OpenProfile(p, host);
    // Every failure resets to an empty profile and clears the path and title, even though a sample
    // profile was open before.
    EXPECT_TRUE(p.SameContent(Profile{})) << c.what;
    EXPECT_TRUE(p.ProfilePath.empty()) << c.what;
    EXPECT_TRUE(p.ProfileTitle.empty()) << c.what;
    EXPECT_GE(host.Refreshes, 1) << c.what;
    ASSERT_EQ(host.Messages.size(), c.messages.size() + 1) << c.what;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(host.Messages[i + 1].Text, c.messages[i]) << c.what;
      EXPECT_EQ(host.Messages[i + 1].Title, "STMK") << c.what;
      EXPECT_EQ(host.Messages[i + 1].Icon, c.icons[i]) << c.what;
    }
  }
}

TEST_F(ProfileFileFlow, OpeningVersion4WarnsAboutThePlacementMethod) {
  // One group "G" without limits, one group distance, no features, no
  // locations, an empty area and no heightmap.
  const Bytes v4 = {4, 0, 0,   0, 1, 0, 0, 0,                  // version, groups
                    1, 0, 'G', 0, 0, 0, 0, 0, 255, 255,        // name, density, limits
                    0, 0, 0,   0, 0, 0,                        // distances
                    1, 0, 1,   0, 0, 0, 0, 0, 0,   0,   7, 0,  // group distances
                    0, 0, 0,   0, 0, 0, 0, 0, 0,   0,   0,     // features, count, unused
                    0, 0, 0,   0,                              // locations
                    0, 0, 0,   0, 0, 0, 0, 0, 0,   0,   0, 0, 0, 0, 0, 0,  // area
                    0, 0, 0,   0, 0, 0, 0, 0, 0,   0,   0, 0};             // heightmap
  // The stored group distance is expected to open as DistMin 8, one more than stored, as in the
  // version-4 conversion tests.
  Write(PathOf("old.stmk"), v4);
  Choose("old.stmk");
  Profile p;
  OpenProfile(p, host_);
  // The placement warning follows the confirmation, and the file still opens under its own title.
  ASSERT_EQ(host_.Messages.size(), 2u);
  EXPECT_EQ(host_.Messages[1].Icon, MessageIcon::Information);
  EXPECT_NE(host_.Messages[1].Text.find("may not be fully supported"), std::string::npos);
  ASSERT_EQ(p.GroupCount(), 1);
  EXPECT_EQ(p.Groups[0].RestGroup[0].DistMin, 8);
  EXPECT_EQ(p.ProfileTitle, "old.stmk");
}

}  // namespace
}  // namespace stmk
