// The map view in the loop a map maker works in: the live preview of a run,
// the group the view keeps, the readout panel, the layer keys, the colours
// that stay with a group and the drawing of features zoomed out.

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "MainWindowFixture.h"
#include "mapfiles/MapPicture.h"
#include "mapfiles/TntMap.h"
#include "model/ProfileOperations.h"
#include "placement/GroupChance.h"
#include "support/TntBuilder.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/mapview/PreviewRun.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

// Fixture for the map view tests. Each test builds its profile, then calls OpenView, and waits for
// the preview or the masks before checking them.
struct MapViewLoopTest : MainWindowFixture {
  MapViewWindow* view() { return window->frmMapView; }
  MapCanvas* canvas() { return window->frmMapView->picMapView; }
  ProfileDocument& document() { return window->document(); }

  /// A square map of `side` cells whose heights rise to the lower right.
  void LoadMap(std::int32_t side) {
    Profile& p = profile();
    p.Heightmap.Loaded = 1;
    p.Heightmap.Height = side;
    p.Heightmap.Width = side;
    p.Heightmap.Cells.resize(static_cast<std::size_t>(side) * side);
    for (std::int32_t r = 0; r < side; ++r) {
      for (std::int32_t c = 0; c < side; ++c) {
        p.Heightmap.Cells[static_cast<std::size_t>(r) * side + c] =
            static_cast<std::uint8_t>((r + c) * 4);
      }
    }
    // The area covers the whole map, and its last field turns heightmap use on.
    p.Area = {side, side, 0, 0, 1};
  }

  // Opens the view through its menu action, lets queued events run, then waits for the terrain so
  // the canvas is drawn.
  void OpenView() {
    window->mnuViewMapView->trigger();
    QApplication::processEvents();
    canvas()->WaitForTerrain();
  }

  /// The preview once computed for the profile as it is now.
  std::shared_ptr<const PreviewResult> WaitForPreview() {
    for (int i = 0; i < 200; ++i) {
      QApplication::processEvents();
      view()->WaitForPreview();
      if (view()->PreviewCurrent()) return view()->ShownPreview();
      QTest::qWait(5);
    }
    ADD_FAILURE() << "no preview";
    return nullptr;
  }
};

/// Small profiles whose runs differ in what the engine must respect.
struct PreviewCase {
  const char* What;
  void (*Build)(Profile&);
};

// Each builder fills a cleared profile, so the cases share nothing.
const PreviewCase kPreviewCases[] = {
    {"two groups, the second kept away from the first",
     [](Profile& p) {
       p.Area = {48, 40, 0, 0, 0};
       AddGroup(p, "Trees", 0);
       AddFeature(p, 0, "Tree1");
       AddFeature(p, 0, "Tree2");
       p.Groups[0].DensityType = DensityType::Amount;
       p.Groups[0].DensityAmount = 60;
       AddGroup(p, "Rocks", 1);
       AddFeature(p, 1, "Rock1");
       p.Groups[1].DensityType = DensityType::Amount;
       p.Groups[1].DensityAmount = 40;
       p.Groups[1].RestGroup[0] = {1, 48, 16, FadeGradient::Linear, 0, 0, 0, 0};
     }},
    {"a location",
     [](Profile& p) {
       p.Area = {40, 46, 0, 0, 0};
       AddGroup(p, "Bushes", 0);
       AddFeature(p, 0, "Bush");
       p.Groups[0].DensityType = DensityType::Amount;
       p.Groups[0].DensityAmount = 45;
       Location_Create(p);
       p.Locations[0] = {30, 10, 0};
       p.Groups[0].RestLocation[0] = {0, 0, 0, 0, 1, 200, 64, FadeGradient::Wave};
     }},
    {"a height range on a heightmap",
     [](Profile& p) {
       p.Heightmap.Loaded = 1;
       p.Heightmap.Height = p.Heightmap.Width = 32;
       // Column c has height 8c. HeightMin 100 therefore starts at column 13 (104), and column 12
       // (96) lies below the range.
       p.Heightmap.Cells.resize(32 * 32);
       for (std::size_t k = 0; k < p.Heightmap.Cells.size(); ++k) {
         p.Heightmap.Cells[k] = static_cast<std::uint8_t>((k % 32) * 8);
       }
       p.Area = {32, 32, 0, 0, 1};
       AddGroup(p, "Pines", 0);
       AddFeature(p, 0, "Pine");
       p.Groups[0].DensityType = DensityType::Amount;
       p.Groups[0].DensityAmount = 50;
       Height_Create(p);
       p.HeightRanges[0].UseHeightMin = 1;
       p.HeightRanges[0].HeightMin = 100;
       p.Groups[0].RestHeight[0].UseDistMax = 1;
       p.Groups[0].RestHeight[0].DistMax = 16;
     }},
};

// For each case, a preview with its own seed must equal, feature by feature and in order, what
// Start places with Keep seed on. The preview adds no undo step; the run adds exactly one.
TEST_F(MapViewLoopTest, ThePreviewIsWhatStartWithTheSameSeedPlaces) {
  for (const PreviewCase& c : kPreviewCases) {
    SCOPED_TRACE(c.What);
    ClearProfile(profile());
    c.Build(profile());
    // The profile was rewritten in place rather than through the document's edits, so the document
    // is told before the window refreshes.
    document().ProfileWasReplaced();
    window->RefreshMainWindow();
    // An empty Seed box with Keep seed off leaves the seed to the preview.
    window->tabPlacement->txtSeed->clear();
    window->tabPlacement->chkKeepSeed->setChecked(false);
    OpenView();
    // An empty Seed box gets a seed from the preview, shown in it.
    ASSERT_TRUE(window->tabPlacement->txtSeed->text().isEmpty());
    view()->chkLayerPreview->setChecked(true);
    const auto preview = WaitForPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(window->tabPlacement->txtSeed->text(), QString::number(preview->Seed));
    ASSERT_EQ(preview->End, RunEnd::Finished);
    ASSERT_FALSE(preview->Features.empty());
    EXPECT_TRUE(profile().PlacedFeatures.empty()) << "the preview changes nothing";
    EXPECT_FALSE(document().undoStack()->canUndo());

    // With Keep seed on, Start reuses the seed in the box, which is the preview's.
    window->tabPlacement->chkKeepSeed->setChecked(true);
    QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
    const auto& placed = profile().PlacedFeatures;
    ASSERT_EQ(placed.size(), preview->Features.size());
    for (std::size_t k = 0; k < placed.size(); ++k) {
      EXPECT_EQ(placed[k], preview->Features[k]) << "feature " << k;
    }
    EXPECT_EQ(document().undoStack()->count(), 1);
    // The legend counts both.
    EXPECT_TRUE(view()->lstLegend->item(0)->text().contains(
        QString("preview %1")
            .arg(std::count_if(placed.begin(), placed.end(),
                               [](const PlacedFeature& f) { return f.GroupIndex == 0; }))))
        << view()->lstLegend->item(0)->text().toStdString();
    // Switched off and closed, so the next case opens the view afresh.
    view()->chkLayerPreview->setChecked(false);
    view()->close();
  }
}

TEST_F(MapViewLoopTest, APreviewAfterEachEditIsWhatStartPlaces) {
  // Three groups, each kept away from the ones before it, so that a later
  // group's features depend on the earlier ones'. After an edit of the last
  // group the preview begins at that group, after one of the first at the
  // start; after an undo at the first group the undo touched.
  ClearProfile(profile());
  profile().Area = {48, 64, 0, 0, 0};
  for (const char* name : {"Trees", "Rocks", "Bushes"}) {
    const std::int32_t g = profile().GroupCount();
    AddGroup(profile(), name, g);
    AddFeature(profile(), g, std::string(name) + "1");
    profile().Groups[static_cast<std::size_t>(g)].DensityType = DensityType::Amount;
    profile().Groups[static_cast<std::size_t>(g)].DensityAmount = 40;
  }
  // Group g gets a restriction against every group h ≤ g, its own included, with a minimum
  // distance of 48 and a fade inset of 32. Reset to default first, so only these three fields are
  // on.
  for (std::size_t g = 0; g < 3; ++g) {
    for (std::size_t h = 0; h <= g; ++h) {
      DistanceRestriction& r = profile().Groups[g].RestGroup[h];
      r = DistanceRestriction{};
      r.UseDistMin = 1;
      r.DistMin = 48;
      r.DistMinFadeInset = 32;
    }
  }
  document().ProfileWasReplaced();
  window->RefreshMainWindow();
  // A fixed seed with Keep seed on, so the preview and each Start use the same seed.
  window->tabPlacement->txtSeed->setText("4242");
  window->tabPlacement->chkKeepSeed->setChecked(true);
  OpenView();
  view()->chkLayerPreview->setChecked(true);
  ASSERT_TRUE(WaitForPreview());
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"the last group", [&] { document().SetGroupField(2, GroupField::DensityAmount, 25); }},
      {"the first group", [&] { document().SetGroupField(0, GroupField::DensityAmount, 30); }},
      {"the middle group", [&] { document().SetGroupField(1, GroupField::DensityAmount, 55); }},
      {"an undo", [&] { document().Undo(); }},
  };
  // The last pass's Undo takes back the middle group's DensityAmount edit, because the run before
  // it was already undone.
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    edit();
    const auto preview = WaitForPreview();
    ASSERT_TRUE(preview);
    ASSERT_EQ(preview->End, RunEnd::Finished);
    QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
    EXPECT_EQ(profile().PlacedFeatures, preview->Features);
    // Undoing the run leaves the next edit's preview and Start starting from no placed features.
    document().Undo();  // the run
  }
}

// With the preview shown and Keep seed off, Start still uses the preview's seed. This holds
// whether the box was empty or held an earlier run's seed.
TEST_F(MapViewLoopTest, WhileThePreviewIsShownStartPlacesItWithoutKeepSeed) {
  struct Case {
    const char* What;
    std::function<void()> Prepare;
  };
  const std::vector<Case> cases = {
      {"the box filled by the preview", [this] { window->tabPlacement->txtSeed->clear(); }},
      {"the box holding the last run's seed",
       [this] {
         QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
         // An ASSERT inside this lambda returns from the lambda only, so the case still goes on.
         ASSERT_FALSE(window->tabPlacement->txtSeed->text().isEmpty());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ClearProfile(profile());
    kPreviewCases[0].Build(profile());
    document().ProfileWasReplaced();
    window->RefreshMainWindow();
    window->tabPlacement->chkKeepSeed->setChecked(false);
    c.Prepare();
    OpenView();
    view()->chkLayerPreview->setChecked(true);
    const auto preview = WaitForPreview();
    ASSERT_TRUE(preview);
    ASSERT_FALSE(preview->Features.empty());
    EXPECT_TRUE(view()->lblLegendNote->text().contains(
        QString("what Start places, with seed %1").arg(preview->Seed)))
        << view()->lblLegendNote->text().toStdString();
    ASSERT_FALSE(window->tabPlacement->chkKeepSeed->isChecked());
    QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
    EXPECT_EQ(window->tabPlacement->txtSeed->text(), QString::number(preview->Seed));
    EXPECT_EQ(profile().PlacedFeatures, preview->Features);
    view()->chkLayerPreview->setChecked(false);
    view()->close();
  }
}

TEST_F(MapViewLoopTest, AnEditRestartsThePreviewAndTheLegendSaysWhenItIsOlder) {
  kPreviewCases[0].Build(profile());
  window->RefreshMainWindow();
  window->tabPlacement->txtSeed->setText("777");
  OpenView();
  view()->chkLayerPreview->setChecked(true);
  const auto first = WaitForPreview();
  ASSERT_TRUE(first);
  // 777 comes from the Seed box set above.
  EXPECT_EQ(first->Seed, 777U);
  document().SetGroupField(0, GroupField::DensityAmount, 10);
  // Until the new one arrives the old one stays, said to be older.
  EXPECT_FALSE(view()->PreviewCurrent());
  EXPECT_TRUE(view()->lblLegendNote->text().contains("older than the profile"));
  const auto second = WaitForPreview();
  ASSERT_TRUE(second);
  // With an amount density, DensityAmount 10 gives exactly 10 features of group 0.
  EXPECT_EQ(std::count_if(second->Features.begin(), second->Features.end(),
                          [](const PlacedFeature& f) { return f.GroupIndex == 0; }),
            10);
  EXPECT_FALSE(view()->lblLegendNote->text().contains("older than the profile"));
  // The preview's features are drawn and named on hover.
  const PlacedFeature& f = second->Features.front();
  // Takes row then column and returns -1 when no feature is there, so ≥ 0 means drawn.
  const int shown = canvas()->PreviewFeatureAt(f.TileY, f.TileX);
  ASSERT_GE(shown, 0);
  EXPECT_TRUE(view()->ReadoutFor(f.TileY, f.TileX).contains("preview: group"));

  // A run that a start check would stop: the note says which.
  document().SetAreaField(AreaField::Width, 0);
  const auto none = WaitForPreview();
  ASSERT_TRUE(none);
  EXPECT_EQ(none->End, RunEnd::FailedCheck);
  EXPECT_TRUE(view()->lblLegendNote->text().contains("places nothing: the area holds no tile"))
      << view()->lblLegendNote->text().toStdString();
}

// Three ways of turning the preview off and on. Each must end with a new preview on seed 4242,
// even when the toggling happens before the first preview arrives.
TEST_F(MapViewLoopTest, SwitchingThePreviewOffAndOnAlwaysStartsOne) {
  kPreviewCases[0].Build(profile());
  window->RefreshMainWindow();
  window->tabPlacement->txtSeed->setText("4242");
  OpenView();
  const auto pressP = [this] {
    canvas()->setFocus();
    QTest::keyClick(canvas(), Qt::Key_P);
  };
  const auto clickBox = [this] {
    QCheckBox* box = view()->chkLayerPreview;
    // Clicked at x 6, half way down, near the box's left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
  };
  struct Case {
    const char* What;
    std::function<void()> Off;
    std::function<void()> On;
    bool WaitBetween;  ///< the first preview is on the screen before the switch
  };
  const std::vector<Case> cases = {
      {"P twice after the preview", pressP, pressP, true},
      {"untick and tick after the preview", clickBox, clickBox, true},
      {"P twice while it is computed", pressP, pressP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_FALSE(view()->chkLayerPreview->isChecked());
    view()->chkLayerPreview->setChecked(true);
    if (c.WaitBetween) {
      ASSERT_TRUE(WaitForPreview());
    }
    c.Off();
    ASSERT_FALSE(view()->chkLayerPreview->isChecked());
    c.On();
    ASSERT_TRUE(view()->chkLayerPreview->isChecked());
    const auto preview = WaitForPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Seed, 4242U);
    EXPECT_FALSE(preview->Features.empty());
    EXPECT_FALSE(view()->lblLegendNote->text().contains("computing"))
        << view()->lblLegendNote->text().toStdString();
    const PlacedFeature& f = preview->Features.front();
    EXPECT_GE(canvas()->PreviewFeatureAt(f.TileY, f.TileX), 0) << "drawn";
    view()->chkLayerPreview->setChecked(false);
  }
}

TEST_F(MapViewLoopTest, TheViewKeepsItsGroupThroughARunAHeightmapLoadAndAnUndo) {
  LoadMap(32);
  AddGroup(profile(), "Trees", 0);
  AddFeature(profile(), 0, "Tree1");
  AddGroup(profile(), "Rocks", 1);
  AddFeature(profile(), 1, "Rock1");
  AddGroup(profile(), "Bushes", 2);
  window->RefreshMainWindow();
  OpenView();
  window->tabFeatures->lstGroup->setCurrentRow(1);
  EXPECT_EQ(view()->ShownGroup(), 1);
  EXPECT_EQ(view()->cmbGroup->currentIndex(), 1);

  // A run clears the main window's selection; the view keeps its group.
  QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
  // -1: no current row in the main window's list.
  EXPECT_EQ(window->tabFeatures->lstGroup->currentRow(), -1);
  EXPECT_EQ(view()->ShownGroup(), 1);
  document().Undo();
  EXPECT_EQ(view()->ShownGroup(), 1);
  Heightmap map = profile().Heightmap;
  // The same heightmap reloaded through the document; the view's group must survive it.
  document().LoadHeightmap(map, profile().Area);
  EXPECT_EQ(view()->ShownGroup(), 1);

  // The group is followed when it moves; the view's chooser picks another.
  ASSERT_TRUE(document().MoveGroup(1, 2));
  EXPECT_EQ(view()->ShownGroup(), 2);
  EXPECT_EQ(view()->cmbGroup->currentIndex(), 2);
  // Emits the combo box's signal as if the user picked row 0.
  view()->cmbGroup->activated(0);
  QApplication::processEvents();
  EXPECT_EQ(view()->ShownGroup(), 0);
  EXPECT_TRUE(view()->lblMaskCaption->text().contains("group 0 'Trees'"))
      << view()->lblMaskCaption->text().toStdString();
}

// Trace: move 1→0 gives Rocks, Trees, Bushes. Deleting 1 leaves Rocks, Bushes. Adding Grass at 0
// gives Grass, Rocks, Bushes, with a colour for Grass unlike either. Two undos remove Grass and
// bring Trees back at 1 with its first colour, GroupColour(0).
TEST_F(MapViewLoopTest, AGroupKeepsItsColourWhenGroupsMoveComeAndGo) {
  AddGroup(profile(), "Trees", 0);
  AddGroup(profile(), "Rocks", 1);
  AddGroup(profile(), "Bushes", 2);
  document().ProfileWasReplaced();
  window->RefreshMainWindow();
  OpenView();
  const Rgb rocks = canvas()->ColourOf(1);
  const Rgb bushes = canvas()->ColourOf(2);
  EXPECT_EQ(rocks, GroupColour(1));  // an opened profile's colours follow the list

  ASSERT_TRUE(document().MoveGroup(1, 0));
  QApplication::processEvents();
  EXPECT_EQ(canvas()->ColourOf(0), rocks);
  ASSERT_TRUE(document().DeleteGroup(1));  // Trees
  QApplication::processEvents();
  EXPECT_EQ(canvas()->ColourOf(0), rocks);
  EXPECT_EQ(canvas()->ColourOf(1), bushes);
  ASSERT_TRUE(document().AddGroup("Grass", 0));
  QApplication::processEvents();
  EXPECT_EQ(canvas()->ColourOf(1), rocks);
  EXPECT_EQ(canvas()->ColourOf(2), bushes);
  EXPECT_NE(canvas()->ColourOf(0), rocks);
  EXPECT_NE(canvas()->ColourOf(0), bushes);
  // Undone, each comes back with its own colour.
  document().Undo();
  document().Undo();
  QApplication::processEvents();
  EXPECT_EQ(canvas()->ColourOf(0), rocks);
  EXPECT_EQ(canvas()->ColourOf(1), GroupColour(0));
  EXPECT_EQ(canvas()->ColourOf(2), bushes);
  EXPECT_NE(kAreaColour, rocks);
}

TEST_F(MapViewLoopTest, TheReadoutPanelShowsEveryLineInFullAtTheSmallestSize) {
  LoadMap(48);
  Profile& p = profile();
  AddGroup(p, "Trees with a rather long name", 0);
  AddFeature(p, 0, "Tree1");
  AddGroup(p, "Rocks", 1);
  Location_Create(p);
  p.Locations[0] = {30, 10, 0};
  p.Groups[1].RestGroup[0] = {1, 64, 32, FadeGradient::Linear, 0, 0, 0, 0};
  p.Groups[1].RestLocation[0] = {0, 0, 0, 0, 1, 200, 64, FadeGradient::Wave};
  p.PlacedFeatures = {{0, 0, 20, 20}};
  window->RefreshMainWindow();
  window->tabFeatures->lstGroup->setCurrentRow(1);
  OpenView();
  // Waits up to 400 × 10 ms for the masks to finish their stages.
  for (int i = 0; i < 400 && !(view()->ShownMasks() && view()->ShownMasks()->StagesDone); ++i) {
    QTest::qWait(10);
  }
  view()->resize(view()->minimumSizeHint());
  QApplication::processEvents();
  canvas()->FitToWindow();
  // Hover the feature's tile.
  const QPointF at = (QPointF(20.5, 20.5) - canvas()->Origin()) * canvas()->Scale();
  // A move with no button pressed, sent directly so the hover readout updates without a real
  // pointer.
  QMouseEvent move(QEvent::MouseMove, at, canvas()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(canvas(), &move);
  QApplication::processEvents();
  const QStringList lines = view()->lblReadout->text().split('\n');
  ASSERT_GE(lines.size(), 9) << view()->lblReadout->text().toStdString();
  EXPECT_EQ(lines[0], "x 20, y 20");
  EXPECT_EQ(lines[1], "area x 20, y 20");
  for (const char* stage : {"edge ", "height ", "slope ", "groups ", "locations "}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString& l) {
      return l.startsWith(stage);
    })) << stage;
  }
  EXPECT_EQ(lines.back(), "placed: group 0 'Trees with a rather long name': Tree1");
  // Wrapped to the panel's width and as tall as its text: nothing is cut,
  // what does not fit scrolls.
  QLabel* label = view()->lblReadout;
  EXPECT_TRUE(label->wordWrap());
  EXPECT_LE(label->width(), view()->scrReadout->viewport()->width());
  // A height at least heightForWidth means the wrapped text is laid out in full, not clipped.
  EXPECT_GE(label->height(), label->heightForWidth(label->width()));
  EXPECT_EQ(view()->scrReadout->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // Unload and New clear it.
  QTest::mouseClick(window->tabArea->cmdHeightmapUnload, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(view()->lblReadout->text().isEmpty());
  // Undo brings the heightmap back, and the same move event fills the readout again.
  document().Undo();
  QApplication::sendEvent(canvas(), &move);
  EXPECT_FALSE(view()->lblReadout->text().isEmpty());
  document().ReplaceProfile(Profile{});  // as New does
  EXPECT_TRUE(view()->lblReadout->text().isEmpty());
}

TEST_F(MapViewLoopTest, EveryLayerHasAKeyNamedInItsTooltip) {
  OpenView();
  struct Key {
    QCheckBox* Box;
    Qt::Key Key;
  };
  for (const Key& k :
       {Key{view()->chkLayerArea, Qt::Key_A}, Key{view()->chkLayerFeatures, Qt::Key_F},
        Key{view()->chkLayerLocations, Qt::Key_L}, Key{view()->chkLayerCircles, Qt::Key_C},
        Key{view()->chkLayerMask, Qt::Key_M}, Key{view()->chkLayerPreview, Qt::Key_P}}) {
    SCOPED_TRACE(k.Box->objectName().toStdString());
    // QKeySequence(Qt::Key_A).toString() is "A", so the tooltip must end with "(A)".
    EXPECT_TRUE(k.Box->toolTip().endsWith(QString("(%1)").arg(QKeySequence(k.Key).toString())))
        << k.Box->toolTip().toStdString();
    // A disabled box cannot change, so for it only the tooltip is checked.
    if (!k.Box->isEnabled()) continue;
    const bool before = k.Box->isChecked();
    canvas()->setFocus();
    QTest::keyClick(canvas(), k.Key);
    EXPECT_NE(k.Box->isChecked(), before);
  }
}

// After a click on each toolbar control, L and F must still toggle their layers, whatever widget
// took the focus.
TEST_F(MapViewLoopTest, LayerKeysWorkAfterAClickOnAToolBarControl) {
  LoadMap(32);
  AddGroup(profile(), "Trees", 0);
  window->RefreshMainWindow();
  OpenView();
  view()->activateWindow();
  QApplication::setActiveWindow(view());
  const std::vector<QWidget*> controls = {
      view()->cmdFit,          view()->cmdOneToOne,     view()->cmbGroup,
      view()->chkLayerArea,    view()->chkLayerMask,    view()->cmbMaskStage,
      view()->chkLayerPreview, view()->chkLayerCircles, view()->lstLegend,
  };
  for (QWidget* control : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    // A combo box's list opens: closed again with Escape, as a user would.
    QTest::qWait(20);
    // A combo box opens a popup list, which would take the key instead of the view.
    if (QWidget* popup = QApplication::activePopupWidget()) {
      QTest::keyClick(popup, Qt::Key_Escape);
      QTest::qWait(20);
    }
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    QApplication::setActiveWindow(view());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    for (QCheckBox* box : {view()->chkLayerLocations, view()->chkLayerFeatures}) {
      const bool before = box->isChecked();
      // Through the window, as the desktop delivers a key.
      QTest::keyClick(view()->windowHandle(),
                      box == view()->chkLayerLocations ? Qt::Key_L : Qt::Key_F);
      EXPECT_NE(box->isChecked(), before)
          << box->objectName().toStdString() << " with the focus on "
          << focus->objectName().toStdString();
    }
  }
}

// At 0.125 one pixel covers 8 x 8 tiles. Pixel (5, 5) covers rows 40–47, all of them full. Pixel
// (5, 20) covers rows 160–167 and columns 40–47, where only even rows and even columns hold a
// feature: 4 × 4 = 16 of 64 tiles.
TEST_F(MapViewLoopTest, ZoomedOutAPixelShowsTheShareOfItsTilesHoldingFeatures) {
  LoadMap(256);
  AddGroup(profile(), "Trees", 0);
  AddFeature(profile(), 0, "Tree1");
  // Rows 0-127: a feature on every tile; rows 128-255: on one tile of four.
  for (std::int16_t r = 0; r < 256; ++r) {
    for (std::int16_t c = 0; c < 256; ++c) {
      if (r < 128 || (r % 2 == 0 && c % 2 == 0)) profile().PlacedFeatures.push_back({0, 0, r, c});
    }
  }
  window->RefreshMainWindow();
  view()->chkLayerArea->setChecked(false);
  OpenView();
  canvas()->resize(256, 256);
  // A factor of target over current scale gives exactly 0.125. PanBy(origin × scale) then brings
  // tile (0, 0) to the top-left corner.
  canvas()->ZoomAbout(0.125 / canvas()->Scale(), QPointF(0, 0));
  canvas()->PanBy(canvas()->Origin() * canvas()->Scale());
  ASSERT_DOUBLE_EQ(canvas()->Scale(), 0.125);  // 8 x 8 tiles a pixel
  const QImage shown = canvas()->grab().toImage();
  EXPECT_EQ(shown.pixel(5, 5), GroupColour(0));  // every tile: the colour alone
  const QRgb quarter = shown.pixel(5, 20);
  EXPECT_NE(quarter, GroupColour(0));  // a quarter of the tiles: the map shows through
  view()->chkLayerFeatures->setChecked(false);
  const QRgb bare = canvas()->grab().toImage().pixel(5, 20);
  // The quarter pixel is neither the pure colour nor the bare map.
  EXPECT_NE(quarter, bare);
}

// For placed features, the preview and the map's own features alike, the share of changed pixels
// must track the share of tiles holding a feature, within 0.02, at scales from 1 to 2.75.
TEST_F(MapViewLoopTest, BelowAMarkersSizeFeaturesCoverTheShareOfPixelsTheyHoldOfTiles) {
  LoadMap(256);
  AddGroup(profile(), "Forest", 0);
  AddFeature(profile(), 0, "Tree");
  // A forest on about 28 % of the tiles, scattered.
  std::vector<PlacedFeature> forest;
  std::uint32_t noise = 5;
  for (std::int16_t r = 0; r < 256; ++r) {
    for (std::int16_t c = 0; c < 256; ++c) {
      // An unsigned 32-bit multiply-add that wraps modulo 2^32. Keeping (noise >> 16) % 100 < 28
      // selects about 28 % of the tiles.
      noise = noise * 1103515245U + 12345U;
      if ((noise >> 16) % 100 < 28) forest.push_back({0, 0, r, c});
    }
  }
  std::vector<MapFeature> onMap;
  for (const PlacedFeature& f : forest) onMap.push_back({f.TileY, f.TileX, "Tree"});
  window->RefreshMainWindow();
  OpenView();
  const QSize size(200, 200);
  canvas()->resize(size);
  struct Case {
    const char* What;
    double Scale;
    std::function<void()> Show;
  };
  // Each of the three ways of showing the forest turns on only its own feature layer.
  const auto placed = [&] {
    MapLayers layers;
    layers.Area = layers.Locations = layers.Circles = false;
    canvas()->SetLayers(layers);
    profile().PlacedFeatures = forest;
    canvas()->RebuildFeatures();
  };
  const auto preview = [&] {
    MapLayers layers;
    layers.Area = layers.Locations = layers.Circles = layers.Features = false;
    layers.Preview = true;
    canvas()->SetLayers(layers);
    canvas()->SetPreview(forest);
  };
  const auto map = [&] {
    MapLayers layers;
    layers.Area = layers.Locations = layers.Circles = layers.Features = false;
    layers.MapFeatures = true;
    canvas()->SetLayers(layers);
    canvas()->SetMapFeatures(onMap);
  };
  const std::vector<Case> cases = {
      {"placed at 1:1", 1.0, placed},   {"placed at 1.5", 1.5, placed},
      {"placed at 2", 2.0, placed},     {"placed at 2.75", 2.75, placed},
      {"preview at 1:1", 1.0, preview}, {"preview at 2", 2.0, preview},
      {"map's own at 1:1", 1.0, map},   {"map's own at 2.75", 2.75, map},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // All three sources are emptied and the bare canvas is grabbed at this scale to compare
    // against.
    profile().PlacedFeatures.clear();
    canvas()->RebuildFeatures();
    canvas()->SetPreview({});
    canvas()->SetMapFeatures({});
    MapLayers bareLayers;
    bareLayers.Area = bareLayers.Locations = bareLayers.Circles = bareLayers.Features = false;
    canvas()->SetLayers(bareLayers);
    canvas()->ZoomAbout(c.Scale / canvas()->Scale(), QPointF(0, 0));
    canvas()->PanBy(canvas()->Origin() * canvas()->Scale());
    ASSERT_DOUBLE_EQ(canvas()->Scale(), c.Scale);
    const QImage bare = canvas()->grab().toImage();
    c.Show();
    const QImage shown = canvas()->grab().toImage();
    // The tiles wholly on the canvas and the pixels they cover.
    const int tiles = static_cast<int>(size.width() / c.Scale);
    const int pixels = static_cast<int>(std::floor(tiles * c.Scale));
    std::int64_t holding = 0;
    for (const PlacedFeature& f : forest) holding += f.TileY < tiles && f.TileX < tiles ? 1 : 0;
    std::int64_t changed = 0;
    for (int y = 0; y < pixels; ++y) {
      for (int x = 0; x < pixels; ++x) changed += shown.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
    }
    const double tileShare = static_cast<double>(holding) / (static_cast<double>(tiles) * tiles);
    const double pixelShare = static_cast<double>(changed) / (static_cast<double>(pixels) * pixels);
    EXPECT_NEAR(pixelShare, tileShare, 0.02) << "tiles " << tileShare << ", pixels " << pixelShare;
  }
  EXPECT_TRUE(view()->lblLegendMarkers->text().contains("Hollow: the preview's"));
}

TEST_F(MapViewLoopTest, AfterEachEditTheMaskIsTheEnginesChanceFloatForFloat) {
  // Every stage in play, so that an edit of one leaves four kept.
  LoadMap(40);
  Profile& p = profile();
  p.Area = {36, 38, 2, 1, 1};
  AddGroup(p, "Trees", 0);
  AddGroup(p, "Rocks", 1);
  Height_Create(p);
  p.HeightRanges[0] = {1, 40, 24, FadeGradient::Linear, 0, 0, 0, 0};
  Slope_Create(p);
  p.SlopeRanges[0].UseSlopeMin = 1;
  p.SlopeRanges[0].SlopeMin = 3;
  Location_Create(p);
  p.Locations[0] = {300, 200, 0};
  Group& rocks = p.Groups[1];
  rocks.RestEdgeDistMin = 40;
  rocks.RestHeight[0] = {1, 32, 16, FadeGradient::Linear, 0, 0, 0, 0};
  rocks.RestSlope[0] = {0, 0, 0, 0, 1, 80, 0, FadeGradient::Linear};
  rocks.RestGroup[0] = {1, 48, 16, FadeGradient::Wave, 0, 0, 0, 0};
  rocks.RestLocation[0] = {0, 0, 0, 0, 1, 260, 64, FadeGradient::Linear};
  p.PlacedFeatures = {{0, 0, 10, 12}, {0, 0, 25, 30}};
  window->RefreshMainWindow();
  window->tabFeatures->lstGroup->setCurrentRow(1);
  OpenView();
  std::shared_ptr<const GroupMasks> masks;
  // Takes the first finished masks whose pointer differs from the last one kept, so only a new
  // computation counts, within 500 × 10 ms.
  const auto waitForMasks = [&] {
    for (int i = 0; i < 500; ++i) {
      const auto shown = view()->ShownMasks();
      if (shown && shown != masks && shown->StagesDone) {
        masks = shown;
        return;
      }
      QTest::qWait(10);
    }
    ADD_FAILURE() << "no mask";
  };
  // The engine's chance for group 1 with the given stage bits; stage s is bit 1 << s. An empty
  // vector stands for no value.
  const auto chance = [&](std::uint32_t stages) {
    GroupChanceRequest request;
    request.Group = 1;
    request.Stages = stages;
    return ComputeGroupChance(profile(), request).value_or(std::vector<float>{});
  };
  waitForMasks();
  struct Edit {
    const char* What;
    std::function<void()> Do;
  };
  const std::vector<Edit> edits = {
      {"edge", [&] { document().SetGroupField(1, GroupField::RestEdgeDistMin, 24); }},
      {"height range", [&] { document().SetRangeField(RangeList::Height, 0, 1, 60); }},
      {"slope restriction",
       [&] { document().SetRestrictionField(RestrictionKind::Slope, 1, 0, 5, 40); }},
      {"group restriction",
       [&] { document().SetRestrictionField(RestrictionKind::Group, 1, 0, 1, 80); }},
      {"location", [&] { document().SetLocationField(0, LocationField::X, 100); }},
      {"placed features", [&] { document().EmptyPlacedFeatures(); }},
      {"undo", [&] { document().Undo(); }},
      {"area", [&] { document().SetAreaField(AreaField::Width, 30); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.What);
    edit.Do();
    waitForMasks();
    ASSERT_TRUE(masks);
    // Vectors of float compared with EXPECT_EQ must match exactly, element by element.
    EXPECT_EQ(masks->Shown, chance(ChanceAll));
    for (std::uint32_t s = 0; s < 5; ++s) {
      ASSERT_TRUE(masks->Stages[s]);
      EXPECT_EQ(*masks->Stages[s], chance(1U << s)) << "stage " << s;
    }
  }
}

// Cells: x 2, y 1 holds 0 (OakTree), x 5, y 3 holds 1 (Boulder), (0, 0) is void, and x 1, y 2
// holds 7, beyond the two names. Only the first two count, so there are 2 features. MapFeatureAt
// takes row then column, so (2, 1) is the index-7 cell and returns -1.
TEST_F(MapViewLoopTest, TheMapsOwnFeaturesAreShownInTheirColourAndNamedWithoutWritingTheMap) {
  // A 6 x 4 map with two named features, a void cell and an index past the
  // names.
  TntMap map = MakeMap(6, 4);
  AddName(map, "OakTree");
  AddName(map, "Boulder");
  SetValue(map, 2, 1, 0);  // x, y
  SetValue(map, 5, 3, 1);
  SetValue(map, 0, 0, TileAttribute::FeatureVoid);
  SetValue(map, 1, 2, 7);
  const std::vector<std::uint8_t> bytes = LayOut(map);
  const auto path = std::filesystem::temp_directory_path() / "stmk-map-features.tnt";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  LoadMap(6);
  window->RefreshMainWindow();
  OpenView();
  std::string error;
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(path.string()), error)) << error;
  EXPECT_TRUE(view()->chkLayerMapFeatures->isChecked());
  EXPECT_EQ(canvas()->MapFeatureCount(), 2U);
  ASSERT_GE(canvas()->MapFeatureAt(1, 2), 0);
  EXPECT_EQ(canvas()->MapFeatureName(canvas()->MapFeatureAt(1, 2)), "OakTree");
  EXPECT_EQ(canvas()->MapFeatureName(canvas()->MapFeatureAt(3, 5)), "Boulder");
  EXPECT_EQ(canvas()->MapFeatureAt(0, 0), -1);
  EXPECT_EQ(canvas()->MapFeatureAt(2, 1), -1);
  EXPECT_TRUE(view()->ReadoutFor(3, 5).contains("on the map: Boulder"));
  const QListWidgetItem* last = view()->lstLegend->item(view()->lstLegend->count() - 1);
  EXPECT_EQ(last->text(), "on the map stmk-map-features.tnt (2)");
  EXPECT_TRUE(last->toolTip().endsWith("stmk-map-features.tnt"));
  // Drawn in its colour; the map file is untouched.
  canvas()->ShowOneToOne();
  // 1:1, then 1.25^12 (about 14.6 times) larger. Panning then brings tile (0, 0) to the corner.
  // The pixel sampled below is the centre of the tile at x 2, y 1.
  for (int i = 0; i < 12; ++i) canvas()->ZoomAbout(1.25, QPointF(0, 0));
  canvas()->PanBy(canvas()->Origin() * canvas()->Scale());
  const double s = canvas()->Scale();
  const QImage shown = canvas()->grab().toImage();
  EXPECT_EQ(shown.pixel(static_cast<int>(2.5 * s), static_cast<int>(1.5 * s)), kMapFeatureColour);
  {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> after((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(after, bytes);
  }  // closed: Windows removes no open file
  std::filesystem::remove(path);
  // A file that is not a map: refused with a reason, the layer kept.
  EXPECT_FALSE(view()->ShowMapFeaturesFrom("/no/such/map.tnt", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(canvas()->MapFeatureCount(), 2U);
}

// Loading a heightmap from another map file must bring that map's features with it: lakes is 8 x 8
// with three stones, ridge is 12 x 12 with one. Loading the same map again keeps its features
// shown.
TEST_F(MapViewLoopTest, AHeightmapFromAnotherMapBringsThatMapsOwnFeatures) {
  // Two maps of different sizes, each with its own features.
  const auto folder = std::filesystem::temp_directory_path() / "stmk-map-features-follow";
  std::filesystem::create_directories(folder);
  const auto write = [&](const char* name, std::int32_t side,
                         const std::vector<std::pair<int, int>>& at) {
    TntMap map = MakeMap(side, side);
    AddName(map, "Stone");
    // The pairs are x, y. Step.Feature is row then column, so x 10, y 3 becomes {3, 10}.
    for (const auto& [x, y] : at) SetValue(map, x, y, 0);
    const std::vector<std::uint8_t> bytes = LayOut(map);
    const std::string path = (folder / name).string();
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
  };
  const std::string lakes = write("lakes.tnt", 8, {{1, 1}, {2, 5}, {6, 6}});
  const std::string ridge = write("ridge.tnt", 12, {{10, 3}});
  const auto load = [&](const std::string& path) {
    // Queues the file for the Load dialog, then clicks Load.
    prompts->Files.push_back(ChosenFile{path, std::filesystem::path(path).filename().string()});
    window->tabArea->cmdHeightmapLoad->click();
    QApplication::processEvents();
  };
  OpenView();
  load(lakes);
  std::string error;
  ASSERT_TRUE(view()->ShowMapFeaturesFrom(QString::fromStdString(lakes), error)) << error;
  struct Step {
    const char* What;
    std::function<void()> Do;
    const char* Label;            ///< the list's last line
    std::pair<int, int> Feature;  ///< a cell (row, column) with the map's feature
  };
  const std::vector<Step> steps = {
      {"another map", [&] { load(ridge); }, "on the map ridge.tnt (1)", {3, 10}},
      {"the first map again", [&] { load(lakes); }, "on the map lakes.tnt (3)", {5, 2}},
      {"the same map again", [&] { load(lakes); }, "on the map lakes.tnt (3)", {1, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    step.Do();
    const QListWidgetItem* last = view()->lstLegend->item(view()->lstLegend->count() - 1);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->text().toStdString(), step.Label);
    EXPECT_TRUE(view()->chkLayerMapFeatures->isChecked());
    EXPECT_GE(canvas()->MapFeatureAt(step.Feature.first, step.Feature.second), 0);
  }
  // The ridge's feature is gone with the ridge.
  EXPECT_EQ(canvas()->MapFeatureAt(3, 10), -1);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace stmk::test
