// The main window and the four restriction dialogs together, driven as a user
// drives them: the dialogs' selections after group edits, the editing lock
// during a run, and one whole session from an empty profile to a reopened file.

#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <optional>

#include "FrmRestFixture.h"
#include "MainWindowFixture.h"
#include "mapfiles/TntMap.h"
#include "model/Random.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

/// A map of `width` × `height` cells, every cell free, heights rising from
/// the left edge to the right.
std::vector<std::uint8_t> MapFile(std::int32_t width, std::int32_t height) {
  // Each cell's height is four times its column, so a 24-wide map rises 0, 4, 8 … 92 from left to
  // right; widths 16 and 24 used here keep every value within a byte.
  TntMap map = MakeMap(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) SetHeight(map, x, y, static_cast<std::uint8_t>(x * 4));
  }
  return LayOut(map);
}

struct SessionTest : ::testing::Test {
  SessionTest() {
    TestApp();
    // The raw pointer is taken before ownership moves into the window, so tests can still queue
    // files and answers and read the messages shown.
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window = std::make_unique<frmMain>(random, std::move(scripted));
    window->show();
    height = window->frmRestHeight;
    slope = window->frmRestSlope;
    groups = window->frmRestGroup;
    locations = window->frmRestLocation;
  }
  // Runs while window and the dialog pointers are still valid, before any member is destroyed.
  ~SessionTest() override { window->EndProgram(); }

  Profile& profile() { return window->profile(); }

  // selectAll first, so the typed text replaces what the box held instead of going in at the
  // cursor.
  static void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Enter in the group name box adds a group; where it lands depends on the main window's
  // selection, as the first test shows.
  void AddGroupNamed(const QString& name) {
    Type(window->tabFeatures->txtGroupAdd, name);
    QTest::keyClick(window->tabFeatures->txtGroupAdd, Qt::Key_Return);
  }
  void AddFeatureNamed(const QString& name) {
    Type(window->tabFeatures->txtFeatureAdd, name);
    QTest::keyClick(window->tabFeatures->txtFeatureAdd, Qt::Key_Return);
  }
  void MainSelects(int row) { ClickRow(window->tabFeatures->lstGroup, row); }
  void Choose(const std::string& path) {
    // The shown name is the part after the last '/': "/tmp/x/land.tnt" gives "land.tnt"; with no
    // '/' find_last_of returns npos and npos + 1 wraps to 0, so the whole path is used.
    prompts->Files.push_back(ChosenFile{path, path.substr(path.find_last_of('/') + 1)});
  }
  /// Messages shown with the error or warning icon.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const auto& m : prompts->Messages) {
      if (m.Icon == MessageIcon::Error || m.Icon == MessageIcon::Warning) errors.push_back(m.Text);
    }
    return errors;
  }
  QListWidget* GroupDialogList() { return Child<QListWidget>(groups, "lstGroup"); }

  // Declared before window, so it is constructed first and destroyed after the window it is handed
  // to.
  Random random{20261212};
  ScriptedPrompts* prompts = nullptr;
  std::unique_ptr<frmMain> window;
  FrmRestRange* height = nullptr;
  FrmRestRange* slope = nullptr;
  FrmRestGroup* groups = nullptr;
  FrmRestLocation* locations = nullptr;
};

// With nothing selected yet the three names land as Trees 0, Rocks 1, Bushes 2, the order the
// marks below confirm.
TEST_F(SessionTest, GroupDialogSelectionAfterRenameAddMoveAndDeleteInTheMainWindow) {
  for (const char* name : {"Trees", "Rocks", "Bushes"}) AddGroupNamed(name);
  MainSelects(1);
  ClickRow(GroupDialogList(), 2);
  // Main window on Rocks and dialog on Bushes: the main window's group is marked §, rows above it
  // » and rows below it «, as this and the next expected lines show.
  EXPECT_EQ(Lines(GroupDialogList()), (std::vector<std::string>{"» Trees", "§ Rocks", "« Bushes"}));

  // Selecting another group redraws the marks and keeps the dialog's choice.
  MainSelects(2);
  // The dialog's own row stays 2 after the main window switches groups.
  EXPECT_EQ(groups->CurrentSelection(), 2);
  EXPECT_EQ(Lines(GroupDialogList()), (std::vector<std::string>{"» Trees", "» Rocks", "§ Bushes"}));
  // With main 2 and dialog 2 both are 2; below, main 3 with dialog 2 gives High 3 and Low 2, the
  // larger and smaller index of the pair.
  EXPECT_EQ(groups->PairGroupHigh, 2);
  EXPECT_EQ(groups->PairGroupLow, 2);

  // A new name keeps it.
  Type(window->tabFeatures->txtGroupAdd, "Shrubs");
  // Insert renames the selected group, Bushes at index 2, instead of adding one, so no index
  // shifts and the dialog can keep its row.
  QTest::keyClick(window->tabFeatures->txtGroupAdd, Qt::Key_Insert);
  EXPECT_EQ(groups->CurrentSelection(), 2);
  EXPECT_EQ(Lines(GroupDialogList()).back(), "§ Shrubs");

  // A group appended at the end keeps it too.
  AddGroupNamed("Ferns");
  // Rocks was deselected earlier: the main window was on 2, the last group, so Ferns is appended
  // at 3 and becomes the main selection.
  EXPECT_EQ(window->SelectedGroup(), 3);
  EXPECT_EQ(groups->CurrentSelection(), 2);
  EXPECT_EQ(groups->PairGroupHigh, 3);
  EXPECT_EQ(groups->PairGroupLow, 2);

  // A group added anywhere else is moved into place: nothing stays selected.
  MainSelects(0);
  // With Trees selected, Reeds goes in at index 1 and every later group shifts down by one, so the
  // dialog's row 2 no longer names the same group; the row is dropped and the fields go back to
  // the cleared frame.
  AddGroupNamed("Reeds");
  EXPECT_EQ(window->SelectedGroup(), 1);
  EXPECT_EQ(groups->CurrentSelection(), -1);
  EXPECT_EQ(ReadFrame(groups, RestrictionNames("RestGroup")), ClearedFrame());

  // A move or a delete leaves nothing selected in the dialog.
  ClickRow(GroupDialogList(), 0);
  // Index 2 is now Rocks; Minus moves it up to 1, and the dialog row clicked just before is
  // dropped.
  MainSelects(2);
  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Minus);
  EXPECT_EQ(window->SelectedGroup(), 1);
  EXPECT_EQ(groups->CurrentSelection(), -1);
  // Row 3 is picked again only to show that the delete below clears it too.
  ClickRow(GroupDialogList(), 3);
  // Delete removes the main window's group, Rocks at 1, leaving Trees, Reeds, Shrubs and Ferns,
  // with Trees selected.
  QTest::keyClick(window->tabFeatures->lstGroup, Qt::Key_Delete);
  EXPECT_EQ(profile().GroupCount(), 4);
  EXPECT_EQ(window->SelectedGroup(), 0);
  EXPECT_EQ(groups->CurrentSelection(), -1);
  EXPECT_EQ(Lines(GroupDialogList()).size(), 4U);
  // Each group's pair table shrinks with the group list: one RestGroup entry per remaining group.
  for (const Group& g : profile().Groups) {
    EXPECT_EQ(g.RestGroup.size(), 4U);
  }
}

TEST_F(SessionTest, HiddenDialogsFollowTheMainWindowsGroupAtOnce) {
  AddGroupNamed("Trees");
  AddGroupNamed("Rocks");
  // A range and a location are created while both dialogs stay hidden.
  Child<QPushButton>(height, "cmdHeightNew")->click();
  Child<QPushButton>(locations, "cmdLocationNew")->click();
  // Written straight into the profile, bypassing the dialogs, so the boxes can only show 70 and 90
  // if selecting a group reloads them from the profile.
  profile().Groups[0].RestHeight[0].DistMin = 70;
  profile().Groups[0].RestLocation[0].DistMax = 90;
  EXPECT_FALSE(height->isVisible());

  MainSelects(0);
  EXPECT_EQ(Child<QLineEdit>(height, "txtRestHeightDistMin")->text(), "70");
  EXPECT_EQ(Child<QLineEdit>(locations, "txtRestLocationDistMax")->text(), "90");
  MainSelects(1);
  // Rocks' restriction was never touched, so it shows the untouched minimum of 16, and showing it
  // left Trees' 70 in place.
  EXPECT_EQ(Child<QLineEdit>(height, "txtRestHeightDistMin")->text(), "16");
  EXPECT_EQ(profile().Groups[0].RestHeight[0].DistMin, 70);
}

TEST_F(SessionTest, NothingCanBeEditedWhileARunIsGoing) {
  const QTemporaryDir dir;
  const std::string mapPath = dir.filePath("land.tnt").toStdString();
  // A 16×16 map with heights 0 to 60; loading it below makes the whole map the area.
  WriteBytes(mapPath, MapFile(16, 16));
  AddGroupNamed("Trees");
  AddFeatureNamed("Oak");
  Type(window->tabFeatures->txtDensity, "10");
  Child<QPushButton>(height, "cmdHeightNew")->click();
  Child<QPushButton>(slope, "cmdSlopeNew")->click();
  Child<QPushButton>(locations, "cmdLocationNew")->click();
  Choose(mapPath);
  window->tabArea->cmdHeightmapLoad->click();
  // Rows are selected in the main window, the height list and the group dialog so that their
  // clearing after the run can be checked.
  MainSelects(0);
  ClickRow(Child<QListWidget>(height, "lstHeight"), 0);
  ClickRow(GroupDialogList(), 0);
  // Only groups and counts are compared afterwards, since the run itself writes placed features
  // into the profile.
  const Profile before = profile();

  int polls = 0;
  std::vector<std::string> editable;
  window->host().PollHook = [&](int) {
    // Only the first poll inspects and pokes the dialogs; later polls only raise the count.
    if (polls++ > 0) return;
    for (QWidget* dialog : std::initializer_list<QWidget*>{height, slope, groups, locations}) {
      for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Only input widgets are checked; other children are ignored whatever their state.
        const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QListWidget*>(w) ||
                             qobject_cast<QPushButton*>(w);
        if (control && w->isEnabled()) editable.push_back(w->objectName().toStdString());
      }
    }
    // Clicks and keys reach nothing.
    Child<QPushButton>(height, "cmdHeightNew")->click();
    Child<QPushButton>(locations, "cmdLocationNew")->click();
    QTest::keyClick(Child<QListWidget>(slope, "lstSlope"), Qt::Key_Delete);
    // Were the box open, this paste would write 99 into Trees' height restriction and break the
    // Groups comparison below.
    Paste(Child<QLineEdit>(height, "txtRestHeightDistMin"), "99");
  };
  window->tabPlacement->cmdPlacementStart->click();

  // polls > 0 proves the hook ran, so an empty list of editable controls is not just a hook that
  // never fired.
  EXPECT_GT(polls, 0);
  EXPECT_EQ(editable, std::vector<std::string>{});
  EXPECT_EQ(profile().HeightRangeCount(), 1);
  EXPECT_EQ(profile().SlopeRangeCount(), 1);
  EXPECT_EQ(profile().LocationCount(), 1);
  // Groups hold every restriction, so this also proves the clicks, keys and paste during the run
  // changed nothing.
  EXPECT_EQ(profile().Groups, before.Groups);

  // After the run everything is usable again and nothing is selected.
  EXPECT_TRUE(Child<QListWidget>(height, "lstHeight")->isEnabled());
  EXPECT_TRUE(Child<QPushButton>(locations, "cmdLocationNew")->isEnabled());
  EXPECT_TRUE(GroupDialogList()->isEnabled());
  // -1 is no selected row: the run leaves the lists with nothing selected.
  EXPECT_EQ(Selected(Child<QListWidget>(height, "lstHeight")), -1);
  EXPECT_EQ(groups->CurrentSelection(), -1);
}

TEST_F(SessionTest, AWholeSessionIsSavedAndFoundAgainAfterReopening) {
  const QTemporaryDir dir;
  const std::string mapPath = dir.filePath("land.tnt").toStdString();
  const std::string copyPath = dir.filePath("land-copy.tnt").toStdString();
  const std::string profilePath = dir.filePath("forest.stmk").toStdString();
  WriteBytes(mapPath, MapFile(24, 20));
  // A byte-for-byte copy receives the export, so the file the heightmap was loaded from stays as
  // written.
  WriteBytes(copyPath, ReadBytes(mapPath));

  // Groups, features and densities in the main window.
  AddGroupNamed("Trees");
  AddFeatureNamed("Oak");
  AddFeatureNamed("Pine");
  Type(window->tabFeatures->txtDensity, "30");
  AddGroupNamed("Rocks");
  AddFeatureNamed("Boulder");
  Type(window->tabFeatures->txtDensity, "5");
  ASSERT_EQ(profile().GroupCount(), 2);
  // Typed ratios are stored times 1000: 30 becomes 30000 and 5 becomes 5000.
  EXPECT_EQ(profile().Groups[0].DensityRatio, 30000);
  EXPECT_EQ(profile().Groups[1].DensityRatio, 5000);

  // The heightmap: the whole map becomes the area.
  Choose(mapPath);
  window->tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(profile().Heightmap.Loaded, 1);
  EXPECT_EQ(profile().Area.Width, 24);
  EXPECT_EQ(profile().Area.Height, 20);

  // A height range: low ground up to 60, Trees keep 32 pixels from it.
  window->tabFeatures->cmdRestHeight->click();
  EXPECT_TRUE(height->isVisible());
  Child<QPushButton>(height, "cmdHeightNew")->click();
  Child<QCheckBox>(height, "chkUseHeightMax")->click();
  Type(Child<QLineEdit>(height, "txtHeightMax"), "60");
  Type(Child<QLineEdit>(height, "txtHeightMaxFadeInset"), "8");
  ChooseEntry(Child<QComboBox>(height, "cmbHeightMaxFadeGrad"), 1);
  EXPECT_EQ(Lines(Child<QListWidget>(height, "lstHeight")), std::vector<std::string>{"< - 8w)60"});
  // Restriction boxes in the height dialog edit the group selected in the main window, so Trees is
  // selected before its distance is typed.
  MainSelects(0);
  Child<QCheckBox>(height, "chkRestHeightUseDistMin")->click();
  Type(Child<QLineEdit>(height, "txtRestHeightDistMin"), "32");

  // A slope range that Rocks stay within 400 pixels of.
  window->tabFeatures->cmdRestSlope->click();
  Child<QPushButton>(slope, "cmdSlopeNew")->click();
  Child<QCheckBox>(slope, "chkUseSlopeMin")->click();
  Type(Child<QLineEdit>(slope, "txtSlopeMin"), "2");
  // Switching to Rocks and clicking slope row 0 makes the restriction boxes edit Rocks'
  // restriction on that range.
  MainSelects(1);
  ClickRow(Child<QListWidget>(slope, "lstSlope"), 0);
  Child<QCheckBox>(slope, "chkRestSlopeUseDistMax")->click();
  Type(Child<QLineEdit>(slope, "txtRestSlopeDistMax"), "400");

  // A location that Rocks keep 48 pixels from.
  window->tabFeatures->cmdRestLocation->click();
  Child<QPushButton>(locations, "cmdLocationNew")->click();
  Type(Child<QLineEdit>(locations, "txtY"), "5");
  Type(Child<QLineEdit>(locations, "txtX"), "12");
  Child<QCheckBox>(locations, "chkAdjustHeight")->click();
  Child<QCheckBox>(locations, "chkRestLocationUseDistMin")->click();
  Type(Child<QLineEdit>(locations, "txtRestLocationDistMin"), "48");
  EXPECT_EQ(Lines(Child<QListWidget>(locations, "lstLocation")),
            std::vector<std::string>{"y:5,x:12"});

  // Trees and Rocks keep 24 pixels apart, with a wave fade of 8.
  window->tabFeatures->cmdRestGroup->click();
  // With Rocks selected in the main window, dialog row 0 is Trees, so these values edit the
  // Trees–Rocks pair.
  ClickRow(GroupDialogList(), 0);
  Type(Child<QLineEdit>(groups, "txtRestGroupDistMin"), "24");
  Type(Child<QLineEdit>(groups, "txtRestGroupDistMinFadeInset"), "8");
  ChooseEntry(Child<QComboBox>(groups, "cmbRestGroupDistMinFadeGrad"), 1);

  // The pair's restriction is stored twice, in each group's RestGroup at the other group's index,
  // and both copies must match; the first two values are the use flag and the minimum distance, as
  // Trees' height restriction, use 1 and distance 32, shows.
  const DistanceRestriction apart{1, 24, 8, 1, 0, 0, 0, 0};
  EXPECT_EQ(profile().Groups[1].RestGroup[0], apart);
  EXPECT_EQ(profile().Groups[0].RestGroup[1], apart);
  EXPECT_EQ(profile().Groups[0].RestHeight[0], (DistanceRestriction{1, 32, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(profile().Groups[1].RestSlope[0], (DistanceRestriction{0, 16, 0, 0, 1, 400, 0, 0}));
  EXPECT_EQ(profile().Groups[1].RestLocation[0], (DistanceRestriction{1, 48, 0, 0, 0, 0, 0, 0}));
  // Trees never got a location restriction, so it keeps the default one.
  EXPECT_EQ(profile().Groups[0].RestLocation[0], DefaultRangeRestriction());
  EXPECT_EQ(profile().HeightRanges[0], (HeightRange{0, 0, 0, 0, 1, 60, 8, 1}));
  EXPECT_EQ(profile().SlopeRanges[0], (SlopeRange{1, 2, 0, 0, 0, 255, 0, 0}));
  // Location lists X first: txtX 12 and txtY 5 give {12, 5, 0}.
  EXPECT_EQ(profile().Locations[0], (Location{12, 5, 0}));

  // The run.
  window->tabPlacement->cmdPlacementStart->click();
  // The progress text is printed on failure so the place the run stopped can be seen.
  EXPECT_NE(window->ProgressText().find("[Finished: "), std::string::npos)
      << window->ProgressText();
  ASSERT_GT(profile().PlacedFeatureCount(), 0);
  // No prompt of any kind was shown during the run.
  EXPECT_EQ(prompts->MessageTexts(), std::vector<std::string>{});

  // The implant into a copy of the map: every placed feature stands on its
  // cell under its own name.
  Choose(copyPath);
  // Three Yes answers are queued for the questions the export may ask.
  prompts->Answers = {MessageAnswer::Yes, MessageAnswer::Yes, MessageAnswer::Yes};
  window->tabPlacement->cmdMappedExportTNT->click();
  TntMap implanted;
  std::string error;
  const std::vector<std::uint8_t> bytes = ReadBytes(copyPath);
  ASSERT_TRUE(ReadTntMap(bytes, implanted, error)) << error;
  for (const PlacedFeature& f : profile().PlacedFeatures) {
    // Cells are row-major with the map's width of 24: a feature at TileX 3, TileY 2 is cell 51.
    const std::size_t cell = static_cast<std::size_t>(f.TileY) * 24 + f.TileX;
    // Each cell has four attribute bytes; bytes 1 and 2 hold the index into FeatureNames, low byte
    // first, so for cell 51 these are bytes 205 and 206.
    const int value =
        implanted.Attributes[4 * cell + 1] | (implanted.Attributes[4 * cell + 2] << 8);
    // ASSERT stops before an out-of-range index is used to read FeatureNames below.
    ASSERT_LT(value, static_cast<int>(implanted.FeatureNames.size()));
    const Group& g = profile().Groups[static_cast<std::size_t>(f.GroupIndex)];
    EXPECT_EQ(FeatureNameText(implanted.FeatureNames[static_cast<std::size_t>(value)]),
              g.Features[static_cast<std::size_t>(f.FeatureIndex)]);
  }

  // Save, start afresh, open again.
  Choose(profilePath);
  window->mnuFileSaveAs->trigger();
  // The title ends with the name of the file just saved.
  EXPECT_EQ(window->windowTitle(), "Strewmark v6 - forest.stmk");
  const Profile saved = profile();
  // One Yes answers the question File New asks.
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileNew->trigger();
  ASSERT_EQ(profile().GroupCount(), 0);
  // New empties the dialogs' lists as well as the profile.
  EXPECT_EQ(Child<QListWidget>(height, "lstHeight")->count(), 0);
  Choose(profilePath);
  prompts->Answers = {MessageAnswer::Yes};
  window->mnuFileOpen->trigger();

  EXPECT_TRUE(profile().SameContent(saved));
  EXPECT_EQ(Errors(), std::vector<std::string>{});

  // Every value shows again in the dialogs.
  EXPECT_EQ(Lines(Child<QListWidget>(height, "lstHeight")), std::vector<std::string>{"< - 8w)60"});
  EXPECT_EQ(Lines(Child<QListWidget>(slope, "lstSlope")), std::vector<std::string>{"2(0l - >"});
  EXPECT_EQ(Lines(Child<QListWidget>(locations, "lstLocation")),
            std::vector<std::string>{"y:5,x:12"});
  // After the open no group is selected in the main window, so both rows carry the mark of rows
  // below the selection.
  EXPECT_EQ(Lines(GroupDialogList()), (std::vector<std::string>{"« Trees", "« Rocks"}));
  MainSelects(0);
  ClickRow(Child<QListWidget>(height, "lstHeight"), 0);
  // Field order of the range frame: the minimum side all 0, then the maximum side on with 60, fade
  // inset 8 and gradient 1.
  EXPECT_EQ(ReadFrame(height, RangeNames("Height")).Shown,
            (std::vector<std::string>{"0", "0", "0", "0", "1", "60", "8", "1"}));
  EXPECT_EQ(ReadFrame(height, RestrictionNames("RestHeight")).Shown,
            (std::vector<std::string>{"1", "32", "0", "0", "0", "0", "0", "0"}));
  // Row 1 is Rocks while Trees is selected in the main window: the pair edited above, seen from
  // the other side.
  ClickRow(GroupDialogList(), 1);
  EXPECT_EQ(ReadFrame(groups, RestrictionNames("RestGroup")).Shown,
            (std::vector<std::string>{"1", "24", "8", "1", "0", "0", "0", "0"}));
  MainSelects(1);
  ClickRow(Child<QListWidget>(slope, "lstSlope"), 0);
  EXPECT_EQ(Child<QLineEdit>(slope, "txtRestSlopeDistMax")->text(), "400");
  ClickRow(Child<QListWidget>(locations, "lstLocation"), 0);
  EXPECT_EQ(Child<QLineEdit>(locations, "txtY")->text(), "5");
  EXPECT_EQ(Child<QLineEdit>(locations, "txtX")->text(), "12");
  EXPECT_EQ(Child<QLineEdit>(locations, "txtRestLocationDistMin")->text(), "48");
  // Selecting rows and reading boxes must write nothing back into the profile.
  EXPECT_TRUE(profile().SameContent(saved)) << "looking changed nothing";
}

}  // namespace
}  // namespace stmk::test
