// The program's one argument: the profile it opens at start-up, and the
// messages for anything it cannot open or does not take.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

using ProgramArgumentsTest = MainWindowFixture;

// An ASSERT in a void helper returns from the helper only; the calling test goes on.
void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

TEST_F(ProgramArgumentsTest, OpensOneProfileAndRefusesAnythingElseWithAReason) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A non-ASCII name checks that the path reaches the caption and ProfilePath intact.
  const QString good = folder.filePath(QString::fromUtf8("Wälder ö.stmk"));
  const QString damaged = folder.filePath("damaged.stmk");
  const QString missing = folder.filePath("missing.stmk");
  Profile saved;
  AddGroup(saved, "Trees", -1);
  AddFeature(saved, 0, "pine");
  WriteFile(good, WriteProfileBytes(saved));
  // Version 6 followed by a single byte, so the file ends at byte 5.
  WriteFile(damaged, {6, 0, 0, 0, 1});

  const std::string kLoadError = "There was an error loading the file! Oh, no!";
  struct Case {
    const char* what;
    QStringList arguments;
    std::string caption;
    std::vector<std::string> messages;  // texts; every box is titled "STMK", with OK alone
    std::string details;                // of the last box
  };
  // The expected path is built with the platform's separators, as ProfilePath holds it.
  const std::string native = QDir::toNativeSeparators(folder.path()).toStdString();
  const std::string separator = QDir::toNativeSeparators("/").toStdString();
  const Case cases[] = {
      {"no argument", {}, "Strewmark v6", {}, ""},
      {"a good profile", {good}, "Strewmark v6 - Wälder ö.stmk", {}, ""},
      {"a damaged profile", {damaged}, "Strewmark v6", {kLoadError}, "the file ends at byte 5"},
      {"a missing profile", {missing}, "Strewmark v6", {kLoadError}, "no file"},
      {"a folder",
       {folder.path()},
       "Strewmark v6",
       {"Strewmark opens a profile file, not a folder; it starts with an empty profile.\n" +
        folder.path().toStdString()},
       ""},
      {"two arguments",
       {good, damaged},
       "Strewmark v6",
       {"Strewmark opens one profile at a time, given as its only argument; it was given 2 "
        "arguments, so it starts with an empty profile."},
       ""},
      {"an option",
       {"--version"},
       "Strewmark v6",
       {"Strewmark has no option \"--version\"; its only argument is a profile to open. It starts "
        "with an empty profile."},
       ""},
  };
  for (const Case& c : cases) {
    // Each case starts as the program does: a fresh window, nothing asked yet.
    window->EndProgram();
    auto scripted = std::make_unique<ScriptedPrompts>();
    // The raw pointer is taken before the ScriptedPrompts is moved into the new window, which then
    // owns it.
    prompts = scripted.get();
    window = std::make_unique<frmMain>(random, std::move(scripted));
    window->show();

    window->OpenProgramArguments(c.arguments);
    EXPECT_EQ(window->windowTitle().toStdString(), c.caption) << c.what;
    EXPECT_EQ(prompts->MessageTexts(), c.messages) << c.what;
    for (const Message& m : prompts->Messages) {
      EXPECT_EQ(m.Title, "STMK") << c.what;
      EXPECT_EQ(m.Icon, MessageIcon::Warning) << c.what;
      EXPECT_EQ(m.Buttons, MessageButtons::Ok) << c.what;
    }
    // Only cases naming a detail check the last box's details.
    if (!c.details.empty() && !prompts->Messages.empty()) {
      EXPECT_NE(prompts->Messages.back().Details.find(c.details), std::string::npos)
          << c.what << ": " << prompts->Messages.back().Details;
    }
    EXPECT_FALSE(window->ProgramEnded()) << c.what;
    EXPECT_TRUE(window->isVisible()) << c.what;
    // The plain caption marks every case that must start with an empty profile.
    if (c.caption == "Strewmark v6") {
      EXPECT_TRUE(profile().SameContent(Profile{})) << c.what;
      EXPECT_TRUE(profile().ProfilePath.empty()) << c.what;
      EXPECT_EQ(window->tabFeatures->lstGroup->count(), 0) << c.what;
    } else {
      // As File > Open leaves it: the content, the whole path, the history
      // fresh, so Save writes back in place.
      EXPECT_TRUE(profile().SameContent(saved)) << c.what;
      EXPECT_EQ(profile().ProfilePath, native + separator + "Wälder ö.stmk") << c.what;
      EXPECT_EQ(window->tabFeatures->lstGroup->count(), 1) << c.what;
      // Opening starts a fresh undo history, so the load cannot be undone into the empty profile.
      EXPECT_FALSE(window->document().undoStack()->canUndo()) << c.what;
    }
  }
}

TEST_F(ProgramArgumentsTest, ARelativePathIsTakenFromTheCurrentFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  Profile saved;
  AddGroup(saved, "Rocks", -1);
  WriteFile(folder.filePath("here.stmk"), WriteProfileBytes(saved));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  // The relative name is resolved against the current folder, which is restored right after the
  // call so that later checks and tests see the old one.
  window->OpenProgramArguments({"here.stmk"});
  QDir::setCurrent(before);

  EXPECT_TRUE(prompts->Messages.empty());
  EXPECT_EQ(window->windowTitle(), "Strewmark v6 - here.stmk");
  // ProfilePath holds the absolute path, with native separators.
  EXPECT_EQ(profile().ProfilePath,
            QDir::toNativeSeparators(folder.filePath("here.stmk")).toStdString());
}

}  // namespace
}  // namespace stmk::test
