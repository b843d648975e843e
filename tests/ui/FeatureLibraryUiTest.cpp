// The feature library in the windows: the folder chosen through "Feature
// Folder...", the marks of unknown names, completion of the name box, the
// Pick dialog and the implant's question about unknown names.

#include <QColor>
#include <QCompleter>
#include <QTableView>
#include <QUndoStack>
#include <filesystem>

#include "MainWindowFixture.h"
#include "mapfiles/TntMap.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/Messages.h"
#include "ui/PickFeaturesDialog.h"
#include "ui/ProfileDocument.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

/// A generated library of four features in two worlds and a damaged file,
/// and a group "Forest" that lists tree1 and the misspelt tre1.
class FeatureLibraryUi : public MainWindowFixture {
 protected:
  FeatureLibraryUi() {
    library = folder.Path() / "features";
    std::filesystem::create_directories(library / "addon");
    WriteText(library / "trees.tdf",
              "[tree1]\n{\n  world=green;\n  category=trees;\n  description=A tall pine;\n"
              "  footprintx=2;\n  footprintz=2;\n}\n"
              "[tree2]\n{\n  world=green;\n  category=trees;\n}\n");
    WriteText(library / "addon" / "desert.tdf",
              "[rock1]{world=desert;category=rocks;}\n[bush]{world=desert;category=plants;}\n");
    WriteText(library / "addon" / "broken.tdf", "[a]\n{\n  world=x;\n");
    AddGroupNamed("Forest");
    tab()->lstGroup->setCurrentRow(0);
    TypeAndPress(tab()->txtFeatureAdd, "tree1", Qt::Key_Return);
    TypeAndPress(tab()->txtFeatureAdd, "tre1", Qt::Key_Return);
  }

  FeaturesTab* tab() { return window->tabFeatures; }
  std::string LibraryPath() const { return TextFromPath(library); }
  void ChooseLibrary() {
    prompts->Folders = {LibraryPath()};
    tab()->cmdFeatureFolder->click();
  }
  std::vector<std::string> FeatureNames() { return profile().Groups[0].Features; }

  TempFolder folder;
  std::filesystem::path library;
};

TEST_F(FeatureLibraryUi, AChosenFolderMarksUnknownNamesAndNamesItsDamagedFiles) {
  auto marked = [this](int row) { return !tab()->lstFeature->item(row)->toolTip().isEmpty(); };
  // No library: nothing is marked.
  ASSERT_EQ(tab()->lstFeature->count(), 2);
  EXPECT_FALSE(marked(0));
  EXPECT_FALSE(marked(1));

  ChooseLibrary();
  ASSERT_EQ(prompts->Messages.size(), 1u);
  const Message& told = prompts->Messages[0];
  EXPECT_EQ(told.Text, "4 features read from 3 files. 1 file was skipped as damaged.");
  EXPECT_EQ(told.Details, "addon/broken.tdf, line 1 in [a]: the section is not closed with }\n");
  ASSERT_NE(window->document().Library(), nullptr);

  EXPECT_FALSE(marked(0));
  ASSERT_TRUE(marked(1));
  EXPECT_EQ(tab()->lstFeature->item(1)->toolTip().toStdString(), messages::UnknownFeatureNameTip());
  EXPECT_EQ(tab()->lstFeature->item(1)->foreground().color(), QColor(176, 0, 0));
  EXPECT_NE(tab()->lstFeature->item(0)->foreground().color(), QColor(176, 0, 0));

  // A name typed afterwards is marked as it is added; the implant's orders never are.
  TypeAndPress(tab()->txtFeatureAdd, "Void", Qt::Key_Return);
  TypeAndPress(tab()->txtFeatureAdd, "BUSH", Qt::Key_Return);
  TypeAndPress(tab()->txtFeatureAdd, "shrub", Qt::Key_Return);
  ASSERT_EQ(tab()->lstFeature->count(), 5);
  EXPECT_FALSE(marked(2));
  EXPECT_FALSE(marked(3));
  EXPECT_TRUE(marked(4));

  // A folder that is none keeps the library as it was.
  prompts->Messages.clear();
  prompts->Folders = {LibraryPath() + "/none"};
  tab()->cmdFeatureFolder->click();
  ASSERT_EQ(prompts->Messages.size(), 1u);
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Error);
  EXPECT_EQ(prompts->FolderStarts.back(), LibraryPath());
  EXPECT_TRUE(marked(4));
}

TEST_F(FeatureLibraryUi, TheNameBoxCompletesFromTheLibraryWithoutRegardToCase) {
  window->UseFeatureFolder(LibraryPath());
  QLineEdit* box = tab()->txtFeatureAdd;
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Backspace);
  QCompleter* completer = box->completer();
  ASSERT_NE(completer, nullptr);
  QTest::keyClicks(box, "T");
  EXPECT_EQ(completer->completionPrefix(), "T");
  EXPECT_EQ(completer->completionCount(), 2);
  QTest::keyClicks(box, "REE2");
  EXPECT_EQ(completer->completionCount(), 1);
  EXPECT_EQ(completer->currentCompletion(), "tree2");
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "TR");
  EXPECT_EQ(completer->completionCount(), 2);
}

TEST_F(FeatureLibraryUi, PickAddsTheChosenNamesAsOneUndoableStep) {
  window->UseFeatureFolder(LibraryPath());
  tab()->lstGroup->setCurrentRow(0);
  tab()->cmdFeaturePick->click();
  PickFeaturesDialog* pick = tab()->PickDialog();
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->ShownCount(), 4);

  // The list narrows key by key, by name or description.
  pick->txtPickFilter->setFocus();
  QTest::keyClicks(pick->txtPickFilter, "r");
  EXPECT_EQ(pick->ShownCount(), 3);  // tree1, tree2, rock1
  QTest::keyClicks(pick->txtPickFilter, "e");
  EXPECT_EQ(pick->ShownCount(), 2);
  QTest::keyClicks(pick->txtPickFilter, "e2");
  EXPECT_EQ(pick->ShownCount(), 1);
  QTest::keyClick(pick->txtPickFilter, Qt::Key_Backspace);
  QTest::keyClick(pick->txtPickFilter, Qt::Key_Backspace);
  QTest::keyClick(pick->txtPickFilter, Qt::Key_Backspace);
  QTest::keyClick(pick->txtPickFilter, Qt::Key_Backspace);
  QTest::keyClicks(pick->txtPickFilter, "PINE");
  EXPECT_EQ(pick->ShownCount(), 1);  // tree1's description
  pick->txtPickFilter->clear();

  // By world and category.
  pick->cmbPickWorld->setCurrentIndex(pick->cmbPickWorld->findText("desert"));
  EXPECT_EQ(pick->ShownCount(), 2);
  pick->cmbPickCategory->setCurrentIndex(pick->cmbPickCategory->findText("rocks"));
  EXPECT_EQ(pick->ShownCount(), 1);
  pick->cmbPickWorld->setCurrentIndex(0);
  pick->cmbPickCategory->setCurrentIndex(0);
  EXPECT_EQ(pick->ShownCount(), 4);

  EXPECT_FALSE(pick->cmdPickAdd->isEnabled());
  pick->grdPickFeatures->selectAll();
  EXPECT_EQ(pick->ChosenNames(), (std::vector<std::string>{"bush", "rock1", "tree1", "tree2"}));
  EXPECT_EQ(pick->cmdPickAdd->text(), "Add 4");
  const int steps = window->document().undoStack()->count();
  pick->cmdPickAdd->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tab()->PickDialog(), nullptr);

  // tree1 was there: three names in one step.
  const std::vector<std::string> before = {"tree1", "tre1"};
  const std::vector<std::string> after = {"tree1", "tre1", "bush", "rock1", "tree2"};
  EXPECT_EQ(FeatureNames(), after);
  EXPECT_EQ(window->document().undoStack()->count(), steps + 1);
  EXPECT_EQ(window->document().undoStack()->undoText(), "Add 3 feature names to group 'Forest'");
  ASSERT_EQ(tab()->lstFeature->count(), 5);
  window->mnuEditUndo->trigger();
  EXPECT_EQ(FeatureNames(), before);
  EXPECT_EQ(tab()->lstFeature->count(), 2);
  window->mnuEditRedo->trigger();
  EXPECT_EQ(FeatureNames(), after);

  // Picking only names the group has is no step.
  tab()->cmdFeaturePick->click();
  pick = tab()->PickDialog();
  ASSERT_NE(pick, nullptr);
  QTest::keyClicks(pick->txtPickFilter, "bush");
  pick->grdPickFeatures->selectAll();
  pick->cmdPickAdd->click();
  EXPECT_EQ(window->document().undoStack()->count(), steps + 1);
  EXPECT_EQ(FeatureNames(), after);

  // The dialog adds to the group it was opened for: a change of the groups closes it.
  tab()->cmdFeaturePick->click();
  ASSERT_NE(tab()->PickDialog(), nullptr);
  AddGroupNamed("Rocks");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(tab()->PickDialog(), nullptr);
}

TEST_F(FeatureLibraryUi, TheImplantAsksBeforeWritingNamesTheLibraryDoesNotKnow) {
  TypeAndPress(tab()->txtFeatureAdd, "mapbush", Qt::Key_Return);
  profile().PlacedFeatures = {{0, 0, 1, 1}, {0, 1, 2, 2}, {0, 1, 3, 3}, {0, 2, 0, 0}};
  window->RefreshMainWindow();
  const std::string map = folder.File("map.tnt");
  TntMap tnt = MakeMap(4, 4);
  AddName(tnt, "MapBush");  // known: the map being written holds it
  const std::vector<std::uint8_t> original = LayOut(tnt);
  WriteBytes(map, original);
  window->UseFeatureFolder(LibraryPath());
  prompts->Messages.clear();

  // No: nothing is written and the implant asks nothing.
  prompts->Files.push_back(ChosenFile{map, "map.tnt"});
  prompts->Answers = {MessageAnswer::No};
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_EQ(prompts->Messages.size(), 1u);
  const Message question = prompts->Messages[0];
  EXPECT_EQ(question.Text,
            "2 placed features carry names that neither the feature folder nor the map knows "
            "(such as 'tre1'). The game shows nothing where they stand. Implant them anyway?");
  EXPECT_EQ(question.Buttons, MessageButtons::YesNo);
  EXPECT_EQ(question.Title, "STMK");
  EXPECT_EQ(ReadBytes(map), original);

  // Yes: the implant's own three questions follow and the map is written.
  const std::string firstQuestion = "Do you want to try to optimize the map graphics further?";
  prompts->Messages.clear();
  prompts->Files.push_back(ChosenFile{map, "map.tnt"});
  prompts->Answers = {MessageAnswer::Yes, MessageAnswer::No, MessageAnswer::No, MessageAnswer::No};
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_GE(prompts->Messages.size(), 4u);
  EXPECT_EQ(prompts->Messages[0].Text, question.Text);
  EXPECT_EQ(prompts->Messages[1].Text, firstQuestion);
  EXPECT_NE(ReadBytes(map), original);

  // With every name known nothing is asked: the implant's first question comes first.
  profile().PlacedFeatures = {{0, 0, 1, 1}, {0, 2, 0, 0}};
  prompts->Messages.clear();
  prompts->Files.push_back(ChosenFile{map, "map.tnt"});
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_GE(prompts->Messages.size(), 3u);
  EXPECT_EQ(prompts->Messages[0].Text, firstQuestion);
}

}  // namespace
}  // namespace stmk::test
