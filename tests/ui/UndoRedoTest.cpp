// Undo and redo: every kind of edit, made through the real windows with keys
// and clicks, is one step that Ctrl+Z takes back to the profile as it was,
// byte for byte as saved, and that Ctrl+Y and Ctrl+Shift+Z bring back.

#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <functional>

#include "MainWindowFixture.h"
#include "mapfiles/TntMap.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/ProfileDocument.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

/// Three groups with names, ranges, locations, a heightmap that covers the
/// area and placed features of every group.
Profile StartingProfile() {
  // Groups are added at 0, 1 and 2 in turn, so Trees, Rocks and Bushes keep those indices in every
  // EditCase below.
  Profile p;
  AddGroup(p, "Trees", 0);
  AddGroup(p, "Rocks", 1);
  AddGroup(p, "Bushes", 2);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "tree2");
  AddFeature(p, 1, "rock1");
  AddFeature(p, 2, "bush1");
  AddFeature(p, 2, "bush2");
  p.Groups[0].DensityRatio = 5000;
  // Rocks uses a density amount and the others a ratio, so both density boxes have a case.
  p.Groups[1].DensityType = DensityType::Amount;
  p.Groups[1].DensityAmount = 40;
  p.Groups[2].DensityRatio = 2500;
  // Two of each range and location, so a case can delete one and still leave another, and edit row
  // 1 as well as row 0.
  Height_Create(p);
  Height_Create(p);
  p.HeightRanges[0].UseHeightMin = 1;
  p.HeightRanges[0].HeightMin = 10;
  Slope_Create(p);
  Slope_Create(p);
  Location_Create(p);
  Location_Create(p);
  p.Locations[1].X = 5;
  p.Locations[1].Y = 7;
  // The area matches the 32×32 heightmap and uses it.
  p.Area.Height = 32;
  p.Area.Width = 32;
  p.Area.UseHeightmap = 1;
  p.Heightmap.Loaded = 1;
  p.Heightmap.Height = 32;
  p.Heightmap.Width = 32;
  for (int i = 0; i < 32 * 32; ++i) {
    p.Heightmap.Cells.push_back(static_cast<std::uint8_t>((i * 37) % 256));
  }
  // Every group has placed features, so emptying them is a real change.
  p.PlacedFeatures = {{0, 1, 3, 4}, {1, 0, 5, 6}, {2, 1, 7, 8}, {0, 0, 9, 9}, {2, 0, 1, 2}};
  return p;
}

// Declared early because EditCase's functions take the fixture, which is defined after it.
struct UndoRedoTest;

/// One kind of edit: where it is made, how, and what it is called.
struct EditCase {
  const char* Tag;   ///< test name
  const char* Name;  ///< the edit as the Edit menu names it
  /// Selects what the edit needs and returns the window it is made in.
  std::function<QWidget*(UndoRedoTest&)> Prepare;
  // Makes the edit with keys or clicks; it must change the saved bytes, or the case stops.
  std::function<void(UndoRedoTest&)> Do;
  /// The text of the control that shows the edited value, when there is one:
  /// after the undo it shows what it showed before the edit.
  std::function<QString(UndoRedoTest&)> Shown = nullptr;
  /// Select another group in the main window before undoing, so that the
  /// undo has to bring the edited entry back into view.
  bool Wander = false;
};

/// Shown in the test's name and failures.
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.Tag; }

// Each EditCase becomes one test on a fresh window loaded with StartingProfile.
struct UndoRedoTest : MainWindowFixture, ::testing::WithParamInterface<EditCase> {
  UndoRedoTest() {
    // Loading the profile leaves the stack empty: the count of 1 checked after the edit starts
    // from zero.
    window->document().ReplaceProfile(StartingProfile());
    window->tabMain->setCurrentIndex(0);
  }

  // The profile as it would be saved; comparing these bytes checks every saved field, not just the
  // edited one.
  std::vector<std::uint8_t> Bytes() { return WriteProfileBytes(profile()); }
  QUndoStack* Stack() { return window->document().undoStack(); }

  QWidget* Main() {
    // Key presses go to the active window, so the main window is activated before its keys are
    // sent.
    QApplication::setActiveWindow(window.get());
    return window.get();
  }
  QWidget* Dialog(QDialog* dialog) {
    dialog->show();
    QApplication::setActiveWindow(dialog);
    // Waits until the dialog is active; a failure is recorded but the case goes on.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    return dialog;
  }
  // A member template, so a generic lambda holding the fixture as auto& must call it as t.template
  // In<W>(...).
  template <typename W>
  W* In(QWidget* parent, const char* name) {
    return Child<W>(parent, name);
  }
  void SelectGroup(int g) { ClickRow(window->tabFeatures->lstGroup, g); }
  /// Types into a box as a user does, replacing its text.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  /// Presses a key combination wherever the focus is.
  void PressKeys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Sent to the focus widget, as a real key press would arrive; the ASSERT ends the case if
    // nothing has the focus.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
  }

  // Holds the small map the LoadHeightmap case writes; removed with the fixture.
  QTemporaryDir folder;
};

// Activates the main window and selects group g; the main window is returned as the place the undo
// keys go later.
QWidget* MainWithGroup(UndoRedoTest& t, int g) {
  t.Main();
  t.SelectGroup(g);
  return t.window.get();
}

// Each entry pairs its keys or clicks with the name the Edit menu gives the step, e.g. "&Undo
// Rocks Density".
const EditCase kEdits[] = {
    // Groups and feature names in the main window.
    {"AddGroup", "Add Group", [](auto& t) { return MainWithGroup(t, 2); },
     [](auto& t) {
       // Group 2, the last, is selected, so Enter appends Ferns and the step is named Add Group.
       t.Type(t.window->tabFeatures->txtGroupAdd, "Ferns");
       QTest::keyClick(t.window->tabFeatures->txtGroupAdd, Qt::Key_Return);
     }},
    {"InsertGroup", "Insert Group", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) {
       // Same keys with group 0 selected: Ferns goes in after Trees and the step is named Insert
       // Group.
       t.Type(t.window->tabFeatures->txtGroupAdd, "Ferns");
       QTest::keyClick(t.window->tabFeatures->txtGroupAdd, Qt::Key_Return);
     }},
    {"RenameGroup", "Rename Group", [](auto& t) { return MainWithGroup(t, 1); },
     [](auto& t) {
       t.Type(t.window->tabFeatures->txtGroupAdd, "Stones");
       // Insert renames the selected group, Rocks, instead of adding one.
       QTest::keyClick(t.window->tabFeatures->txtGroupAdd, Qt::Key_Insert);
     }},
    {"MoveGroup", "Move Group", [](auto& t) { return MainWithGroup(t, 1); },
     [](auto& t) { QTest::keyClick(t.window->tabFeatures->lstGroup, Qt::Key_Minus); }},
    {"DeleteGroup", "Delete Group", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { QTest::keyClick(t.window->tabFeatures->lstGroup, Qt::Key_Delete); }},
    {"AddFeature", "Add Feature", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) {
       t.Type(t.window->tabFeatures->txtFeatureAdd, "tree3");
       // Added to Trees, the group selected in Prepare.
       QTest::keyClick(t.window->tabFeatures->txtFeatureAdd, Qt::Key_Return);
     }},
    {"RenameFeature", "Rename Feature",
     [](auto& t) {
       MainWithGroup(t, 0);
       // Row 1 is tree2; the rename here and the move in the next case act on it.
       ClickRow(t.window->tabFeatures->lstFeature, 1);
       return t.window.get();
     },
     [](auto& t) {
       t.Type(t.window->tabFeatures->txtFeatureAdd, "oak");
       QTest::keyClick(t.window->tabFeatures->txtFeatureAdd, Qt::Key_Insert);
     }},
    {"MoveFeature", "Move Feature",
     [](auto& t) {
       MainWithGroup(t, 0);
       ClickRow(t.window->tabFeatures->lstFeature, 1);
       return t.window.get();
     },
     [](auto& t) { QTest::keyClick(t.window->tabFeatures->lstFeature, Qt::Key_Minus); }},
    {"DeleteFeature", "Delete Feature",
     [](auto& t) {
       MainWithGroup(t, 2);
       // Row 0 of Bushes is bush1.
       ClickRow(t.window->tabFeatures->lstFeature, 0);
       return t.window.get();
     },
     [](auto& t) { QTest::keyClick(t.window->tabFeatures->lstFeature, Qt::Key_Delete); }},

    // Density and the map-edge restriction.
    {"DensityType", "Trees Density Type", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { ChooseEntry(t.window->tabFeatures->cmbDensityType, 1); },
     [](auto& t) { return t.window->tabFeatures->txtDensity->text(); }},
    {"DensityRatio", "Trees Density", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { t.Type(t.window->tabFeatures->txtDensity, "12.5"); },
     [](auto& t) { return t.window->tabFeatures->txtDensity->text(); }, true},
    {"DensityAmount", "Rocks Density", [](auto& t) { return MainWithGroup(t, 1); },
     [](auto& t) { t.Type(t.window->tabFeatures->txtDensity, "250"); },
     [](auto& t) { return t.window->tabFeatures->txtDensity->text(); }},
    {"EdgeUse", "Trees Map Edge Use Minimum Distance", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { t.window->tabFeatures->chkRestEdgeUseDistMin->click(); },
     [](auto& t) {
       // The checkbox state is compared as "0" or "1".
       return QString::number(t.window->tabFeatures->chkRestEdgeUseDistMin->isChecked());
     }},
    {"EdgeDistMin", "Trees Map Edge Minimum Distance", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) {
       // A negative value is accepted in this box, as TypingTest shows for -8.
       t.Type(t.window->tabFeatures->txtRestEdgeDistMin, "-50");
       t.window->tabFeatures->lstGroup->setFocus();  // stored when the box loses the focus
     },
     [](auto& t) { return t.window->tabFeatures->txtRestEdgeDistMin->text(); }},
    {"EdgeInset", "Trees Map Edge Fade Inset", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { t.Type(t.window->tabFeatures->txtRestEdgeDistMinFadeInset, "30"); },
     [](auto& t) { return t.window->tabFeatures->txtRestEdgeDistMinFadeInset->text(); }, true},
    {"EdgeGradient", "Trees Map Edge Fade Gradient", [](auto& t) { return MainWithGroup(t, 0); },
     [](auto& t) { ChooseEntry(t.window->tabFeatures->cmbRestEdgeDistMinFadeGrad, 2); },
     [](auto& t) { return t.window->tabFeatures->cmbRestEdgeDistMinFadeGrad->currentText(); }},

    // The area and the heightmap.
    {"AreaWidth", "Area Width", [](auto& t) { return t.Main(); },
     [](auto& t) { t.Type(t.window->tabArea->txtWidth, "20"); },
     [](auto& t) { return t.window->tabArea->txtWidth->text(); }},
    {"AreaHeight", "Area Height", [](auto& t) { return t.Main(); },
     [](auto& t) { t.Type(t.window->tabArea->txtHeight, "9000"); },
     [](auto& t) { return t.window->tabArea->txtHeight->text(); }},
    {"AreaOffsetTop", "Area Top Offset", [](auto& t) { return t.Main(); },
     [](auto& t) { t.Type(t.window->tabArea->txtOffsetHeight, "4"); },
     [](auto& t) { return t.window->tabArea->txtOffsetHeight->text(); }},
    {"AreaOffsetLeft", "Area Left Offset", [](auto& t) { return t.Main(); },
     [](auto& t) { t.Type(t.window->tabArea->txtOffsetWidth, "3"); },
     [](auto& t) { return t.window->tabArea->txtOffsetWidth->text(); }},
    {"UseHeightmap", "Use Heightmap", [](auto& t) { return t.Main(); },
     [](auto& t) { t.window->tabArea->chkUseHeightmap->click(); },
     [](auto& t) { return QString::number(t.window->tabArea->chkUseHeightmap->isChecked()); }},
    {"UnloadHeightmap", "Unload Heightmap", [](auto& t) { return t.Main(); },
     [](auto& t) { t.window->tabArea->cmdHeightmapUnload->click(); },
     [](auto& t) { return QString::number(t.window->tabArea->cmdHeightmapUnload->isEnabled()); }},
    {"LoadHeightmap", "Load Heightmap", [](auto& t) { return t.Main(); },
     [](auto& t) {
       // Written into the fixture's temporary folder and queued as the only file the load prompt
       // gets.
       const QString path = t.folder.filePath("small.tnt");
       // A 16×8 map; the width box is checked, so after the undo it must show 32 again.
       WriteBytes(path.toStdString(), LayOut(MakeMap(16, 8)));
       t.prompts->Files = {ChosenFile{path.toStdString(), "small.tnt"}};
       t.window->tabArea->cmdHeightmapLoad->click();
     },
     [](auto& t) { return t.window->tabArea->txtWidth->text(); }},

    // Placed features.
    {"Empty", "Empty Placed Features", [](auto& t) { return t.Main(); },
     [](auto& t) { t.window->tabPlacement->cmdMappedEmpty->click(); },
     [](auto& t) {
       return QString::number(t.window->tabPlacement->cmdMappedExportTXT->isEnabled());
     }},
    {"PlacementRun", "Placement run", [](auto& t) { return t.Main(); },
     [](auto& t) { t.window->tabPlacement->cmdPlacementStart->click(); }},

    // The height and slope dialogs.
    {"CreateHeightRange", "Create Height Range",
     [](auto& t) { return t.Dialog(t.window->frmRestHeight); },
     [](auto& t) { t.template In<QPushButton>(t.window->frmRestHeight, "cmdHeightNew")->click(); },
     [](auto& t) {
       // The row count, "2" before the create, is what the undo must restore.
       return QString::number(
           t.template In<QListWidget>(t.window->frmRestHeight, "lstHeight")->count());
     }},
    {"DeleteHeightRange", "Delete Height Range",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       // Row 0 is selected so Delete in the list removes that range.
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 0);
       return d;
     },
     [](auto& t) {
       QTest::keyClick(t.template In<QListWidget>(t.window->frmRestHeight, "lstHeight"),
                       Qt::Key_Delete);
     }},
    {"HeightRangeUse", "Height Range 1 Use Minimum Height",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 1);
       return d;
     },
     [](auto& t) { t.template In<QCheckBox>(t.window->frmRestHeight, "chkUseHeightMin")->click(); },
     [](auto& t) {
       // Row 1's list text is read: the undo must put the line back as well as the flag.
       return t.template In<QListWidget>(t.window->frmRestHeight, "lstHeight")->item(1)->text();
     }},
    {"HeightRangeMin", "Height Range 0 Minimum Height",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 0);
       return d;
     },
     [](auto& t) {
       // 300 is above the box's limit of 255, as TypingTest shows; the undo must bring back range
       // 0's 10.
       t.Type(t.template In<QLineEdit>(t.window->frmRestHeight, "txtHeightMin"), "300");
     },
     [](auto& t) {
       return t.template In<QLineEdit>(t.window->frmRestHeight, "txtHeightMin")->text();
     }},
    {"HeightRangeGradient", "Height Range 0 Maximum Fade Gradient",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 0);
       return d;
     },
     [](auto& t) {
       // Gradient entry 1; no Shown here, so only the bytes are compared.
       ChooseEntry(t.template In<QComboBox>(t.window->frmRestHeight, "cmbHeightMaxFadeGrad"), 1);
     }},
    {"HeightRestrictionMax", "Rocks → Height Range 1 Maximum Distance",
     [](auto& t) {
       // Rocks is selected first, so the restriction boxes edit Rocks' restriction on range 1, as
       // the step name says.
       MainWithGroup(t, 1);
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 1);
       return d;
     },
     [](auto& t) {
       t.Type(t.template In<QLineEdit>(t.window->frmRestHeight, "txtRestHeightDistMax"), "640");
     },
     [](auto& t) {
       // With Wander set, the main window moves to Trees before the undo, which must bring Rocks'
       // value back into this box.
       return t.template In<QLineEdit>(t.window->frmRestHeight, "txtRestHeightDistMax")->text();
     },
     true},
    {"HeightRestrictionUse", "Bushes → Height Range 0 Use Minimum Distance",
     [](auto& t) {
       // Bushes, group 2, is selected; Wander later moves the main window to group 0.
       MainWithGroup(t, 2);
       QWidget* d = t.Dialog(t.window->frmRestHeight);
       ClickRow(t.template In<QListWidget>(d, "lstHeight"), 0);
       return d;
     },
     [](auto& t) {
       t.template In<QCheckBox>(t.window->frmRestHeight, "chkRestHeightUseDistMin")->click();
     },
     [](auto& t) {
       return QString::number(
           t.template In<QCheckBox>(t.window->frmRestHeight, "chkRestHeightUseDistMin")
               ->isChecked());
     },
     true},
    {"CreateSlopeRange", "Create Slope Range",
     [](auto& t) { return t.Dialog(t.window->frmRestSlope); },
     [](auto& t) { t.template In<QPushButton>(t.window->frmRestSlope, "cmdSlopeNew")->click(); }},
    {"DeleteSlopeRange", "Delete Slope Range",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestSlope);
       // Row 1 of the two slope ranges is deleted.
       ClickRow(t.template In<QListWidget>(d, "lstSlope"), 1);
       return d;
     },
     [](auto& t) {
       QTest::keyClick(t.template In<QListWidget>(t.window->frmRestSlope, "lstSlope"),
                       Qt::Key_Delete);
     }},
    {"SlopeRangeMax", "Slope Range 1 Maximum Slope",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestSlope);
       ClickRow(t.template In<QListWidget>(d, "lstSlope"), 1);
       return d;
     },
     [](auto& t) { t.Type(t.template In<QLineEdit>(t.window->frmRestSlope, "txtSlopeMax"), "40"); },
     [](auto& t) {
       return t.template In<QLineEdit>(t.window->frmRestSlope, "txtSlopeMax")->text();
     }},
    {"SlopeRestrictionMin", "Trees → Slope Range 0 Minimum Distance",
     [](auto& t) {
       MainWithGroup(t, 0);
       QWidget* d = t.Dialog(t.window->frmRestSlope);
       ClickRow(t.template In<QListWidget>(d, "lstSlope"), 0);
       return d;
     },
     [](auto& t) {
       // Trees is group 0, so Wander moves the main window to Rocks before the undo.
       t.Type(t.template In<QLineEdit>(t.window->frmRestSlope, "txtRestSlopeDistMin"), "99");
     },
     [](auto& t) {
       return t.template In<QLineEdit>(t.window->frmRestSlope, "txtRestSlopeDistMin")->text();
     },
     true},

    // The location dialog.
    {"CreateLocation", "Create Location",
     [](auto& t) { return t.Dialog(t.window->frmRestLocation); },
     [](auto& t) {
       t.template In<QPushButton>(t.window->frmRestLocation, "cmdLocationNew")->click();
     }},
    {"DeleteLocation", "Delete Location",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestLocation);
       ClickRow(t.template In<QListWidget>(d, "lstLocation"), 1);
       return d;
     },
     [](auto& t) {
       QTest::keyClick(t.template In<QListWidget>(t.window->frmRestLocation, "lstLocation"),
                       Qt::Key_Delete);
     }},
    {"LocationX", "Location 1 X",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestLocation);
       // Location 1 is the one at X 5, Y 7; 12 replaces its 5.
       ClickRow(t.template In<QListWidget>(d, "lstLocation"), 1);
       return d;
     },
     [](auto& t) { t.Type(t.template In<QLineEdit>(t.window->frmRestLocation, "txtX"), "12"); },
     [](auto& t) { return t.template In<QLineEdit>(t.window->frmRestLocation, "txtX")->text(); }},
    {"LocationAdjustHeight", "Location 0 Adjust For Height",
     [](auto& t) {
       QWidget* d = t.Dialog(t.window->frmRestLocation);
       ClickRow(t.template In<QListWidget>(d, "lstLocation"), 0);
       return d;
     },
     [](auto& t) {
       t.template In<QCheckBox>(t.window->frmRestLocation, "chkAdjustHeight")->click();
     },
     [](auto& t) {
       // Only the list line is checked for this case, not the checkbox.
       return t.template In<QListWidget>(t.window->frmRestLocation, "lstLocation")->item(0)->text();
     }},
    {"LocationRestrictionInset", "Bushes → Location 1 Minimum Fade Inset",
     [](auto& t) {
       // Bushes' restriction on location 1.
       MainWithGroup(t, 2);
       QWidget* d = t.Dialog(t.window->frmRestLocation);
       ClickRow(t.template In<QListWidget>(d, "lstLocation"), 1);
       return d;
     },
     [](auto& t) {
       t.Type(
           t.template In<QLineEdit>(t.window->frmRestLocation, "txtRestLocationDistMinFadeInset"),
           "8");
     },
     [](auto& t) {
       return t
           .template In<QLineEdit>(t.window->frmRestLocation, "txtRestLocationDistMinFadeInset")
           ->text();
     },
     true},

    // The group dialog: both copies of a pair's restriction.
    {"GroupRestrictionMin", "Trees → Bushes Minimum Distance",
     [](auto& t) {
       // Bushes in the main window and Trees in the dialog give the step name Trees → Bushes; the
       // next case, from Trees' side, gives Trees → Rocks, so both names put the lower index
       // first.
       MainWithGroup(t, 2);
       QWidget* d = t.Dialog(t.window->frmRestGroup);
       ClickRow(t.template In<QListWidget>(d, "lstGroup"), 0);
       return d;
     },
     [](auto& t) {
       // One step, though the value goes into both copies of the pair.
       t.Type(t.template In<QLineEdit>(t.window->frmRestGroup, "txtRestGroupDistMin"), "64");
     },
     [](auto& t) {
       return t.template In<QLineEdit>(t.window->frmRestGroup, "txtRestGroupDistMin")->text();
     },
     true},
    {"GroupRestrictionUseMax", "Trees → Rocks Use Maximum Distance",
     [](auto& t) {
       MainWithGroup(t, 0);
       QWidget* d = t.Dialog(t.window->frmRestGroup);
       // Row 1 of the dialog is Rocks while Trees is selected.
       ClickRow(t.template In<QListWidget>(d, "lstGroup"), 1);
       return d;
     },
     [](auto& t) {
       t.template In<QCheckBox>(t.window->frmRestGroup, "chkRestGroupUseDistMax")->click();
     },
     [](auto& t) {
       return QString::number(
           t.template In<QCheckBox>(t.window->frmRestGroup, "chkRestGroupUseDistMax")->isChecked());
     },
     true},
};

TEST_P(UndoRedoTest, OneStepThatUndoRestoresAndRedoRepeats) {
  const EditCase& edit = GetParam();
  // Prepare leaves the selections the edit needs and returns the window whose keys will undo it.
  QWidget* place = edit.Prepare(*this);
  // Read before the edit, so the undo is also checked on screen, not only in the bytes.
  const QString shownBefore = edit.Shown ? edit.Shown(*this) : QString();
  const std::vector<std::uint8_t> before = Bytes();

  edit.Do(*this);
  const std::vector<std::uint8_t> after = Bytes();
  // An edit that changes no saved byte would let the undo check pass trivially, so the case stops.
  ASSERT_NE(after, before) << "the edit changed nothing";
  // Exactly one step: a typed value is one step, not one per key.
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(window->mnuEditUndo->text(), QString("&Undo ") + edit.Name);
  EXPECT_TRUE(window->mnuEditUndo->isEnabled());

  if (edit.Wander) {
    // Any group other than the selected one: 0 goes to 1, anything else to 0.
    const int other = window->SelectedGroup() == 0 ? 1 : 0;
    ClickRow(window->tabFeatures->lstGroup, other);
  }
  // The keys work wherever the focus is; here on a list of the window the
  // edit was made in.
  QApplication::setActiveWindow(place);
  // In the main window the group list takes the focus; in a dialog the first list findChildren
  // returns.
  const char* listName = place == window.get() ? "lstGroup" : nullptr;
  for (QListWidget* list : place->findChildren<QListWidget*>()) {
    if (listName == nullptr || list->objectName() == listName) {
      list->setFocus();
      break;
    }
  }
  // Ctrl+Z is sent from a list, not a text box, so no box's own undo can take the key.
  PressKeys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), before) << "undo";
  EXPECT_EQ(window->mnuEditRedo->text(), QString("&Redo ") + edit.Name);
  if (edit.Shown) {
    EXPECT_EQ(edit.Shown(*this), shownBefore);
  }

  // Ctrl+Y and Ctrl+Shift+Z are both checked as redo keys, each after an undo.
  PressKeys(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), after) << "redo with Ctrl+Y";
  PressKeys(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Bytes(), before) << "undo again";
  PressKeys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Bytes(), after) << "redo with Ctrl+Shift+Z";
  // Still one: undo and redo move along the stack without adding steps.
  EXPECT_EQ(Stack()->count(), 1);
}

// Each instance is named after its Tag, so every Tag keeps to letters and digits as test names
// need.
INSTANTIATE_TEST_SUITE_P(EveryKindOfEdit, UndoRedoTest, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           return std::string(info.param.Tag);
                         });

// ---- History as a whole ----

struct HistoryTest : MainWindowFixture {
  // Same starting profile, with nothing on the stack.
  HistoryTest() { window->document().ReplaceProfile(StartingProfile()); }
  QUndoStack* Stack() { return window->document().undoStack(); }
  // No selectAll here: keys go in at the cursor, so two calls extend the same text.
  void Type(QLineEdit* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  // Sent to whatever has the focus, so a text box gets the first chance at Ctrl+Z.
  void PressUndo() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier); }
};

TEST_F(HistoryTest, TypingInOneBoxIsOneStepUntilTheFocusLeavesIt) {
  window->tabMain->setCurrentIndex(1);
  // Width starts as "32"; selecting all makes "1" replace it, and "2" then gives "12".
  window->tabArea->txtWidth->selectAll();
  Type(window->tabArea->txtWidth, "1");
  Type(window->tabArea->txtWidth, "2");
  // Both keys in the same box make one step.
  EXPECT_EQ(Stack()->count(), 1);
  Type(window->tabArea->txtOffsetHeight, "5");  // another box: a step of its own
  EXPECT_EQ(Stack()->count(), 2);
  window->tabArea->txtWidth->selectAll();
  // Back in txtWidth after txtOffsetHeight had the focus: "7" is a new step, not merged into the
  // first.
  Type(window->tabArea->txtWidth, "7");  // back in the first box after leaving it
  EXPECT_EQ(Stack()->count(), 3);
  EXPECT_EQ(profile().Area.Width, 7);

  // Focus on a list, so Ctrl+Z goes to the Edit menu and not to a box's own undo.
  window->tabFeatures->lstGroup->setFocus();
  // Newest first: 7 back to 12, then the offset, then 12 back to 32.
  PressUndo();
  EXPECT_EQ(profile().Area.Width, 12);
  EXPECT_EQ(window->tabArea->txtWidth->text(), "12");
  PressUndo();
  EXPECT_EQ(profile().Area.OffsetTop, 0);
  PressUndo();
  EXPECT_EQ(profile().Area.Width, 32);
  EXPECT_EQ(window->tabArea->txtWidth->text(), "32");
}

TEST_F(HistoryTest, CtrlZInATextBoxTakesBackItsOwnTypingFirstThenTheEarlierSteps) {
  ClickRow(window->tabFeatures->lstGroup, 0);
  window->tabFeatures->chkRestEdgeUseDistMin->click();
  // The flag as it is after the click, to tell the two undos apart.
  const std::uint8_t use = profile().Groups[0].RestEdgeUseDistMin;
  window->tabFeatures->txtRestEdgeDistMinFadeInset->selectAll();
  Type(window->tabFeatures->txtRestEdgeDistMinFadeInset, "45");
  ASSERT_EQ(profile().Groups[0].RestEdgeDistMinFadeInset, 45);

  // The focus stays in the box: its own undo goes first, and the profile
  // follows the box.
  PressUndo();
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMinFadeInset->text(), "0");
  // The box's own undo takes away the typed 45, and the profile takes the box's value, 0.
  EXPECT_EQ(profile().Groups[0].RestEdgeDistMinFadeInset, 0);
  // The checkbox click is untouched by that first undo.
  EXPECT_EQ(profile().Groups[0].RestEdgeUseDistMin, use);
  // With nothing of its own left the key reaches the Edit menu.
  PressUndo();
  EXPECT_NE(profile().Groups[0].RestEdgeUseDistMin, use);
  // A single command remains on the stack, the checkbox click, now undone; the typed 45 left no
  // step behind.
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_FALSE(Stack()->canUndo());
}

TEST_F(HistoryTest, EditMenuSitsBetweenFileAndHelpAndIsLockedDuringARun) {
  QStringList menus;
  for (QAction* action : window->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Help"}));
  // With an empty stack the action has no step name after it.
  EXPECT_EQ(window->mnuEditUndo->text(), "&Undo");
  EXPECT_FALSE(window->mnuEditUndo->isEnabled());
  EXPECT_FALSE(window->mnuEditRedo->isEnabled());

  ClickRow(window->tabFeatures->lstGroup, 0);
  // One step exists before the run, so the undo action goes into it enabled.
  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Delete);
  ASSERT_TRUE(window->mnuEditUndo->isEnabled());
  bool undoDuringRun = true;
  const std::vector<std::uint8_t> beforeRun = WriteProfileBytes(profile());
  // Called while the run is going; it records the action's state and tries Ctrl+Z.
  window->host().PollHook = [&](int) {
    undoDuringRun = window->mnuEditUndo->isEnabled();
    // The keys do nothing either.
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
  };
  window->tabPlacement->cmdPlacementStart->click();
  // The hook captures this test's locals by reference, so it is removed once the run is over.
  window->host().PollHook = nullptr;
  EXPECT_FALSE(undoDuringRun);
  ASSERT_GT(profile().PlacedFeatureCount(), 0);
  EXPECT_EQ(window->mnuEditUndo->text(), "&Undo Placement run");
  EXPECT_TRUE(window->mnuEditUndo->isEnabled());
  // Two steps, the group deletion and the run; the Ctrl+Z sent during the run added or removed
  // none.
  EXPECT_EQ(Stack()->count(), 2);

  window->mnuEditUndo->trigger();
  // Undoing the run brings back the bytes from just before it, placed features included.
  EXPECT_EQ(WriteProfileBytes(profile()), beforeRun);
  EXPECT_EQ(window->mnuEditUndo->text(), "&Undo Delete Group");
  EXPECT_EQ(window->mnuEditRedo->text(), "&Redo Placement run");
}

TEST_F(HistoryTest, UnloadingAndItsUndoMoveTheHeightmapWithoutCopyingIt) {
  // The buffer's address before unloading.
  const std::uint8_t* cells = profile().Heightmap.Cells.data();
  window->tabArea->cmdHeightmapUnload->click();
  ASSERT_EQ(profile().Heightmap.Loaded, 0);
  window->mnuEditUndo->trigger();
  EXPECT_EQ(profile().Heightmap.Loaded, 1);
  // Same address: the cells were moved out and back, and a std::vector move keeps its buffer
  // instead of copying it.
  EXPECT_EQ(profile().Heightmap.Cells.data(), cells);
  window->mnuEditRedo->trigger();
  window->mnuEditUndo->trigger();
  // Still the same buffer after a redo and a second undo.
  EXPECT_EQ(profile().Heightmap.Cells.data(), cells);
}

TEST_F(HistoryTest, NewAndOpenClearTheHistoryAndSavingIsNoStep) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("forest.stmk");
  AddGroupNamed("Ferns");
  prompts->Files = {ChosenFile{path.toStdString(), "forest.stmk"}};
  // Saving records nothing: the stack stays at one step.
  window->mnuFileSaveAs->trigger();
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(Stack()->count(), 1);
  EXPECT_EQ(window->mnuEditUndo->text(), "&Undo Insert Group");  // first, before the others

  // Answers the question File New asks.
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileNew->trigger();
  // New empties the history as well as the profile.
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_FALSE(window->mnuEditUndo->isEnabled());

  // A step exists before the open, so the zero after it shows the open cleared the history.
  AddGroupNamed("Ferns");
  prompts->Files = {ChosenFile{path.toStdString(), "forest.stmk"}};
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileOpen->trigger();
  // Four groups, the three from StartingProfile and Ferns, as saved; the Ferns added after New is
  // gone.
  ASSERT_EQ(profile().GroupCount(), 4);
  EXPECT_EQ(Stack()->count(), 0);
  EXPECT_FALSE(window->mnuEditUndo->isEnabled());
}

}  // namespace
}  // namespace stmk::test
