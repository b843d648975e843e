// The translation of the core's file filters into Qt name filters, and what
// the file dialogs remember for the session.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ui/Prompts.h"

namespace stmk::test {
namespace {

TEST(QtNameFilterTest, TurnsDescriptionPatternPairsIntoQtFilters) {
  struct Case {
    const char* Core;
    const char* Qt;
  };
  const Case cases[] = {
      {"Strewmark Profiles (*.stmk)|*.stmk", "Strewmark Profiles (*.stmk)"},
      {"TNT Files (*.tnt)|*.tnt|All Files (*.*)|*.*", "TNT Files (*.tnt);;All Files (*.*)"},
      {"Text|*.txt;*.ota", "Text (*.txt *.ota)"},
      {"", ""},
      {"Dangling description", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtNameFilter(c.Core), c.Qt) << c.Core;
  }
}

/// A folder as the dialogs give it on this system ("/maps" on Linux, a
/// drive's "\\maps" on Windows).
std::string Folder(const char* path) {
  return QDir::toNativeSeparators(QFileInfo(QString(path) + "/file").absolutePath()).toStdString();
}

TEST(DialogMemoryTest, EachKindOfDialogStartsWhereItsLastFileWasChosenAndOpenProposesNoName) {
  DialogMemory memory;
  FileDialogRequest load;  // "Load...": the program's folder, no name
  load.DefaultExtension = "tnt";
  load.InitialFolder = "/program";
  FileDialogRequest implant = load;
  implant.SessionFolder = true;
  implant.InitialFolder = "/profiles";
  FileDialogRequest save;
  save.Save = true;
  save.DefaultExtension = "stmk";
  save.InitialFolder = "/program";
  save.FileName = "Untitled";

  EXPECT_EQ(memory.StartOf(implant).Folder, "/profiles");  // nothing chosen yet: as asked
  EXPECT_EQ(memory.StartOf(implant).FileName, "");

  memory.Remember(load, "/maps/island.tnt");  // the heightmap's map
  EXPECT_EQ(memory.StartOf(implant).Folder, Folder("/maps"));
  EXPECT_EQ(memory.StartOf(implant).FileName, "") << "no name is proposed for a map to change";
  EXPECT_EQ(memory.StartOf(load).Folder, Folder("/maps"));
  EXPECT_EQ(memory.StartOf(load).FileName, "") << "an Open dialog proposes no name";

  memory.Remember(implant, "/other/coast.tnt");
  EXPECT_EQ(memory.StartOf(save).Folder, "/program");  // no profile chosen yet
  memory.Remember(save, "/profiles/forest.stmk");      // another kind of file
  EXPECT_EQ(memory.StartOf(implant).Folder, Folder("/other"));
  EXPECT_EQ(memory.StartOf(load).Folder, Folder("/other"));
  EXPECT_EQ(memory.StartOf(save).Folder, Folder("/profiles"));
  EXPECT_EQ(memory.StartOf(save).FileName, "Untitled");
}

TEST(DialogMemoryTest, DialogsStartInTheProgramsFolderOnlyWhenTheUserCanWriteThere) {
  QTemporaryDir portable;  // a copy of the program kept where it is used
  EXPECT_EQ(DialogFolderFor(portable.path().toStdString()), portable.path().toStdString());
  // An installed program's folder the user cannot write (here: one that is
  // not there at all, which no user can write, root included).
#ifdef Q_OS_WIN
  // On Windows a user's files live in Documents.
  const QString own = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
  const QString own = QDir::homePath();
#endif
  EXPECT_EQ(DialogFolderFor("/no/such/program/folder"),
            QDir::toNativeSeparators(own).toStdString());
}

}  // namespace
}  // namespace stmk::test
