// Number boxes, check boxes and drop-down lists store only what the user
// types, clicks or picks: a profile from a file is shown as it is, even with
// values outside the boxes' bounds, and stays unchanged through refreshes,
// selections and tabbing until the user edits a box, which is bounded at once.

#include <QDir>
#include <QTemporaryDir>

#include "MainWindowFixture.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

/// A map of `width` × `height` free cells.
std::vector<std::uint8_t> MapFile(std::int32_t width, std::int32_t height) {
  // The bytes are written to a .tnt file and loaded as a heightmap below; 10000 × 2 gives a width
  // past the 8192 that the width box bounds a typed value to, while keeping the file small.
  return LayOut(MakeMap(width, height));
}

/// What only a file brings: numbers beyond the boxes' bounds, flags other
/// than 0 and 1, gradients outside the lists and a group pair whose two
/// entries differ. A plain record comes first in each list, so that moving
/// from it to the odd one changes every control.
Profile OddProfile() {
  // Each list gets two entries: index 0 holds the plain record and index 1 the odd one, matching
  // the tests' clicks on row 0 and then row 1.
  Profile p;
  AddGroup(p, "Trees", 0);
  AddGroup(p, "Rocks", 1);
  Height_Create(p);
  Height_Create(p);
  Slope_Create(p);
  Slope_Create(p);
  Location_Create(p);
  Location_Create(p);

  // Typing shows the bounds these exceed: "10000" with a "1" becomes 8192, and "-5" with a "1"
  // becomes 0.
  p.Area.Width = 10000;
  p.Area.Height = 9000;
  p.Area.OffsetTop = -5;
  p.Area.OffsetLeft = 9000;
  // A flag of 2 only a file can hold; the tests expect it to survive untouched.
  p.Area.UseHeightmap = 2;

  Group& trees = p.Groups[0];
  // Each value lies outside what its box accepts: DensityAmount past 9999999, RestEdgeDistMin
  // below -192, the fade inset past 185364 and a gradient of 7 that the drop-down list cannot
  // show, so its index is -1.
  trees.DensityType = DensityType::Amount;
  trees.DensityAmount = 20000000;
  trees.RestEdgeUseDistMin = 2;
  trees.RestEdgeDistMin = -500;
  trees.RestEdgeDistMinFadeInset = 200000;
  trees.RestEdgeDistMinFadeGrad = 7;
  // Eight-field records; the dialog test expects these as texts, some shown differently from the
  // stored number, and the file content must still compare equal afterwards.
  trees.RestHeight[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  trees.RestHeight[1] = {2, 200000, -5, 9, 3, -40, 999999, 4};
  trees.RestSlope[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  trees.RestSlope[1] = {5, -500, 200000, 2, 1, 300000, -9, 5};
  trees.RestLocation[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  trees.RestLocation[1] = {1, 200000, -3, 1, 2, -7, 0, 6};
  trees.RestGroup[0] = {2, -9, 200000, 9, 1, 5, 5, 1};
  trees.RestGroup[1] = {2, -500, 200000, 8, 0, 0, 0, 0};
  Group& rocks = p.Groups[1];
  // A density ratio is shown with three decimals of thousandths, so 150000 appears as "150.000".
  rocks.DensityRatio = 150000;
  // The other group's entry, which the dialog test expects to be left exactly as loaded after
  // every edit.
  rocks.RestGroup[0] = {1, 16, 0, 2, 1, 300000, 0, 0};

  p.HeightRanges[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  p.HeightRanges[1] = {2, 20, 3, 9, 0, 250, 0, 200};
  p.SlopeRanges[0] = {1, 10, 5, 0, 1, 200, 3, 1};
  p.SlopeRanges[1] = {3, 1, 2, 7, 4, 9, 8, 250};
  // The second location has Y 9000, beyond the box's 8192, and a third field of 2, which leaves
  // the check box unchecked but is kept on edit.
  p.Locations = {{12, 5, 1}, {-3, 9000, 2}};
  return p;
}

/// What the four restriction dialogs show and edit.
struct DialogContent {
  // The lists the restriction dialogs edit, compared as a whole so that any stray store shows up
  // as a difference.
  std::vector<HeightRange> HeightRanges;
  std::vector<SlopeRange> SlopeRanges;
  std::vector<Location> Locations;
  // Four vectors per group, in the fixed order height, slope, group, location, so that two
  // contents compare entry by entry.
  std::vector<std::vector<DistanceRestriction>> Restrictions;  ///< per group: height, slope,
                                                               ///< group, location entries
  bool operator==(const DialogContent&) const = default;
};

DialogContent DialogContentOf(const Profile& p) {
  // Restrictions starts empty and is filled by the loop below.
  DialogContent content{p.HeightRanges, p.SlopeRanges, p.Locations, {}};
  for (const Group& g : p.Groups) {
    // Pointers to the four members avoid copying each vector before it is appended.
    for (const auto* entries : {&g.RestHeight, &g.RestSlope, &g.RestGroup, &g.RestLocation}) {
      content.Restrictions.push_back(*entries);
    }
  }
  return content;
}

struct NumberBoxStoreTest : MainWindowFixture {
  // Writes the profile into the temporary folder, queues that file for the open dialog and a Yes
  // for the replace confirmation, then opens it through the menu action as a user would.
  void Open(const Profile& content) {
    const QString path = QDir(folder.path()).filePath("odd.stmk");
    WriteBytes(path.toStdString(), WriteProfileBytes(content));
    prompts->Files = {ChosenFile{path.toStdString(), "odd.stmk"}};
    prompts->Answers = {MessageAnswer::Yes};
    window->mnuFileOpen->trigger();
  }

  /// Tabs from each enabled control of `top` to the next, as a user does.
  static void TabThrough(QWidget* top) {
    // Qt gives keyboard focus only within the active window, so without this the focus changes and
    // key clicks below would not reach the controls as a user's would.
    QApplication::setActiveWindow(top);
    // Visits every descendant in the order findChildren returns them, which need not be the tab
    // order.
    for (QWidget* w : top->findChildren<QWidget*>()) {
      const bool control =
          qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w);
      // Only controls a user could reach get the focus; disabled or hidden ones are skipped.
      if (control && w->isEnabled() && w->isVisible()) {
        // Each control gets a focus-in and, through the Tab key, a focus-out without any text
        // typed, which must store nothing.
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Tab);
      }
    }
  }

  /// Types one more character at the end of a box.
  static void TypeAtEnd(QLineEdit* box, const char* text) {
    box->setFocus();
    // Moving to the end without selecting makes the typed text append: "200000" with "1" becomes
    // "2000001", which the box then bounds.
    box->end(false);
    QTest::keyClicks(box, text);
  }

  static std::string Text(QWidget* dialog, const char* name) {
    return Child<QLineEdit>(dialog, name)->text().toStdString();
  }

  // Holds the written profiles; QTemporaryDir removes it when the fixture is destroyed.
  QTemporaryDir folder;
};

TEST_F(NumberBoxStoreTest, MainWindowShowsValuesFromAFileAsStoredAndKeepsThem) {
  const Profile odd = OddProfile();
  Open(odd);
  // Guards the rest of the test: if the file lost a value, the later "nothing stored" checks would
  // prove nothing.
  ASSERT_TRUE(profile().SameContent(odd)) << "the file keeps every value";

  // Index 1 is the tab holding the area boxes read next.
  window->tabMain->setCurrentIndex(1);
  EXPECT_EQ(window->tabArea->txtWidth->text().toStdString(), "10000");
  EXPECT_EQ(window->tabArea->txtHeight->text(), "9000");
  EXPECT_EQ(window->tabArea->txtOffsetHeight->text(), "-5");
  EXPECT_EQ(window->tabArea->txtOffsetWidth->text(), "9000");
  TabThrough(window.get());

  window->tabMain->setCurrentIndex(0);
  ClickRow(window->tabFeatures->lstGroup, 0);
  EXPECT_EQ(window->tabFeatures->txtDensity->text(), "20000000");
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMin->text(), "-500");
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMinFadeInset->text(), "200000");
  // 7 is not an entry of the list, so nothing is selected rather than a nearby gradient.
  EXPECT_EQ(window->tabFeatures->cmbRestEdgeDistMinFadeGrad->currentIndex(), -1);
  TabThrough(window.get());
  window->tabFeatures->txtRestEdgeDistMin->setFocus();
  window->tabFeatures->txtGroupAdd->setFocus();  // the box taking its value when it loses the focus
  // Switching groups reloads every box; the odd group's values must not be written back on the way
  // out.
  ClickRow(window->tabFeatures->lstGroup, 1);
  EXPECT_EQ(window->tabFeatures->txtDensity->text(), "150.000");
  TabThrough(window.get());
  ClickRow(window->tabFeatures->lstGroup, 0);
  // A full refresh must not push the shown texts back into the profile either.
  window->RefreshMainWindow();
  window->tabMain->setCurrentIndex(2);
  EXPECT_TRUE(profile().SameContent(odd)) << "nothing was typed, nothing is stored";

  // The first keystroke in a box bounds what it shows and stores.
  window->tabMain->setCurrentIndex(0);
  ClickRow(window->tabFeatures->lstGroup, 0);
  // "2000001" is bounded to 185364, shown and stored at once.
  TypeAtEnd(window->tabFeatures->txtRestEdgeDistMinFadeInset, "1");
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMinFadeInset->text(), "185364");
  EXPECT_EQ(profile().Groups[0].RestEdgeDistMinFadeInset, 185364);
  // "200000001" is bounded to 9999999.
  TypeAtEnd(window->tabFeatures->txtDensity, "1");
  EXPECT_EQ(window->tabFeatures->txtDensity->text(), "9999999");
  EXPECT_EQ(profile().Groups[0].DensityAmount, 9999999);
  // "-5001" is bounded to -192, but this box stores only when it loses the focus, so the stored
  // value is still -500 until the focus moves to txtGroupAdd.
  TypeAtEnd(window->tabFeatures->txtRestEdgeDistMin, "1");
  EXPECT_EQ(profile().Groups[0].RestEdgeDistMin, -500) << "taken when the focus leaves";
  window->tabFeatures->txtGroupAdd->setFocus();
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMin->text(), "-192");
  EXPECT_EQ(profile().Groups[0].RestEdgeDistMin, -192);

  window->tabMain->setCurrentIndex(1);
  // "100001" is bounded to 8192.
  TypeAtEnd(window->tabArea->txtWidth, "1");
  EXPECT_EQ(window->tabArea->txtWidth->text(), "8192");
  EXPECT_EQ(profile().Area.Width, 8192);
  // "-51" is bounded to 0.
  TypeAtEnd(window->tabArea->txtOffsetHeight, "1");
  EXPECT_EQ(window->tabArea->txtOffsetHeight->text(), "0");
  EXPECT_EQ(profile().Area.OffsetTop, 0);
  EXPECT_EQ(profile().Area.Height, 9000) << "a box not typed in keeps its value";
  EXPECT_EQ(profile().Area.OffsetLeft, 9000);
  EXPECT_EQ(profile().Groups[1], odd.Groups[1]);
}

TEST_F(NumberBoxStoreTest, AHeightmapWiderThanTheWidthBoxTakesSetsTheAreaAsItIs) {
  const QString path = QDir(folder.path()).filePath("wide.tnt");
  WriteBytes(path.toStdString(), MapFile(10000, 2));
  prompts->Files = {ChosenFile{path.toStdString(), "wide.tnt"}};
  // Loads the queued file as the heightmap, which sets the area from the map's size.
  window->tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(profile().Heightmap.Loaded, 1);

  window->tabMain->setCurrentIndex(1);
  // The width comes from the map, not from the box, so it stays 10000 although the box bounds
  // typed values to 8192.
  EXPECT_EQ(window->tabArea->txtWidth->text().toStdString(), "10000");
  EXPECT_EQ(profile().Area.Width, 10000);
  TabThrough(window.get());
  window->RefreshMainWindow();
  EXPECT_EQ(profile().Area.Width, 10000);
  EXPECT_EQ(profile().Area.Height, 2);

  // "100000" is bounded to 8192 as soon as it is typed.
  TypeAtEnd(window->tabArea->txtWidth, "0");
  EXPECT_EQ(window->tabArea->txtWidth->text(), "8192");
  EXPECT_EQ(profile().Area.Width, 8192);
}

TEST_F(NumberBoxStoreTest, RestrictionDialogsShowValuesFromAFileAsStoredAndKeepThem) {
  const Profile odd = OddProfile();
  Open(odd);
  // Compares only what the dialogs edit, so a difference points at a dialog.
  ASSERT_EQ(DialogContentOf(profile()), DialogContentOf(odd));
  ClickRow(window->tabFeatures->lstGroup, 0);

  QWidget* height = window->frmRestHeight;
  window->tabFeatures->cmdRestHeight->click();
  auto* lstHeight = Child<QListWidget>(height, "lstHeight");
  // Selecting the plain entry first, then the odd one, changes every control, so each control's
  // change handler runs with a file value.
  ClickRow(lstHeight, 0);
  ClickRow(lstHeight, 1);
  EXPECT_EQ(ReadFrame(height, RangeNames("Height")).Shown,
            (std::vector<std::string>{"0", "20", "3", "-1", "0", "250", "0", "-1"}));
  EXPECT_EQ(ReadFrame(height, RestrictionNames("RestHeight")).Shown,
            (std::vector<std::string>{"0", "200000", "-5", "-1", "0", "-40", "999999", "-1"}));
  TabThrough(height);

  QWidget* slope = window->frmRestSlope;
  window->tabFeatures->cmdRestSlope->click();
  ClickRow(Child<QListWidget>(slope, "lstSlope"), 0);
  ClickRow(Child<QListWidget>(slope, "lstSlope"), 1);
  EXPECT_EQ(ReadFrame(slope, RestrictionNames("RestSlope")).Shown,
            (std::vector<std::string>{"0", "-500", "200000", "2", "1", "300000", "-9", "-1"}));
  TabThrough(slope);

  QWidget* locations = window->frmRestLocation;
  window->tabFeatures->cmdRestLocation->click();
  ClickRow(Child<QListWidget>(locations, "lstLocation"), 0);
  ClickRow(Child<QListWidget>(locations, "lstLocation"), 1);
  EXPECT_EQ(Text(locations, "txtY"), "9000");
  EXPECT_EQ(Text(locations, "txtX"), "-3");
  EXPECT_FALSE(Child<QCheckBox>(locations, "chkAdjustHeight")->isChecked());
  EXPECT_EQ(Text(locations, "txtRestLocationDistMin"), "200000");
  TabThrough(locations);

  QWidget* groups = window->frmRestGroup;
  window->tabFeatures->cmdRestGroup->click();
  auto* lstPair = Child<QListWidget>(groups, "lstGroup");
  // Row 1's expected texts match rocks.RestGroup[0] field for field.
  ClickRow(lstPair, 1);
  EXPECT_EQ(ReadFrame(groups, RestrictionNames("RestGroup")).Shown,
            (std::vector<std::string>{"1", "16", "0", "2", "1", "300000", "0", "0"}));
  TabThrough(groups);
  ClickRow(lstPair, 0);
  EXPECT_EQ(Text(groups, "txtRestGroupDistMinFadeInset"), "200000");
  TabThrough(groups);

  // The main window's other group and back reload every dialog.
  ClickRow(window->tabFeatures->lstGroup, 1);
  ClickRow(window->tabFeatures->lstGroup, 0);
  EXPECT_EQ(DialogContentOf(profile()), DialogContentOf(odd))
      << "nothing was typed, nothing is stored";

  // Typing bounds the box at once and stores that one field only.
  TypeAtEnd(Child<QLineEdit>(height, "txtRestHeightDistMin"), "0");
  EXPECT_EQ(Text(height, "txtRestHeightDistMin"), "185364");
  DistanceRestriction expected = odd.Groups[0].RestHeight[1];
  expected.DistMin = 185364;
  EXPECT_EQ(profile().Groups[0].RestHeight[1], expected);
  // "20" with "5" is 205, within the box's range, so it is stored as typed.
  TypeAtEnd(Child<QLineEdit>(height, "txtHeightMin"), "5");
  HeightRange range = odd.HeightRanges[1];
  range.HeightMin = 205;
  EXPECT_EQ(profile().HeightRanges[1], range);
  // "2050" is bounded to 255; the entry's flag keeps its file value of 2.
  TypeAtEnd(Child<QLineEdit>(height, "txtHeightMin"), "0");
  EXPECT_EQ(Text(height, "txtHeightMin"), "255");
  EXPECT_EQ(profile().HeightRanges[1].HeightMin, 255);
  EXPECT_EQ(profile().HeightRanges[1].UseHeightMin, 2);

  // "90001" is bounded to 8192; X and the third field keep their file values.
  TypeAtEnd(Child<QLineEdit>(locations, "txtY"), "1");
  EXPECT_EQ(Text(locations, "txtY"), "8192");
  EXPECT_EQ(profile().Locations[1], (Location{-3, 8192, 2}));

  // Row 0 is still selected, so the box holds trees' "-9"; with "7" it reads "-97", bounded to -1.
  TypeAtEnd(Child<QLineEdit>(groups, "txtRestGroupDistMin"), "7");
  EXPECT_EQ(Text(groups, "txtRestGroupDistMin"), "-1");
  EXPECT_EQ(profile().Groups[0].RestGroup[0].DistMin, -1);
  EXPECT_EQ(profile().Groups[0].RestGroup[0].DistMinFadeInset, 200000);
  EXPECT_EQ(profile().Groups[1].RestGroup, odd.Groups[1].RestGroup);
}

}  // namespace
}  // namespace stmk::test
