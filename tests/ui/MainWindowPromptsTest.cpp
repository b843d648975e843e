// The translation of the core's file filters into Qt name filters, and what
// the file dialogs remember for the session.

#include <gtest/gtest.h>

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

TEST(DialogMemoryTest, AMapToChangeIsLookedForWhereTheLastMapWasChosen) {
  DialogMemory memory;
  FileDialogRequest load;  // "Load...": the program's folder, the last name offered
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

  EXPECT_EQ(memory.StartOf(implant).Folder, "/profiles");  // nothing chosen yet
  EXPECT_EQ(memory.StartOf(implant).FileName, "");

  memory.Remember(load, "/maps/island.tnt");  // the heightmap's map
  EXPECT_EQ(memory.StartOf(implant).Folder, "/maps");
  EXPECT_EQ(memory.StartOf(implant).FileName, "") << "no name is proposed for a map to change";
  EXPECT_EQ(memory.StartOf(load).Folder, "/program");
  EXPECT_EQ(memory.StartOf(load).FileName, "island.tnt");

  memory.Remember(implant, "/other/coast.tnt");
  memory.Remember(save, "/profiles/forest.stmk");  // another kind of file
  EXPECT_EQ(memory.StartOf(implant).Folder, "/other");
  EXPECT_EQ(memory.StartOf(save).Folder, "/program");
  EXPECT_EQ(memory.StartOf(save).FileName, "Untitled");
}

}  // namespace
}  // namespace stmk::test
