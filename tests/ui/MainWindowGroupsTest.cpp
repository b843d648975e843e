// The group and feature lists of the main window: adding, inserting,
// renaming, moving and deleting with the keys, and the selections after.

#include "MainWindowFixture.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

using GroupListTest = MainWindowFixture;

// Enter adds a group after the selected one, or first when nothing is selected. It then selects
// the new group and leaves its name in the box. Once a group is selected, the feature controls are
// enabled.
TEST_F(GroupListTest, EnterInsertsAfterTheSelectedGroupAndSelectsIt) {
  // No selection: the new group goes first.
  AddGroupNamed("Pines");
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Pines"}));
  EXPECT_EQ(window->SelectedGroup(), 0);
  EXPECT_EQ(window->tabFeatures->txtGroupAdd->text(), "Pines");
  EXPECT_TRUE(window->tabFeatures->lstFeature->isEnabled());
  EXPECT_TRUE(window->tabFeatures->cmbDensityType->isEnabled());

  // Each added group becomes the selection, so each following add goes after it.
  AddGroupNamed("Rocks");   // appended after Pines
  AddGroupNamed("Bushes");  // appended after Rocks
  ClickRow(window->tabFeatures->lstGroup, 0);
  // With row 0 selected, Oaks goes in at index 1: Pines, Oaks, Rocks, Bushes, and the selection
  // becomes 1.
  AddGroupNamed("Oaks");  // inserted after Pines
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Pines", "Oaks", "Rocks", "Bushes"}));
  EXPECT_EQ(window->SelectedGroup(), 1);
  EXPECT_EQ(Lines(window->tabFeatures->lstGroup),
            (std::vector<std::string>{"Pines", "Oaks", "Rocks", "Bushes"}));
  // Every group has a restriction entry towards every group.
  for (const Group& g : profile().Groups) {
    // With four groups, each group holds four group-restriction entries, so adding a group grows
    // every group's list.
    EXPECT_EQ(g.RestGroup.size(), 4U);
  }

  // A blank name adds nothing and keeps the selection.
  TypeAndPress(window->tabFeatures->txtGroupAdd, "   ", Qt::Key_Enter);
  // The keypad Enter key behaves like Return, and a name of only spaces counts as blank.
  EXPECT_EQ(profile().GroupCount(), 4);
  EXPECT_EQ(window->SelectedGroup(), 1);
}

// The group dialog's selection is kept when a group is appended after it, since no row index
// moves. It is cleared when a group is inserted before it and the rows shift.
TEST_F(GroupListTest, AnInsertionClearsTheGroupDialogSelectionAnAppendKeepsIt) {
  AddGroupNamed("A");
  AddGroupNamed("B");
  auto* dialogList = window->frmRestGroup->findChild<QListWidget*>("lstGroup");
  ASSERT_NE(dialogList, nullptr);
  // Selects row 1 (B) in the group dialog's own list, not in the main window's.
  window->frmRestGroup->lstGroup_Refresh(1);
  ASSERT_EQ(window->frmRestGroup->CurrentSelection(), 1);

  AddGroupNamed("C");  // B was selected and last: appended
  EXPECT_EQ(window->frmRestGroup->CurrentSelection(), 1);

  ClickRow(window->tabFeatures->lstGroup, 0);
  AddGroupNamed("D");  // inserted in the middle
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A", "D", "B", "C"}));
  // D goes in at index 1 and pushes B to row 2, so the dialog clears its selection instead of
  // leaving row 1 on D.
  EXPECT_EQ(window->frmRestGroup->CurrentSelection(), -1);
}

// Insert renames the selected group in place and keeps it selected. With nothing selected, or with
// a blank name, nothing changes.
TEST_F(GroupListTest, InsertRenamesTheSelectedGroupOnly) {
  // Nothing selected: Insert does nothing.
  TypeAndPress(window->tabFeatures->txtGroupAdd, "Ghost", Qt::Key_Insert);
  EXPECT_EQ(profile().GroupCount(), 0);

  AddGroupNamed("Pines");
  AddGroupNamed("Rocks");
  ClickRow(window->tabFeatures->lstGroup, 0);
  TypeAndPress(window->tabFeatures->txtGroupAdd, "Firs", Qt::Key_Insert);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Firs", "Rocks"}));
  EXPECT_EQ(window->SelectedGroup(), 0);
  EXPECT_EQ(window->tabFeatures->lstGroup->item(0)->text(), "Firs");

  TypeAndPress(window->tabFeatures->txtGroupAdd, "  ", Qt::Key_Insert);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Firs", "Rocks"}));
}

// Minus, or Shift with Underscore, moves the selected group up one row; Equal, or Shift with Plus,
// moves it down one row. The selection follows the group, and a move past either end changes
// nothing.
TEST_F(GroupListTest, MinusAndEqualsMoveTheGroupWithOrWithoutShift) {
  for (const char* name : {"A", "B", "C"}) AddGroupNamed(name);
  ClickRow(window->tabFeatures->lstGroup, 0);

  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Minus);  // already first
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(window->SelectedGroup(), 0);

  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Equal);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(window->SelectedGroup(), 1);

  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Plus, Qt::ShiftModifier);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(window->SelectedGroup(), 2);

  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Equal);  // already last
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(window->SelectedGroup(), 2);

  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Underscore, Qt::ShiftModifier);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(window->SelectedGroup(), 1);
  // After a move the name box shows the moved group, and the focus stays in the list.
  EXPECT_EQ(window->tabFeatures->txtGroupAdd->text(), "A");
  EXPECT_TRUE(window->tabFeatures->lstGroup->hasFocus());
}

// Delete removes the selected group and selects the one before it. Every group's group-restriction
// list shrinks to match.
TEST_F(GroupListTest, DeleteSelectsThePreviousGroupAndTheLastDeleteClearsTheControls) {
  for (const char* name : {"A", "B", "C"}) AddGroupNamed(name);
  ClickRow(window->tabFeatures->lstGroup, 2);
  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Delete);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(window->SelectedGroup(), 1);
  for (const Group& g : profile().Groups) EXPECT_EQ(g.RestGroup.size(), 2U);

  // The first Delete removes B and selects A; the second removes A, the first row, so nothing is
  // left selected.
  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Delete);
  QTest::keyClick(window->tabFeatures->lstGroup,
                  Qt::Key_Delete);  // A, the first: nothing selected after
  EXPECT_EQ(profile().GroupCount(), 0);
  EXPECT_EQ(window->SelectedGroup(), -1);
  EXPECT_EQ(window->tabFeatures->txtGroupAdd->text(), "");
  EXPECT_TRUE(window->tabFeatures->txtGroupAdd->isEnabled());
  // With no group left, the feature, density and edge controls are disabled, but the group name
  // box stays enabled so a group can be added.
  for (QWidget* w : std::initializer_list<QWidget*>{
           window->tabFeatures->lstFeature, window->tabFeatures->txtFeatureAdd,
           window->tabFeatures->cmbDensityType, window->tabFeatures->txtDensity,
           window->tabFeatures->chkRestEdgeUseDistMin, window->tabFeatures->txtRestEdgeDistMin,
           window->tabFeatures->txtRestEdgeDistMinFadeInset,
           window->tabFeatures->cmbRestEdgeDistMinFadeGrad}) {
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  // A Delete with no groups and no selection must not change the count.
  QTest::keyClick(window->tabFeatures->lstGroup,
                  Qt::Key_Delete);  // nothing selected: nothing happens
  EXPECT_EQ(profile().GroupCount(), 0);
}

// The feature list follows the same key rules as the group list: Return appends and selects, Equal
// moves down, Insert renames, Delete selects the previous entry. Each list belongs to one group.
TEST_F(GroupListTest, FeatureNamesAreAddedRenamedMovedAndDeleted) {
  AddGroupNamed("Trees");
  for (const char* name : {"Tree1", "Tree2", "Tree3"}) {
    TypeAndPress(window->tabFeatures->txtFeatureAdd, name, Qt::Key_Return);
  }
  const auto features = [this] { return profile().Groups[0].Features; };
  EXPECT_EQ(features(), (std::vector<std::string>{"Tree1", "Tree2", "Tree3"}));
  EXPECT_EQ(window->SelectedFeature(), 2);
  EXPECT_EQ(window->tabFeatures->txtFeatureAdd->text(), "Tree3");

  ClickRow(window->tabFeatures->lstFeature, 0);
  EXPECT_EQ(window->tabFeatures->txtFeatureAdd->text(), "Tree1");
  QTest::keyClick(window->tabFeatures->lstFeature, Qt::Key_Equal);
  EXPECT_EQ(features(), (std::vector<std::string>{"Tree2", "Tree1", "Tree3"}));
  EXPECT_EQ(window->SelectedFeature(), 1);

  TypeAndPress(window->tabFeatures->txtFeatureAdd, "Birch", Qt::Key_Insert);
  EXPECT_EQ(features(), (std::vector<std::string>{"Tree2", "Birch", "Tree3"}));
  EXPECT_EQ(window->SelectedFeature(), 1);

  // The focus goes back to the list first, because TypeAndPress left it in the name box and Delete
  // must reach the list.
  window->tabFeatures->lstFeature->setFocus();
  QTest::keyClick(window->tabFeatures->lstFeature, Qt::Key_Delete);
  EXPECT_EQ(features(), (std::vector<std::string>{"Tree2", "Tree3"}));
  EXPECT_EQ(window->SelectedFeature(), 0);
  EXPECT_EQ(window->tabFeatures->txtFeatureAdd->text(), "Tree2");
  EXPECT_TRUE(window->tabFeatures->lstFeature->hasFocus());

  // Switching groups shows each group's own names.
  AddGroupNamed("Rocks");
  // The new group Rocks starts with no features; clicking back on row 0 reloads Trees' names.
  EXPECT_EQ(window->tabFeatures->lstFeature->count(), 0);
  ClickRow(window->tabFeatures->lstGroup, 0);
  EXPECT_EQ(Lines(window->tabFeatures->lstFeature), (std::vector<std::string>{"Tree2", "Tree3"}));
}

// The document holds the selection of every list beside the group list: a
// click sets it, the editing lock and a deleted entry clear it.
TEST_F(GroupListTest, TheDocumentHoldsEveryListsSelectedEntry) {
  AddGroupNamed("Pines");
  AddGroupNamed("Rocks");
  TypeAndPress(window->tabFeatures->txtFeatureAdd, "pine1", Qt::Key_Return);
  TypeAndPress(window->tabFeatures->txtFeatureAdd, "pine2", Qt::Key_Return);
  // Gives every list beside the group list at least one entry: two features, one height range, one
  // slope range and two locations. Two groups fill the group dialog's list.
  ProfileDocument& document = window->document();
  document.CreateRange(RangeList::Height);
  document.CreateRange(RangeList::Slope);
  document.CreateLocation();
  document.CreateLocation();
  ClickRow(window->tabFeatures->lstGroup, 1);

  struct Case {
    const char* list;
    QWidget* dialog;
    EntryList entry;
    int row;
  };
  // Each case names a list, the window or dialog that owns it, its EntryList in the document and
  // the row to click; the feature list is taken from the features tab rather than looked up by
  // name.
  const std::vector<Case> cases = {
      {"lstFeature", window.get(), EntryList::Features, 0},
      {"lstHeight", window->frmRestHeight, EntryList::HeightRanges, 0},
      {"lstSlope", window->frmRestSlope, EntryList::SlopeRanges, 0},
      {"lstGroup", window->frmRestGroup, EntryList::PairedGroups, 0},
      {"lstLocation", window->frmRestLocation, EntryList::Locations, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    auto* list = c.dialog->findChild<QListWidget*>(c.list);
    if (c.entry == EntryList::Features) list = window->tabFeatures->lstFeature;
    ASSERT_NE(list, nullptr);
    // The dialog is shown before the click so that the click reaches its list.
    c.dialog->show();
    ClickRow(list, c.row);
    EXPECT_EQ(document.SelectedEntry(c.entry), c.row);
  }
  // After location 1, the selected row, is deleted, the document's selection for locations is
  // expected to be 0.
  document.DeleteLocation(1);
  EXPECT_EQ(document.SelectedEntry(EntryList::Locations), 0);
  // Locking editing clears the selection of every list to -1; the lock is lifted again before the
  // test ends.
  document.SetEditingLocked(true);
  for (const Case& c : cases) {
    EXPECT_EQ(document.SelectedEntry(c.entry), -1) << c.list;
  }
  document.SetEditingLocked(false);
}

}  // namespace
}  // namespace stmk::test
