/*
 * Tests the group restriction dialog on a profile with three groups. The main window's group comes
 * from the document, and the dialog's own list picks the other member of the pair. The frame edits
 * one restriction, which is stored twice: as row b of group a and as row a of group b. MainSelects
 * repeats the main window's calls in order: select in the document, refresh the frame, then
 * rebuild the list around the dialog's own current row. The tests cover list marks, both copies
 * written, the self pair, no main selection, read-only moves and the editing lock.
 */
#include "FrmRestFixture.h"
#include "ui/FrmRestGroup.h"

namespace stmk::test {
namespace {

struct GroupDialogTest : DialogFixture {
  GroupDialogTest() {
    AddGroups({"Trees", "Rocks", "Bushes"});
    lst = Child<QListWidget>(&dialog, "lstGroup");
  }
  FrameState Rest() { return ReadFrame(&dialog, RestrictionNames("RestGroup")); }
  QLineEdit* Box(const char* name) { return Child<QLineEdit>(&dialog, name); }
  /// The main window selects group m; the dialog follows the document.
  void MainSelects(int m) {
    document.SelectGroup(m);
    dialog.RestGroup_Refresh();
    // Passing the dialog's own row means a row clicked before the main window changes stays
    // selected.
    dialog.lstGroup_Refresh(dialog.CurrentSelection());
  }

  FrmRestGroup dialog{document, nullptr};
  QListWidget* lst = nullptr;
};

TEST_F(GroupDialogTest, MarksShowEachGroupsPlaceAgainstTheMainWindowsSelection) {
  EXPECT_EQ(dialog.PairGroupHigh, -1);
  EXPECT_EQ(dialog.PairGroupLow, -1);
  dialog.lstGroup_Refresh(-1);
  EXPECT_EQ(Lines(lst), (std::vector<std::string>{"« Trees", "« Rocks", "« Bushes"}));

  ClickRow(lst, 2);
  MainSelects(1);
  // With Rocks (1) selected in the main window, the row above gets », Rocks itself gets § and the
  // row below gets «. Without a main selection every row shows «. PairGroupHigh and PairGroupLow
  // are the larger and smaller index of the pair, here 2 and 1.
  EXPECT_EQ(Lines(lst), (std::vector<std::string>{"» Trees", "§ Rocks", "« Bushes"}));
  EXPECT_EQ(dialog.CurrentSelection(), 2) << "the dialog's selection stays";
  EXPECT_EQ(dialog.PairGroupHigh, 2);
  EXPECT_EQ(dialog.PairGroupLow, 1);
}

TEST_F(GroupDialogTest, AnEditIsWrittenIntoBothCopiesOfThePairsRestriction) {
  MainSelects(2);
  ClickRow(lst, 0);
  ASSERT_EQ(dialog.PairGroupHigh, 2);
  ASSERT_EQ(dialog.PairGroupLow, 0);

  QLineEdit* min = Box("txtRestGroupDistMin");
  min->selectAll();
  QTest::keyClicks(min, "64");
  Paste(Box("txtRestGroupDistMax"), "999999");
  Paste(Box("txtRestGroupDistMinFadeInset"), "6.5");
  Child<QCheckBox>(&dialog, "chkRestGroupUseDistMax")->click();
  ChooseEntry(Child<QComboBox>(&dialog, "cmbRestGroupDistMaxFadeGrad"), 1);

  // Fields follow the frame order. UseDistMin stays 1 from the default. The max box clamps 999999
  // to 185364, and the inset 6.5 is stored half to even as 6.
  const DistanceRestriction pair{1, 64, 6, 0, 1, 185364, 0, 1};
  EXPECT_EQ(profile.Groups[2].RestGroup[0], pair);
  EXPECT_EQ(profile.Groups[0].RestGroup[2], pair);
  EXPECT_EQ(Box("txtRestGroupDistMinFadeInset")->text(), "6.5");
  EXPECT_EQ(profile.Groups[1].RestGroup,
            std::vector<DistanceRestriction>(3, DefaultGroupRestriction()));
  EXPECT_EQ(profile.Groups[2].RestGroup[2], DefaultGroupRestriction());

  // The other way round shows the same restriction.
  MainSelects(0);
  ClickRow(lst, 2);
  EXPECT_EQ(Box("txtRestGroupDistMin")->text(), "64");
  // Back on the same pair, the box shows the stored 6, not the 6.5 typed earlier.
  EXPECT_EQ(Box("txtRestGroupDistMinFadeInset")->text(), "6");
  EXPECT_EQ(Box("txtRestGroupDistMax")->text(), "185364");
  EXPECT_EQ(profile.Groups[2].RestGroup[0], pair);
  EXPECT_EQ(profile.Groups[0].RestGroup[2], pair);
}

TEST_F(GroupDialogTest, AGroupPairedWithItselfHasOnlyAMinimumDistance) {
  MainSelects(1);
  ClickRow(lst, 2);
  EXPECT_EQ(Rest().Enabled, std::vector<bool>(8, true));

  ClickRow(lst, 1);
  const FrameState state = Rest();
  // A self pair enables only the four minimum controls; the maximum half shows as cleared.
  EXPECT_EQ(state.Enabled, (std::vector<bool>{true, true, true, true, false, false, false, false}));
  EXPECT_EQ(state.Shown, (std::vector<std::string>{"1", "16", "0", "0", "0", "", "", "-1"}));

  Paste(Box("txtRestGroupDistMin"), "40");
  DistanceRestriction spacing = DefaultGroupRestriction();
  spacing.DistMin = 40;
  EXPECT_EQ(profile.Groups[1].RestGroup[1], spacing) << "clearing the maximum stored nothing";
  EXPECT_EQ(profile.Groups[1].RestGroup[2], DefaultGroupRestriction());
}

TEST_F(GroupDialogTest, WithoutAMainSelectionTheFrameIsOffWhateverTheDialogSelects) {
  dialog.lstGroup_Refresh(-1);
  for (int row : {0, 2}) {
    ClickRow(lst, row);
    EXPECT_EQ(Rest(), ClearedFrame()) << row;
  }
  MainSelects(1);
  dialog.lstGroup_Refresh(-1);
  EXPECT_EQ(Rest(), ClearedFrame());
  EXPECT_EQ(dialog.PairGroupLow, -1);
}

TEST_F(GroupDialogTest, MovingBetweenPairsChangesNoStoredRestriction) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      const int lo = std::min(a, b);
      const int hi = std::max(a, b);
      // Each value depends only on the smaller and larger index, so [a][b] and [b][a] hold the
      // same restriction, as the dialog keeps them.
      DistanceRestriction r{
          static_cast<std::uint8_t>(lo % 2), 10 * hi + lo, hi, 2, 1, 300 + lo, lo, 1};
      profile.Groups[static_cast<std::size_t>(a)].RestGroup[static_cast<std::size_t>(b)] = r;
    }
  }
  const std::vector<Group> before = profile.Groups;
  for (int m : {0, 2, 1}) {
    MainSelects(m);
    for (int l : {2, 0, 1, 2}) ClickRow(lst, l);
  }
  EXPECT_EQ(profile.Groups, before);
}

TEST_F(GroupDialogTest, EditingLockLeavesNothingEditable) {
  MainSelects(0);
  ClickRow(lst, 1);
  dialog.SetEditingEnabled(false);
  EXPECT_FALSE(lst->isEnabled());
  // The lock drops the dialog's selection, and unlocking does not restore it.
  EXPECT_EQ(dialog.CurrentSelection(), -1);
  EXPECT_EQ(Rest(), ClearedFrame());
  dialog.SetEditingEnabled(true);
  EXPECT_TRUE(lst->isEnabled());
  EXPECT_EQ(dialog.CurrentSelection(), -1);
}

}  // namespace
}  // namespace stmk::test
