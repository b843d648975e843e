/*
 * Tests the location restriction dialog: its list of locations, the Create New button, the Y and X
 * position boxes with the adjust-height check box, and the restriction frame for the group
 * selected in the main window. The fixture builds one dialog on the shared document and looks up
 * its controls by object name once. Each test drives the dialog with clicks, pastes and keys. It
 * then compares the profile, the list lines, the position-box snapshot from EditFrame and the
 * restriction-frame snapshot from Rest against fixed values.
 */
#include "FrmRestFixture.h"
#include "ui/FrmRestLocation.h"

namespace stmk::test {
namespace {

// The dialog member is initialised by its default member initialiser before this constructor body
// runs, so every Child lookup below finds a control that already exists.
struct LocationDialogTest : DialogFixture {
  LocationDialogTest() {
    lst = Child<QListWidget>(&dialog, "lstLocation");
    cmdNew = Child<QPushButton>(&dialog, "cmdLocationNew");
    txtY = Child<QLineEdit>(&dialog, "txtY");
    txtX = Child<QLineEdit>(&dialog, "txtX");
    chkAdjust = Child<QCheckBox>(&dialog, "chkAdjustHeight");
  }
  // Snapshot of the restriction frame, read from the controls that RestrictionNames gives for the
  // "RestLocation" prefix, so one comparison checks the values and enabled states together.
  FrameState Rest() { return ReadFrame(&dialog, RestrictionNames("RestLocation")); }
  // Six strings in a fixed order: Y text, X text, adjust check as "1" or "0", then the enabled
  // state of Y, X and the check box as "on" or "off"; Y comes before X here although a Location
  // lists x first.
  std::vector<std::string> EditFrame() {
    return {txtY->text().toStdString(),         txtX->text().toStdString(),
            chkAdjust->isChecked() ? "1" : "0", txtY->isEnabled() ? "on" : "off",
            txtX->isEnabled() ? "on" : "off",   chkAdjust->isEnabled() ? "on" : "off"};
  }

  FrmRestLocation dialog{document, nullptr};
  QListWidget* lst = nullptr;
  QPushButton* cmdNew = nullptr;
  QLineEdit* txtY = nullptr;
  QLineEdit* txtX = nullptr;
  QCheckBox* chkAdjust = nullptr;
};

// With a group selected, Create New adds the location {0, 0, 1} (x 0, y 0, adjust on), shown as
// "y:0,x:0^" where "^" marks adjust. It selects the new row, fills the restriction frame, and
// gives each of the two groups one default entry.
TEST_F(LocationDialogTest, CreateNewAddsAnAdjustedOriginAndKeepsTheFocusOnTheButton) {
  AddGroups({"Trees", "Rocks"});
  document.SelectGroup(0);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // The window must be active before the click, or neither the focus nor the mouse event reaches
  // the button.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  cmdNew->setFocus();

  QTest::mouseClick(cmdNew, Qt::LeftButton);

  ASSERT_EQ(profile.LocationCount(), 1);
  EXPECT_EQ(profile.Locations[0], (Location{0, 0, 1}));
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"y:0,x:0^"});
  EXPECT_EQ(Selected(lst), 0);
  EXPECT_EQ(EditFrame(), (std::vector<std::string>{"0", "0", "1", "on", "on", "on"}));
  EXPECT_EQ(Rest(),
            (FrameState{std::vector<bool>(8, true), {"0", "16", "0", "0", "0", "0", "0", "0"}}));
  for (const Group& g : profile.Groups) {
    ASSERT_EQ(g.RestLocation.size(), 1U);
    EXPECT_EQ(g.RestLocation[0], DefaultRangeRestriction());
  }
  EXPECT_TRUE(cmdNew->hasFocus());
}

TEST_F(LocationDialogTest, PositionBoxesAreBoundedAndTheLineFollowsEveryEdit) {
  cmdNew->click();
  struct Case {
    QLineEdit* Box;
    const char* Typed;
    const char* Shown;
    const char* Line;
  };
  // For example, "9000" in X shows "8192" and makes the line "y:0,x:8192^". Later, "-3" in Y shows
  // "0" and keeps x at 40.
  const Case cases[] = {
      {txtX, "9000", "8192", "y:0,x:8192^"},  {txtX, "-", "0", "y:0,x:0^"},
      {txtX, "abc", "0", "y:0,x:0^"},         {txtY, "12", "12", "y:12,x:0^"},
      {txtX, "40", "40", "y:12,x:40^"},       {txtY, "-3", "0", "y:0,x:40^"},
      {txtY, "8192", "8192", "y:8192,x:40^"},
  };
  for (const Case& c : cases) {
    Paste(c.Box, QString::fromLatin1(c.Typed));
    EXPECT_EQ(c.Box->text().toStdString(), c.Shown) << c.Typed;
    EXPECT_EQ(Lines(lst), std::vector<std::string>{c.Line}) << c.Typed;
  }
  EXPECT_EQ(profile.Locations[0], (Location{40, 8192, 1}));

  // Unchecking adjust stores 0 and drops the "^" from the line.
  chkAdjust->click();
  EXPECT_EQ(profile.Locations[0].AdjustHeight, 0);
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"y:8192,x:40"});
}

// Shift+Delete on row 0 removes location 0 and every group's entry 0, so each group's former entry
// 1 (DistMax 900) becomes entry 0. Afterwards nothing is selected and the position boxes are empty
// and disabled.
TEST_F(LocationDialogTest, DeleteMovesTheLaterEntriesDownInEveryGroup) {
  AddGroups({"Trees", "Rocks"});
  cmdNew->click();
  cmdNew->click();
  profile.Locations[1] = {7, 3, 0};
  for (Group& g : profile.Groups) g.RestLocation[1].DistMax = 900;

  ClickRow(lst, 0);
  QTest::keyClick(lst, Qt::Key_Delete, Qt::ShiftModifier);

  EXPECT_EQ(profile.Locations, std::vector<Location>{(Location{7, 3, 0})});
  EXPECT_EQ(Lines(lst), std::vector<std::string>{"y:3,x:7"});
  EXPECT_EQ(Selected(lst), -1);
  EXPECT_EQ(EditFrame(), (std::vector<std::string>{"", "", "0", "off", "off", "off"}));
  for (const Group& g : profile.Groups) {
    ASSERT_EQ(g.RestLocation.size(), 1U);
    EXPECT_EQ(g.RestLocation[0].DistMax, 900);
  }
  // A plain Delete with no row selected leaves the single location in place.
  QTest::keyClick(lst, Qt::Key_Delete);  // nothing selected: nothing happens
  EXPECT_EQ(profile.LocationCount(), 1);
}

// The frame stays cleared until a group is selected in the main window, even with locations
// present; index 3 of EditFrame is the Y box's enabled flag.
TEST_F(LocationDialogTest, RestrictionFrameEditsTheSelectedGroupsEntryWithinItsBounds) {
  AddGroups({"Trees", "Rocks"});
  cmdNew->click();
  cmdNew->click();
  EXPECT_EQ(Rest(), ClearedFrame()) << "no group selected in the main window";
  EXPECT_FALSE(EditFrame()[3] == "off");

  document.SelectGroup(1);
  // The dialog is told to reload after the main-window selection changes; the test does not rely
  // on SelectGroup alone to update it.
  dialog.RestLocation_Refresh();
  ClickRow(lst, 0);
  Paste(Child<QLineEdit>(&dialog, "txtRestLocationDistMin"), "999999");
  Paste(Child<QLineEdit>(&dialog, "txtRestLocationDistMaxFadeInset"), "-5");
  Child<QCheckBox>(&dialog, "chkRestLocationUseDistMax")->click();
  ChooseEntry(Child<QComboBox>(&dialog, "cmbRestLocationDistMaxFadeGrad"), 2);

  // Each box is bounded as it is pasted: "999999" drops to 185364 and "-5" rises to -1.
  EXPECT_EQ(Child<QLineEdit>(&dialog, "txtRestLocationDistMin")->text(), "185364");
  EXPECT_EQ(Child<QLineEdit>(&dialog, "txtRestLocationDistMaxFadeInset")->text(), "-1");
  const DistanceRestriction edited{0, 185364, 0, 0, 1, 0, -1, 2};
  EXPECT_EQ(profile.Groups[1].RestLocation[0], edited);
  // Only the selected group's entry for the selected location changes; the other location and the
  // other group keep defaults.
  EXPECT_EQ(profile.Groups[1].RestLocation[1], DefaultRangeRestriction());
  EXPECT_EQ(profile.Groups[0].RestLocation[0], DefaultRangeRestriction());

  // Moving between locations and groups loads each entry and changes none.
  ClickRow(lst, 1);
  // The second location of group 1 still holds the default minimum distance, shown as "16".
  EXPECT_EQ(Child<QLineEdit>(&dialog, "txtRestLocationDistMin")->text(), "16");
  document.SelectGroup(0);
  dialog.RestLocation_Refresh();
  ClickRow(lst, 0);
  document.SelectGroup(1);
  dialog.RestLocation_Refresh();
  EXPECT_EQ(Child<QLineEdit>(&dialog, "txtRestLocationDistMin")->text(), "185364");
  EXPECT_EQ(profile.Groups[1].RestLocation[0], edited);
  EXPECT_EQ(profile.Groups[0].RestLocation[0], DefaultRangeRestriction());
}

// Locations are set straight in the profile and the list is refreshed with row 0. Showing row 1 (x
// 70, y 80, adjust off) and then row 0 must not write row 1's box texts into location 0.
TEST_F(LocationDialogTest, MovingTheSelectionCarriesNoPositionOverToAnotherLocation) {
  cmdNew->click();
  cmdNew->click();
  profile.Locations = {{5, 6, 1}, {70, 80, 0}};
  dialog.lstLocation_Refresh(0);
  ClickRow(lst, 1);
  EXPECT_EQ(EditFrame(), (std::vector<std::string>{"80", "70", "0", "on", "on", "on"}));
  ClickRow(lst, 0);
  EXPECT_EQ(profile.Locations, (std::vector<Location>{{5, 6, 1}, {70, 80, 0}}));
  EXPECT_EQ(Lines(lst), (std::vector<std::string>{"y:6,x:5^", "y:80,x:70"}));
}

// Turning editing off disables the list and the button, clears the selection, and empties and
// disables both frames. A click on the disabled button adds nothing.
TEST_F(LocationDialogTest, EditingLockLeavesNothingEditable) {
  AddGroups({"Trees"});
  document.SelectGroup(0);
  cmdNew->click();

  dialog.SetEditingEnabled(false);
  EXPECT_FALSE(lst->isEnabled());
  EXPECT_FALSE(cmdNew->isEnabled());
  EXPECT_EQ(Selected(lst), -1);
  EXPECT_EQ(EditFrame(), (std::vector<std::string>{"", "", "0", "off", "off", "off"}));
  EXPECT_EQ(Rest(), ClearedFrame());
  cmdNew->click();
  EXPECT_EQ(profile.LocationCount(), 1);

  // Turning editing back on re-enables the controls but does not restore the cleared selection.
  dialog.SetEditingEnabled(true);
  EXPECT_TRUE(lst->isEnabled());
  EXPECT_TRUE(cmdNew->isEnabled());
  EXPECT_EQ(Selected(lst), -1);
}

}  // namespace
}  // namespace stmk::test
