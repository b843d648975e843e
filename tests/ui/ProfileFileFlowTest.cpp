// File > Save, Save As and Open through the main window: dialogs, questions,
// messages, and what happens to the profile and the files.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/ProcessId.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The disk, except that writing or renaming can be made to fail; a failed
// write leaves half the data behind, as a full disk would.
class FaultyFileSystem : public FileSystem {
 public:
  // When set, WriteAll stores half of the data and reports a full disk.
  bool FailWrite = false;
  // When set, Rename fails with a permission error and moves nothing.
  bool FailRename = false;

  bool WriteAll(const std::string& path, const Bytes& data, std::string& error) override {
    if (!FailWrite) {
      return FileSystem::WriteAll(path, data, error);
    }
    // The half write's own error is dropped so that the reported error is always the full-disk
    // text: 10 bytes leave 5 on disk.
    std::string ignored;
    FileSystem::WriteAll(path, Bytes(data.begin(), data.begin() + data.size() / 2), ignored);
    error = "No space left on device";
    return false;
  }
  // Fails before touching either path, so both files stay as they were.
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (FailRename) {
      error = "Permission denied";
      return false;
    }
    return FileSystem::Rename(from, to, error);
  }
};

class ProfileFileFlow : public MainWindowFixture {
 protected:
  ProfileFileFlow() {
    // The process id and the test name give each run and each test its own folder.
    dir_ = fs::temp_directory_path() /
           ("stmk-flow-" + test::ProcessIdText() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier, interrupted run may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Hands disk_ to the window's host, so the fault flags set in the tests reach its saves.
    window->host().UseFiles(&disk_);
  }
  ~ProfileFileFlow() override {
    // disk_ is destroyed before the base fixture's window, so the window must stop using it first.
    window->host().UseFiles(nullptr);
    fs::remove_all(dir_);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  // Queues one answer for the next file dialog the window shows.
  void Choose(const std::string& name) { prompts->Files.push_back(ChosenFile{PathOf(name), name}); }

  // A missing file yields no bytes, since reading from a failed stream ends at once.
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }
  // directory_iterator gives no order; the tests compare only folders of zero or one entry.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    return names;
  }

  // One height range, one group "Trees" and one feature "pine", enough for a non-empty file.
  static Profile Sample() {
    Profile p;
    Height_Create(p);
    AddGroup(p, "Trees", -1);
    AddFeature(p, 0, "pine");
    return p;
  }
  /// Puts `p` into the window as if it had been edited there.
  void Show(const Profile& p) {
    profile() = p;
    window->RefreshMainWindow();
  }
  std::string Caption() const { return window->windowTitle().toStdString(); }

  fs::path dir_;
  FaultyFileSystem disk_;
};

TEST_F(ProfileFileFlow, SaveAsShowsTheDialogAndAdoptsTheChosenName) {
  Show(Sample());
  Choose("trees.stmk");
  // The first argument false asks for Save As; the second, false, keeps the program running after
  // the save.
  ASSERT_TRUE(window->SaveProfileFile(false, false));
  ASSERT_EQ(prompts->Dialogs.size(), 1u);
  const FileDialogRequest& d = prompts->Dialogs[0];
  EXPECT_TRUE(d.Save);
  EXPECT_EQ(d.DefaultExtension, "stmk");
  EXPECT_EQ(d.Filter, "Strewmark Profiles (*.stmk)|*.stmk");
  // With no path yet, the dialog opens in the program's own folder and proposes "Untitled".
  EXPECT_EQ(d.InitialFolder, QCoreApplication::applicationDirPath().toStdString());
  EXPECT_EQ(d.FileName, "Untitled");
  EXPECT_TRUE(prompts->Messages.empty());
  EXPECT_EQ(profile().ProfilePath, PathOf("trees.stmk"));
  EXPECT_EQ(profile().ProfileTitle, "trees.stmk");
  EXPECT_EQ(Caption(), "Strewmark v6 - trees.stmk");
  EXPECT_FALSE(window->ProgramEnded());
  EXPECT_EQ(Read(PathOf("trees.stmk")), WriteProfileBytes(profile()));
  // Only the saved file remains, with no temporary file beside it.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"trees.stmk"});
}

TEST_F(ProfileFileFlow, SaveWritesInPlaceOnlyWhileTheFileExists) {
  Profile p = Sample();
  p.ProfilePath = PathOf("old.stmk");
  p.ProfileTitle = "old.stmk";
  Show(p);
  // Three bytes stand for any older content, which the in-place save must replace.
  Write(p.ProfilePath, {1, 2, 3});
  ASSERT_TRUE(window->SaveProfileFile(true, false));
  EXPECT_TRUE(prompts->Dialogs.empty());
  EXPECT_EQ(Read(p.ProfilePath), WriteProfileBytes(p));

  // Deleted meanwhile: File > Save asks for a name, proposing the old one.
  fs::remove(p.ProfilePath);
  Choose("new.stmk");
  ASSERT_TRUE(window->SaveProfileFile(true, false));
  ASSERT_EQ(prompts->Dialogs.size(), 1u);
  EXPECT_EQ(prompts->Dialogs[0].FileName, "old.stmk");
  EXPECT_EQ(profile().ProfileTitle, "new.stmk");

  // The close prompt's save ends the program once written.
  ASSERT_TRUE(window->SaveProfileFile(true, true));
  EXPECT_TRUE(window->ProgramEnded());
}

TEST_F(ProfileFileFlow, CancelledDialogWritesNothingAndDoesNotEnd) {
  Show(Sample());
  EXPECT_FALSE(window->SaveProfileFile(true, true));  // no answer queued: cancel
  // A chosen file with an empty path counts as a cancel as well.
  prompts->Files.push_back(ChosenFile{"", ""});
  EXPECT_FALSE(window->SaveProfileFile(false, true));
  // Each call showed one dialog, and neither wrote or ended.
  EXPECT_EQ(prompts->Dialogs.size(), 2u);
  EXPECT_FALSE(window->ProgramEnded());
  EXPECT_TRUE(profile().ProfilePath.empty());
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ProfileFileFlow, OverwriteIsAskedAndCancelKeepsEverything) {
  Show(Sample());
  Write(PathOf("x.stmk"), {9, 9});
  Choose("x.stmk");
  // The first answer goes to the overwrite question.
  prompts->Answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(window->SaveProfileFile(false, true));
  ASSERT_EQ(prompts->Messages.size(), 1u);
  const auto& m = prompts->Messages[0];
  EXPECT_EQ(m.Text, "A file with that name already exists. Overwrite?");
  EXPECT_EQ(m.Title, "STMK");
  EXPECT_EQ(m.Icon, MessageIcon::Question);
  EXPECT_EQ(m.Buttons, MessageButtons::OkCancel);
  // Cancel leaves the existing bytes and the profile's path as they were.
  EXPECT_EQ(Read(PathOf("x.stmk")), (Bytes{9, 9}));
  EXPECT_TRUE(profile().ProfilePath.empty());
  EXPECT_FALSE(window->ProgramEnded());

  // The same choice with OK replaces the file with the profile's bytes.
  Choose("x.stmk");
  prompts->Answers = {MessageAnswer::Ok};
  EXPECT_TRUE(window->SaveProfileFile(false, false));
  EXPECT_EQ(Read(PathOf("x.stmk")), WriteProfileBytes(profile()));
}

TEST_F(ProfileFileFlow, FailedSaveKeepsTheOldFileTheProfileAndTheProgram) {
  const Bytes old = WriteProfileBytes(Profile{});
  for (bool failWrite : {true, false}) {
    disk_.FailWrite = failWrite;
    // Exactly one of the two steps fails on each pass, so both failure paths are checked.
    disk_.FailRename = !failWrite;
    prompts->Messages.clear();
    prompts->Answers = {MessageAnswer::Ok};  // overwrite
    Choose("keep.stmk");
    Write(PathOf("keep.stmk"), old);
    Profile p = Sample();
    p.ProfilePath = "/elsewhere/before.stmk";
    p.ProfileTitle = "before.stmk";
    Show(p);

    EXPECT_FALSE(window->SaveProfileFile(false, true));
    // The old content must survive whichever step failed, and no other file may remain in the
    // folder.
    EXPECT_EQ(Read(PathOf("keep.stmk")), old) << failWrite;
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"keep.stmk"}) << "temporary file left";
    // The overwrite question comes first, the error second.
    ASSERT_EQ(prompts->Messages.size(), 2u);
    const auto& m = prompts->Messages[1];
    EXPECT_EQ(m.Text.rfind("The profile could not be saved: ", 0), 0u) << m.Text;
    EXPECT_NE(m.Text.find(failWrite ? "No space left" : "Permission denied"), std::string::npos);
    EXPECT_EQ(m.Title, "STMK");
    EXPECT_EQ(m.Icon, MessageIcon::Error);
    EXPECT_EQ(m.Buttons, MessageButtons::Ok);
    EXPECT_TRUE(profile().SameContent(p));
    EXPECT_EQ(profile().ProfilePath, p.ProfilePath);
    EXPECT_EQ(profile().ProfileTitle, p.ProfileTitle);
    // The end-after flag is true here; a failed save must not close the program.
    EXPECT_FALSE(window->ProgramEnded());  // a failed save with end-after keeps it running
  }
}

TEST_F(ProfileFileFlow, SaveRefusesWhatTheFileCannotHold) {
  Profile p = Sample();
  // 70000 characters exceed the 65535 a string in the file can hold, so the save is refused before
  // anything is written.
  p.Groups[0].Features[0] = std::string(70000, 'x');
  Show(p);
  Choose("long.stmk");
  EXPECT_FALSE(window->SaveProfileFile(false, false));
  ASSERT_EQ(prompts->Messages.size(), 1u);
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Error);
  EXPECT_NE(prompts->Messages[0].Text.find("longer than 65535"), std::string::npos);
  EXPECT_TRUE(FolderNames().empty());
}

TEST_F(ProfileFileFlow, OpenReplacesTheProfileAfterConfirmation) {
  const Profile saved = Sample();
  Write(PathOf("in.stmk"), WriteProfileBytes(saved));
  // An unsaved group and a progress line, both of which the open must replace or clear.
  AddGroupNamed("Unsaved");
  window->AppendProgress("[Started: 10:00:00]");

  Choose("in.stmk");
  // No to the replace question keeps the unsaved group.
  prompts->Answers = {MessageAnswer::No};
  window->mnuFileOpen_Click();
  EXPECT_EQ(GroupNames(), std::vector<std::string>{"Unsaved"});
  ASSERT_EQ(prompts->Messages.size(), 1u);
  EXPECT_EQ(prompts->Messages[0].Text,
            "Are you sure you want to replace all entries with the selected file?");
  EXPECT_EQ(prompts->Messages[0].Title, "Strewmark");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Question);  // as the New confirmation
  EXPECT_EQ(prompts->Messages[0].Buttons, MessageButtons::YesNo);
  EXPECT_FALSE(prompts->Dialogs[0].Save);
  EXPECT_EQ(prompts->Dialogs[0].Filter, "Strewmark Profiles (*.stmk)|*.stmk");
  EXPECT_EQ(prompts->Dialogs[0].DefaultExtension, "stmk");

  Choose("in.stmk");
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileOpen_Click();
  EXPECT_TRUE(profile().SameContent(saved));
  EXPECT_EQ(profile().ProfilePath, PathOf("in.stmk"));
  EXPECT_EQ(profile().ProfileTitle, "in.stmk");
  EXPECT_EQ(Caption(), "Strewmark v6 - in.stmk");
  EXPECT_EQ(GroupNames(), std::vector<std::string>{"Trees"});
  EXPECT_EQ(window->tabFeatures->lstGroup->count(), 1);
  // A successful open clears the progress text.
  EXPECT_TRUE(window->ProgressText().empty());
  EXPECT_EQ(prompts->Messages.size(), 2u);

  // No file is queued, so the dialog is cancelled and no question follows.
  window->mnuFileOpen_Click();  // cancelled
  EXPECT_EQ(profile().ProfileTitle, "in.stmk");
  EXPECT_EQ(prompts->Messages.size(), 2u);
}

TEST_F(ProfileFileFlow, FailedOpenKeepsTheProfileThatWasThere) {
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
    const char* details;  ///< behind the last box's "Show Details...", in part
  };
  // Every case expects the replace question first, then the listed boxes; "garbled" starts with
  // 'g','a','r','b', read as a little-endian version of 0x62726167, that is 1651663207.
  const Case cases[] = {
      {"later version",
       {8, 0, 0, 0},
       {kLater},
       {MessageIcon::Information},
       "the file is of version 8; versions 4 to 7 can be read"},
      {"seven bytes of text",
       {'g', 'a', 'r', 'b', 'l', 'e', 'd'},
       {kLater},
       {MessageIcon::Information},
       "the file is of version 1651663207; versions 4 to 7 can be read"},
      {"version 3",
       {3, 0, 0, 0},
       {kOld, kError},
       {MessageIcon::Information, MessageIcon::Warning},
       "version 3"},
      {"damaged", {6, 0, 0, 0, 1}, {kError}, {MessageIcon::Warning}, "the file ends at byte 5"},
      {"shorter than a version", {6, 0}, {kError}, {MessageIcon::Warning}, ""},
      {"damaged version 4",
       {4, 0, 0, 0},
       {kVersion4, kError},
       {MessageIcon::Information, MessageIcon::Warning},
       ""},
      {"missing file", {}, {kError}, {MessageIcon::Warning}, "no file"},
      {"a folder", {}, {kError}, {MessageIcon::Warning}, ""},
  };
  // A saved-looking profile with a title, caption and progress line, each of which every failed
  // open must leave as it was.
  Profile p = Sample();
  p.ProfilePath = "/x.stmk";
  p.ProfileTitle = "x.stmk";
  Show(p);
  window->UpdateWindowTitle();
  window->AppendProgress("[Started: 10:00:00]");
  for (const Case& c : cases) {
    // remove_all, since the previous case may have left bad.stmk as a folder.
    fs::remove_all(PathOf("bad.stmk"));
    const std::string what = c.what;
    if (what == "a folder") {
      fs::create_directory(PathOf("bad.stmk"));
    } else if (what != "missing file") {
      Write(PathOf("bad.stmk"), c.bytes);
    }
    prompts->Messages.clear();
    Choose("bad.stmk");
    // The Yes answers the replace question, which is why the expected boxes start at index 1.
    prompts->Answers = {MessageAnswer::Yes};
    window->mnuFileOpen_Click();
    EXPECT_TRUE(profile().SameContent(p)) << c.what;
    EXPECT_EQ(profile().ProfilePath, "/x.stmk") << c.what;
    EXPECT_EQ(profile().ProfileTitle, "x.stmk") << c.what;
    EXPECT_EQ(Caption(), "Strewmark v6 - x.stmk") << c.what;
    EXPECT_EQ(GroupNames(), std::vector<std::string>{"Trees"}) << c.what;
    EXPECT_EQ(window->tabFeatures->lstGroup->count(), 1) << c.what;
    EXPECT_EQ(window->ProgressText(), "[Started: 10:00:00]") << c.what;
    ASSERT_EQ(prompts->Messages.size(), c.messages.size() + 1) << c.what;
    // Every failure's last box says why behind "Show Details...".
    const Message last = prompts->Messages.back();
    EXPECT_FALSE(last.Details.empty()) << c.what;
    EXPECT_NE(last.Details.find(c.details), std::string::npos) << c.what << ": " << last.Details;
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      EXPECT_EQ(prompts->Messages[i + 1].Text, c.messages[i]) << c.what;
      EXPECT_EQ(prompts->Messages[i + 1].Title, "STMK") << c.what;
      EXPECT_EQ(prompts->Messages[i + 1].Icon, c.icons[i]) << c.what;
      EXPECT_EQ(prompts->Messages[i + 1].Buttons, MessageButtons::Ok) << c.what;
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
  Write(PathOf("old.stmk"), v4);
  Choose("old.stmk");
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileOpen_Click();
  // The replace question and the version 4 notice, with no error box.
  ASSERT_EQ(prompts->Messages.size(), 2u);
  EXPECT_EQ(prompts->Messages[1].Icon, MessageIcon::Information);
  EXPECT_NE(prompts->Messages[1].Text.find("may not be fully supported"), std::string::npos);
  ASSERT_EQ(profile().GroupCount(), 1);
  // The file holds 7 in the group distance row; the loaded DistMin is expected to be 8.
  EXPECT_EQ(profile().Groups[0].RestGroup[0].DistMin, 8);
  EXPECT_EQ(profile().ProfileTitle, "old.stmk");
}

}  // namespace
}  // namespace stmk::test
