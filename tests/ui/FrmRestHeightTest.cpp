// The range dialogs: the height dialog in full, the slope dialog where it
// differs (its records, arrays and names).

#include <QCloseEvent>

#include "FrmRestFixture.h"
#include "ui/FrmRestRange.h"

namespace stmk::test {
namespace {

// An unused minimum shows as '<' and an unused maximum as '>'. A bound in use shows its value and
// inset, with l, w or c for gradient 0, 1 or 2 and no letter for any other gradient. First case:
// min 10, inset 5, gradient 0 gives "10(5l"; max 200, inset 3, gradient 1 gives "3w)200".
TEST(RangeLineTest, BuildsTheLineOfEachBoundInUseOrOpen) {
  struct Case {
    BoundFields Fields;
    const char* Line;
  };
  const Case cases[] = {
      {{1, 10, 5, 0, 1, 200, 3, 1}, "10(5l - 3w)200"}, {{0, 0, 0, 0, 0, 255, 0, 0}, "< - >"},
      {{1, 40, 0, 2, 0, 255, 0, 0}, "40(0c - >"},      {{0, 0, 0, 0, 1, 90, 12, 2}, "< - 12c)90"},
      {{1, 7, 1, 9, 1, 8, 2, 200}, "7(1 - 2)8"},  // gradients from a damaged file
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeLine(c.Fields).toStdString(), c.Line);
  }
}

// The fixture starts with no groups; tests add them only when they need the restriction frame.
struct HeightDialogTest : DialogFixture {
  HeightDialogTest() {
    lst = Child<QListWidget>(&dialog, "lstHeight");
    cmdNew = Child<QPushButton>(&dialog, "cmdHeightNew");
  }
  QLineEdit* Box(const char* name) { return Child<QLineEdit>(&dialog, name); }
  FrameState Edit() { return ReadFrame(&dialog, RangeNames("Height")); }
  FrameState Rest() { return ReadFrame(&dialog, RestrictionNames("RestHeight")); }
  // The key goes to the list widget, as a user's key does once the list has focus.
  void PressDelete(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(lst, Qt::Key_Delete, modifiers);
  }
  void CreateRanges(int n) {
    for (int i = 0; i < n; ++i) cmdNew->click();
  }

  FrmRestRange dialog{document, HeightRangeKind(), nullptr};
  QListWidget* lst = nullptr;
  QPushButton* cmdNew = nullptr;
};

TEST_F(HeightDialogTest, CreateNewAddsAnOpenRangeAndDefaultEntriesForEveryGroup) {
  AddGroups({"Trees", "Rocks"});
  document.SelectGroup(1);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // The focus check at the end of the test holds only for a window that is shown and active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  cmdNew->click();

  ASSERT_EQ(profile.HeightRangeCount(), 1);
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"< - >"});
  EXPECT_EQ(Selected(lst), 0);
  EXPECT_EQ(Edit(),
            (FrameState{std::vector<bool>(8, true), {"0", "0", "0", "0", "0", "255", "0", "0"}}));
  EXPECT_EQ(Rest(),
            (FrameState{std::vector<bool>(8, true), {"0", "16", "0", "0", "0", "0", "0", "0"}}));
  for (const Group& g : profile.Groups) {
    ASSERT_EQ(g.RestHeight.size(), 1U);
    EXPECT_EQ(g.RestHeight[0], DefaultRangeRestriction());
  }
  EXPECT_EQ(profile.HeightRanges[0], (HeightRange{0, 0, 0, 0, 0, 255, 0, 0}));
  EXPECT_TRUE(lst->hasFocus()) << "Delete must work right after Create New";
}

TEST_F(HeightDialogTest, CreateNewWithoutGroupsTouchesNoGroupAndKeepsTheRestrictionFrameOff) {
  // Without groups there is no main selection, so only the edit frame turns on.
  cmdNew->click();
  EXPECT_EQ(profile.HeightRangeCount(), 1);
  EXPECT_TRUE(Edit().Enabled[0]);
  EXPECT_EQ(Rest(), ClearedFrame());
}

TEST_F(HeightDialogTest, RangeBoxesAreBoundedToAByteAndRoundedHalfToEven) {
  CreateRanges(1);
  struct Case {
    const char* Box;
    const char* Typed;
    const char* Shown;
    std::uint8_t HeightRange::*Field;
    int Stored;
  };
  // Out-of-range input is clamped to 0..255: 300 gives 255, -3 gives 0, and text that is not a
  // number gives 0. Halves round to the even neighbour, so 7.5 gives 8 and 6.5 gives 6. The box is
  // rewritten to show the stored value.
  const Case cases[] = {
      {"txtHeightMin", "300", "255", &HeightRange::HeightMin, 255},
      {"txtHeightMin", "abc", "0", &HeightRange::HeightMin, 0},
      {"txtHeightMax", "7.5", "8", &HeightRange::HeightMax, 8},
      {"txtHeightMax", "6.5", "6", &HeightRange::HeightMax, 6},
      {"txtHeightMinFadeInset", "-3", "0", &HeightRange::HeightMinFadeInset, 0},
      {"txtHeightMaxFadeInset", "12", "12", &HeightRange::HeightMaxFadeInset, 12},
  };
  for (const Case& c : cases) {
    Paste(Box(c.Box), QString::fromLatin1(c.Typed));
    EXPECT_EQ(Box(c.Box)->text().toStdString(), c.Shown) << c.Box << " " << c.Typed;
    EXPECT_EQ(profile.HeightRanges[0].*c.Field, c.Stored) << c.Box << " " << c.Typed;
  }
}

TEST_F(HeightDialogTest, TypedKeysStoreEveryKeystrokeAndShowTheLineAtOnce) {
  CreateRanges(1);
  Child<QCheckBox>(&dialog, "chkUseHeightMin")->click();
  QLineEdit* min = Box("txtHeightMin");
  min->selectAll();
  // The digits arrive one key at a time and each is stored as it comes; only the final 120 is
  // checked.
  QTest::keyClicks(min, "120");
  ChooseEntry(Child<QComboBox>(&dialog, "cmbHeightMinFadeGrad"), 2);
  Paste(Box("txtHeightMinFadeInset"), "9");
  EXPECT_EQ(profile.HeightRanges[0].HeightMin, 120);
  // Bound in use, value 120, inset 9 and gradient 2 give "120(9c - >".
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"120(9c - >"});
  EXPECT_EQ(min->text(), "120");

  // Leaving a bound out keeps its values editable and unchanged.
  Child<QCheckBox>(&dialog, "chkUseHeightMin")->click();
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"< - >"});
  EXPECT_EQ(Edit().Enabled, std::vector<bool>(8, true));
  // Unchecking keeps all eight controls enabled and leaves the stored minimum values as they were.
  EXPECT_EQ((HeightRange{0, 120, 9, 2, 0, 255, 0, 0}), profile.HeightRanges[0]);

  // A minimum above the maximum is taken as typed.
  Paste(Box("txtHeightMax"), "50");
  EXPECT_EQ(profile.HeightRanges[0].HeightMax, 50);
  EXPECT_EQ(profile.HeightRanges[0].HeightMin, 120);
}

TEST_F(HeightDialogTest, RestrictionBoxesTakeMinusOneTo185364AndKeepTheTypedFraction) {
  AddGroups({"Trees", "Rocks"});
  document.SelectGroup(1);
  CreateRanges(1);
  struct Case {
    const char* Box;
    const char* Typed;
    const char* Shown;
    std::int32_t DistanceRestriction::*Field;
    std::int32_t Stored;
  };
  // Unlike the range boxes, these boxes keep in-range text as typed, fraction included, while the
  // stored value is rounded half to even. So 6.5 stays on screen and 6 is stored, and 7.5 stores
  // 8. A lone minus is kept as typed and stores 0. Out-of-range input is rewritten to the nearer
  // bound, -1 or 185364.
  const Case cases[] = {
      {"txtRestHeightDistMin", "6.5", "6.5", &DistanceRestriction::DistMin, 6},
      {"txtRestHeightDistMin", "-", "-", &DistanceRestriction::DistMin, 0},
      {"txtRestHeightDistMin", "-1", "-1", &DistanceRestriction::DistMin, -1},
      {"txtRestHeightDistMax", "-5", "-1", &DistanceRestriction::DistMax, -1},
      {"txtRestHeightDistMax", "999999", "185364", &DistanceRestriction::DistMax, 185364},
      {"txtRestHeightDistMinFadeInset", "-7", "-1", &DistanceRestriction::DistMinFadeInset, -1},
      {"txtRestHeightDistMaxFadeInset", "7.5", "7.5", &DistanceRestriction::DistMaxFadeInset, 8},
  };
  for (const Case& c : cases) {
    Paste(Box(c.Box), QString::fromLatin1(c.Typed));
    EXPECT_EQ(Box(c.Box)->text().toStdString(), c.Shown) << c.Box << " " << c.Typed;
    EXPECT_EQ(profile.Groups[1].RestHeight[0].*c.Field, c.Stored) << c.Box << " " << c.Typed;
  }
  Child<QCheckBox>(&dialog, "chkRestHeightUseDistMax")->click();
  ChooseEntry(Child<QComboBox>(&dialog, "cmbRestHeightDistMinFadeGrad"), 1);
  EXPECT_EQ(profile.Groups[1].RestHeight[0].UseDistMax, 1);
  EXPECT_EQ(profile.Groups[1].RestHeight[0].DistMinFadeGrad, 1);
  EXPECT_EQ(profile.Groups[0].RestHeight[0], DefaultRangeRestriction()) << "other group untouched";
}

TEST_F(HeightDialogTest, DeleteRemovesTheRangeAndItsEntryInEveryGroup) {
  AddGroups({"Trees", "Rocks"});
  CreateRanges(3);
  // Entries are marked 100, 101, 102 and range 2 gets HeightMin 77, so the shift after deleting
  // range 0 shows.
  for (Group& g : profile.Groups) {
    for (int i = 0; i < 3; ++i) g.RestHeight[static_cast<std::size_t>(i)].DistMax = 100 + i;
  }
  profile.HeightRanges[2].HeightMin = 77;

  ClickRow(lst, 0);
  PressDelete();
  EXPECT_EQ(profile.HeightRangeCount(), 2);
  EXPECT_EQ(Selected(lst), -1) << "deleting the first range selects nothing";
  EXPECT_EQ(Edit(), ClearedFrame());
  EXPECT_EQ(profile.HeightRanges[1].HeightMin, 77);
  for (const Group& g : profile.Groups) {
    ASSERT_EQ(g.RestHeight.size(), 2U);
    EXPECT_EQ(g.RestHeight[0].DistMax, 101);
    EXPECT_EQ(g.RestHeight[1].DistMax, 102);
  }

  // Delete with nothing selected does nothing.
  PressDelete();
  EXPECT_EQ(profile.HeightRangeCount(), 2);

  // Shift or Ctrl held deletes all the same; the range before is selected.
  ClickRow(lst, 1);
  // With two ranges and row 1 selected, deletion leaves one range and selects row 0, which turns
  // its edit frame on.
  PressDelete(Qt::ShiftModifier);
  EXPECT_EQ(profile.HeightRangeCount(), 1);
  EXPECT_EQ(Selected(lst), 0);
  EXPECT_TRUE(Edit().Enabled[1]);

  ClickRow(lst, 0);
  PressDelete(Qt::ControlModifier);
  EXPECT_EQ(profile.HeightRangeCount(), 0);
  EXPECT_EQ(lst->count(), 0);
  for (const Group& g : profile.Groups) EXPECT_TRUE(g.RestHeight.empty());
}

TEST_F(HeightDialogTest, FramesFollowTheRangeAndTheMainWindowsGroup) {
  AddGroups({"Trees"});
  CreateRanges(1);
  // Rebuilding the list with no selected row clears both frames.
  dialog.List_Refresh(-1);
  EXPECT_EQ(Edit(), ClearedFrame());
  EXPECT_EQ(Rest(), ClearedFrame());

  // A range but no group: only the edit frame.
  ClickRow(lst, 0);
  EXPECT_EQ(Edit().Enabled, std::vector<bool>(8, true));
  EXPECT_EQ(Rest(), ClearedFrame());

  // The main window selects a group and calls the refresh, shown or hidden.
  profile.Groups[0].RestHeight[0].DistMin = 48;
  document.SelectGroup(0);
  // Selecting in the document alone does not update the frame; the test calls Rest_Refresh, as the
  // main window does.
  dialog.Rest_Refresh();
  EXPECT_EQ(Rest().Enabled, std::vector<bool>(8, true));
  EXPECT_EQ(Box("txtRestHeightDistMin")->text(), "48");

  // A group but no range.
  dialog.List_Refresh(-1);
  EXPECT_EQ(Edit(), ClearedFrame());
  EXPECT_EQ(Rest(), ClearedFrame());
}

TEST_F(HeightDialogTest, MovingTheSelectionCarriesNoValueOverToAnotherRecord) {
  AddGroups({"Trees", "Rocks"});
  CreateRanges(2);
  profile.HeightRanges[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  profile.HeightRanges[1] = {0, 30, 2, 2, 0, 90, 4, 0};
  profile.Groups[0].RestHeight = {{1, 64, 8, 2, 1, 500, 9, 1}, {0, -1, 0, 0, 0, 7, 0, 0}};
  profile.Groups[1].RestHeight = {{0, 3, 0, 1, 1, 40, 2, 2}, {1, 185364, -1, 2, 0, 0, 0, 1}};
  // The whole profile is copied so the end of the test can show that switching records wrote
  // nothing.
  const Profile before = profile;
  document.SelectGroup(0);
  dialog.List_Refresh(0);

  ClickRow(lst, 1);
  EXPECT_EQ(Box("txtHeightMin")->text(), "30");
  // Group 0's entry for range 1 holds DistMin -1; group 1's entry for the same range holds 185364.
  EXPECT_EQ(Box("txtRestHeightDistMin")->text(), "-1");
  document.SelectGroup(1);
  dialog.Rest_Refresh();
  EXPECT_EQ(Box("txtRestHeightDistMin")->text(), "185364");
  ClickRow(lst, 0);
  document.SelectGroup(0);
  dialog.Rest_Refresh();
  dialog.List_Refresh(1);

  EXPECT_EQ(profile.HeightRanges, before.HeightRanges);
  EXPECT_EQ(profile.Groups, before.Groups);
  EXPECT_EQ(Lines(lst), (std::vector<std::string>{"10(5l - 3w)200", "< - >"}));
}

TEST_F(HeightDialogTest, AGradientOutsideTheListShowsNoEntryAndIsKept) {
  CreateRanges(2);
  profile.HeightRanges[1].HeightMinFadeGrad = 9;  // only a damaged file brings this
  dialog.List_Refresh(0);
  ClickRow(lst, 1);
  // A gradient with no matching entry leaves the combo on no entry, but the combo stays enabled so
  // a valid entry can be picked.
  EXPECT_EQ(Child<QComboBox>(&dialog, "cmbHeightMinFadeGrad")->currentIndex(), -1);
  EXPECT_TRUE(Child<QComboBox>(&dialog, "cmbHeightMinFadeGrad")->isEnabled());
  Paste(Box("txtHeightMin"), "4");
  // Editing another control of the same range does not write the combo's -1 over the stored 9.
  EXPECT_EQ(profile.HeightRanges[1].HeightMinFadeGrad, 9);
  ChooseEntry(Child<QComboBox>(&dialog, "cmbHeightMinFadeGrad"), 1);
  EXPECT_EQ(profile.HeightRanges[1].HeightMinFadeGrad, 1);
}

TEST_F(HeightDialogTest, EnterInANumberBoxDoesNotPressCreateNew) {
  CreateRanges(1);
  // Return and Enter typed in a box must not reach Create New, which would add a second range.
  QTest::keyClick(Box("txtHeightMin"), Qt::Key_Return);
  QTest::keyClick(Box("txtHeightMin"), Qt::Key_Enter);
  EXPECT_EQ(profile.HeightRangeCount(), 1);
}

TEST_F(HeightDialogTest, CloseBoxHidesTheDialogAndKeepsItsState) {
  CreateRanges(2);
  dialog.show();
  ClickRow(lst, 1);
  // The close event comes back unaccepted: the dialog hides instead of closing, and its list
  // selection stays.
  QCloseEvent close;
  QApplication::sendEvent(&dialog, &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Selected(lst), 1);
  EXPECT_EQ(dialog.objectName(), "frmRestHeight");
  EXPECT_EQ(dialog.windowTitle(), "Height Restriction");
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
}

TEST_F(HeightDialogTest, EditingLockLeavesNothingEditableAndReselectsNothing) {
  AddGroups({"Trees"});
  CreateRanges(2);
  document.SelectGroup(0);
  ClickRow(lst, 1);

  dialog.SetEditingEnabled(false);
  EXPECT_FALSE(lst->isEnabled());
  EXPECT_FALSE(cmdNew->isEnabled());
  EXPECT_EQ(Selected(lst), -1);
  EXPECT_EQ(Edit(), ClearedFrame());
  EXPECT_EQ(Rest(), ClearedFrame());
  // The disabled button and list ignore the click and the key, so the count stays 2.
  cmdNew->click();
  PressDelete();
  EXPECT_EQ(profile.HeightRangeCount(), 2);

  dialog.SetEditingEnabled(true);
  EXPECT_TRUE(lst->isEnabled());
  EXPECT_TRUE(cmdNew->isEnabled());
  EXPECT_EQ(Selected(lst), -1);
}

struct SlopeDialogTest : DialogFixture {
  // The same dialog class, built with the slope kind, uses the Slope control names, the slope
  // ranges and each group's RestSlope entries.
  FrmRestRange dialog{document, SlopeRangeKind(), nullptr};
};

TEST_F(SlopeDialogTest, EditsSlopeRangesAndTheGroupsSlopeEntries) {
  AddGroups({"Trees"});
  document.SelectGroup(0);
  Child<QPushButton>(&dialog, "cmdSlopeNew")->click();
  ASSERT_EQ(profile.SlopeRangeCount(), 1);
  EXPECT_EQ(profile.HeightRangeCount(), 0);
  EXPECT_EQ(profile.SlopeRanges[0].SlopeMax, 255);

  Child<QCheckBox>(&dialog, "chkUseSlopeMax")->click();
  Paste(Child<QLineEdit>(&dialog, "txtSlopeMax"), "300");
  Paste(Child<QLineEdit>(&dialog, "txtRestSlopeDistMax"), "250");
  // 300 is clamped to 255, which is the new range's own maximum, so the stored value does not
  // change.
  EXPECT_EQ(profile.SlopeRanges[0].SlopeMax, 255);
  EXPECT_EQ(profile.Groups[0].RestSlope[0].DistMax, 250);
  EXPECT_TRUE(profile.Groups[0].RestHeight.empty());
  // The maximum is in use with inset 0 and gradient 0, giving "0l)255"; the unused minimum shows
  // as '<'.
  EXPECT_EQ(Lines(Child<QListWidget>(&dialog, "lstSlope")), std::vector<std::string>{"< - 0l)255"});
  EXPECT_EQ(dialog.objectName(), "frmRestSlope");
  EXPECT_EQ(dialog.windowTitle(), "Slope Restriction");

  QTest::keyClick(Child<QListWidget>(&dialog, "lstSlope"), Qt::Key_Delete);
  EXPECT_EQ(profile.SlopeRangeCount(), 0);
  EXPECT_TRUE(profile.Groups[0].RestSlope.empty());
}

}  // namespace
}  // namespace stmk::test
