// The map view window: opened from the menu and the Area tab, zoomed and
// panned offscreen on an 8192 x 8192 map, its layers, legend and readout.

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QStatusBar>
#include <QWheelEvent>
#include <filesystem>

#include "MainWindowFixture.h"
#include "mapfiles/MapPicture.h"
#include "placement/GroupChance.h"
#include "support/TestFiles.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

struct MapViewTest : MainWindowFixture {
  MapViewWindow* view() { return window->frmMapView; }
  MapCanvas* canvas() { return window->frmMapView->picMapView; }

  /// A square map of `side` cells with heights rising to the lower right.
  void LoadMap(std::int32_t side) {
    Profile& p = profile();
    p.Heightmap.Loaded = 1;
    p.Heightmap.Height = side;
    p.Heightmap.Width = side;
    p.Heightmap.Cells.resize(static_cast<std::size_t>(side) * side);
    for (std::int32_t r = 0; r < side; ++r) {
      for (std::int32_t c = 0; c < side; ++c) {
        p.Heightmap.Cells[static_cast<std::size_t>(r) * side + c] =
            static_cast<std::uint8_t>((r + c) / 64);
      }
    }
    p.Area = {side, side, 0, 0, 1};
  }

  void OpenView() {
    window->mnuViewMapView->trigger();
    QApplication::processEvents();
    canvas()->WaitForTerrain();
  }

  /// Waits until the view shows a mask other than `old` with every stage
  /// computed.
  std::shared_ptr<const GroupMasks> WaitForMasks(
      const std::shared_ptr<const GroupMasks>& old = nullptr) {
    for (int i = 0; i < 400; ++i) {
      const auto masks = view()->ShownMasks();
      if (masks && masks != old && masks->StagesDone) return masks;
      QTest::qWait(10);
    }
    ADD_FAILURE() << "no mask";
    return nullptr;
  }

  static std::vector<float> Chance(const Profile& p, std::int32_t group, std::uint32_t stages) {
    GroupChanceRequest request;
    request.Group = group;
    request.Stages = stages;
    return ComputeGroupChance(p, request).value_or(std::vector<float>{});
  }

  void Wheel(QPointF at, int delta) {
    QWheelEvent event(at, canvas()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas(), &event);
  }
};

TEST_F(MapViewTest, OpensFromTheMenuAndTheAreaTabAsANonModalResizableWindow) {
  EXPECT_EQ(window->mnuView->title(), "&View");
  EXPECT_EQ(window->mnuViewMapView->text(), "&Map View");
  EXPECT_EQ(window->mnuViewMapView->shortcut(), QKeySequence("Ctrl+M"));
  EXPECT_EQ(window->tabArea->cmdMapView->text(), "Map View...");
  EXPECT_EQ(window->tabArea->cmdMapView->parentWidget(),
            static_cast<QWidget*>(window->tabArea->fraHeightmap));
  EXPECT_FALSE(view()->isVisible());

  QTest::mouseClick(window->tabArea->cmdMapView, Qt::LeftButton);
  EXPECT_TRUE(view()->isVisible());
  EXPECT_EQ(view()->windowTitle(), "Map View");
  EXPECT_FALSE(view()->isModal());
  view()->resize(1100, 700);
  EXPECT_EQ(view()->size(), QSize(1100, 700));
  view()->close();
  OpenView();
  EXPECT_TRUE(view()->isVisible());
}

TEST_F(MapViewTest, ZoomsAndPansAnEightThousandTileMapDrawingOnlyWhatIsVisible) {
  constexpr std::int32_t kSide = 8192;
  LoadMap(kSide);
  AddGroup(profile(), "Trees", 0);
  AddFeature(profile(), 0, "Tree1");
  profile().PlacedFeatures = {{0, 0, 4000, 4100}, {0, 0, 8191, 8191}};
  window->RefreshMainWindow();
  view()->resize(800, 600);
  OpenView();

  // The pyramid: one pixel per tile at level 0, halved down to 256.
  const ImagePyramid& terrain = canvas()->Terrain();
  ASSERT_FALSE(terrain.IsEmpty());
  EXPECT_EQ(terrain.Level(0).size(), QSize(kSide, kSide));
  EXPECT_EQ(terrain.Level(terrain.LevelCount() - 1).width(), 256);
  EXPECT_EQ(terrain.Level(0).pixel(100, 200), ShadeTile(profile().Heightmap, 200, 100));

  // Fit: the whole map in the canvas, drawn from a small level.
  const double fit = std::min(canvas()->width(), canvas()->height()) / double(kSide);
  EXPECT_DOUBLE_EQ(canvas()->Scale(), fit);
  EXPECT_GE(terrain.LevelFor(canvas()->Scale()), 3);

  // The wheel zooms about the cursor: the tile under it stays there.
  const QPointF cursor(123.0, 87.0);
  const QPoint before = canvas()->TileAt(cursor);
  for (int i = 0; i < 12; ++i) Wheel(cursor, 120);
  EXPECT_GT(canvas()->Scale(), fit * 10);
  EXPECT_EQ(canvas()->TileAt(cursor), before);

  // A drag pans by the distance dragged.
  canvas()->ShowOneToOne();
  EXPECT_DOUBLE_EQ(canvas()->Scale(), 1.0);
  const QPointF origin = canvas()->Origin();
  QTest::mousePress(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
  QTest::mouseMove(canvas(), QPoint(250, 260));
  QTest::mouseRelease(canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 260));
  EXPECT_DOUBLE_EQ(canvas()->Origin().x(), origin.x() + 50);
  EXPECT_DOUBLE_EQ(canvas()->Origin().y(), origin.y() + 40);
  // The map cannot be dragged out of sight: a strip of it stays in view.
  canvas()->PanBy(QPointF(1e6, -1e6));
  const QRectF seen(canvas()->Origin(), QSizeF(canvas()->width(), canvas()->height()) / 1.0);
  EXPECT_TRUE(seen.intersects(QRectF(0, 0, kSide, kSide)));
  EXPECT_DOUBLE_EQ(canvas()->Origin().y(), kSide - 48.0);
  canvas()->ShowOneToOne();
  canvas()->PanBy(canvas()->Origin() - QPointF(origin.x() + 50, origin.y() + 40));

  // + and - zoom about the centre; Fit restores the whole map.
  canvas()->setFocus();
  QTest::keyClick(canvas(), Qt::Key_Plus);
  EXPECT_GT(canvas()->Scale(), 1.0);
  QTest::keyClick(canvas(), Qt::Key_Minus);
  QTest::keyClick(canvas(), Qt::Key_Minus);
  EXPECT_LT(canvas()->Scale(), 1.0);
  QTest::mouseClick(view()->cmdFit, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(canvas()->Scale(), fit);

  // Zoomed in on a feature: its tile is drawn in its group's colour and the
  // readout names it.
  canvas()->ShowOneToOne();
  for (int i = 0; i < 6; ++i) Wheel(QPointF(400, 300), 120);
  const double s = canvas()->Scale();
  canvas()->PanBy((canvas()->Origin() - QPointF(4100 + 0.5 - 400 / s, 4000 + 0.5 - 300 / s)) * s);
  const QPoint tile = canvas()->TileAt(QPointF(400, 300));
  EXPECT_EQ(tile, QPoint(4100, 4000));
  const QImage shown = canvas()->grab().toImage();
  EXPECT_EQ(shown.pixel(400, 300), GroupColour(0));
  const QString readout = view()->ReadoutFor(4000, 4100);
  EXPECT_TRUE(readout.contains("x 4100, y 4000")) << readout.toStdString();
  EXPECT_TRUE(readout.contains("area x 4100, y 4000")) << readout.toStdString();
  EXPECT_TRUE(readout.contains("placed: group 0 'Trees': Tree1")) << readout.toStdString();

  // Unticking the group in the legend hides its features.
  ASSERT_EQ(view()->lstLegend->count(), 1);
  EXPECT_EQ(view()->lstLegend->item(0)->text(), "0 'Trees' (2)");
  view()->lstLegend->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_NE(canvas()->grab().toImage().pixel(400, 300), GroupColour(0));
  EXPECT_EQ(canvas()->FeatureAt(4000, 4100), -1);
}

TEST_F(MapViewTest, ShowsTheAreaBeyondTheHeightmapAndSavesTheWholeMap) {
  LoadMap(40);
  profile().Area = {30, 50, 20, 10, 1};  // reaches row 50, column 60
  AddGroup(profile(), "Rocks", 0);
  profile().PlacedFeatures = {{0, -1, 45, 55}};
  window->RefreshMainWindow();
  OpenView();
  EXPECT_EQ(canvas()->Extent().Height, 50);
  EXPECT_EQ(canvas()->Extent().Width, 60);

  const auto path = std::filesystem::temp_directory_path() / "stmk-mapview-whole.png";
  ASSERT_TRUE(view()->SaveImage(QString::fromStdString(path.string()), 2));
  QImage saved(QString::fromStdString(path.string()));
  std::filesystem::remove(path);
  ASSERT_EQ(saved.size(), QSize(120, 100));
  EXPECT_EQ(saved.pixel(110, 90), GroupColour(0));
  EXPECT_EQ(saved.pixel(2 * 59, 2 * 49), kNoHeightColour);
  // The layers switched on in the view: the area's outline among them.
  EXPECT_EQ(saved.pixel(2 * 59 + 1, 2 * 49 + 1), kAreaColour);
  EXPECT_EQ(saved.pixel(0, 0), ShadeTile(profile().Heightmap, 0, 0));

  const auto shownPath = std::filesystem::temp_directory_path() / "stmk-mapview-shown.png";
  ASSERT_TRUE(view()->SaveImage(QString::fromStdString(shownPath.string()), std::nullopt));
  EXPECT_EQ(QImage(QString::fromStdString(shownPath.string())).size(), canvas()->size());
  std::filesystem::remove(shownPath);
  EXPECT_FALSE(view()->SaveImage("/no/such/folder/x.png", 1));
}

TEST_F(MapViewTest, ShowsEachGroupsFeaturesDuringARunAndTheirCountsAfterIt) {
  Profile& p = profile();
  p.Area = {40, 40, 0, 0, 0};
  AddGroup(p, "Trees", 0);
  AddFeature(p, 0, "Tree1");
  p.Groups[0].DensityType = DensityType::Amount;
  p.Groups[0].DensityAmount = 30;
  AddGroup(p, "Rocks", 1);
  AddFeature(p, 1, "Rock1");
  p.Groups[1].DensityType = DensityType::Amount;
  p.Groups[1].DensityAmount = 7;
  window->RefreshMainWindow();
  OpenView();
  // At some poll of the run the first group is done and the view shows it.
  QString seenDuringRun;
  window->host().PollHook = [&](int) {
    if (profile().PlacedFeatureCount() == 30 && seenDuringRun.isEmpty()) {
      QApplication::processEvents();
      QApplication::processEvents();
      seenDuringRun = view()->lstLegend->item(0)->text();
    }
  };
  QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
  window->host().PollHook = nullptr;
  EXPECT_EQ(seenDuringRun, "0 'Trees' (30)");
  QApplication::processEvents();
  ASSERT_EQ(view()->lstLegend->count(), 2);
  EXPECT_EQ(view()->lstLegend->item(0)->text(), "0 'Trees' (30)");
  EXPECT_EQ(view()->lstLegend->item(1)->text(), "1 'Rocks' (7)");
  const PlacedFeature& rock = profile().PlacedFeatures.back();
  EXPECT_EQ(canvas()->FeatureAt(rock.TileY, rock.TileX), profile().PlacedFeatureCount() - 1);
  EXPECT_TRUE(view()->lblLegendNote->isHidden());

  // Every density 0: a run places nothing, and the legend says why.
  window->tabFeatures->lstGroup->setCurrentRow(0);
  window->document().SetGroupField(0, GroupField::DensityAmount, 0);
  window->document().SetGroupField(1, GroupField::DensityAmount, 0);
  QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(profile().PlacedFeatureCount(), 0);
  EXPECT_FALSE(view()->lblLegendNote->isHidden());
  EXPECT_EQ(view()->lblLegendNote->text(), "Every group's density is 0: a run places nothing.");
}

TEST_F(MapViewTest, MaskLayerShowsTheEnginesChanceLiveAndTheReadoutNamesWhatDecides) {
  LoadMap(48);
  Profile& p = profile();
  p.Area = {40, 46, 0, 0, 1};
  AddGroup(p, "Trees", 0);
  AddGroup(p, "Rocks", 1);
  Location_Create(p);
  p.Locations[0] = {30, 10, 0};
  Group& rocks = p.Groups[1];
  rocks.RestEdgeUseDistMin = 1;
  rocks.RestEdgeDistMin = 48;
  rocks.RestEdgeDistMinFadeInset = 32;
  rocks.RestGroup[0] = {1, 64, 32, FadeGradient::Linear, 0, 0, 0, 0};
  rocks.RestLocation[0] = {0, 0, 0, 0, 1, 200, 64, FadeGradient::Wave};
  p.PlacedFeatures = {{0, -1, 20, 20}};
  window->RefreshMainWindow();
  window->tabFeatures->lstGroup->setCurrentRow(1);
  OpenView();
  view()->chkLayerMask->setChecked(true);

  auto masks = WaitForMasks();
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->Group, 1);
  EXPECT_EQ(masks->Shown, Chance(p, 1, ChanceAll));
  ASSERT_NE(canvas()->Mask(), nullptr);
  EXPECT_EQ(*canvas()->Mask(), masks->Shown);
  for (std::uint32_t s = 0; s < 5; ++s) {
    ASSERT_TRUE(masks->Stages[s]);
    EXPECT_EQ(*masks->Stages[s], Chance(p, 1, 1U << s)) << "stage " << s;
  }
  EXPECT_TRUE(view()->lblMaskCaption->text().contains("group 1 'Rocks': all stages"));

  // The readout: each stage's weight and the rule that decides it.
  const std::string nearFeature = view()->ReadoutFor(20, 22).toStdString();
  EXPECT_NE(nearFeature.find("groups 0.000 (within 64 px of a feature of group 0 'Trees')"),
            std::string::npos)
      << nearFeature;
  const std::string nearEdge = view()->ReadoutFor(1, 20).toStdString();
  EXPECT_NE(nearEdge.find("edge 0.000 (edge distance 24 below 48 px)"), std::string::npos)
      << nearEdge;
  const std::string farAway = view()->ReadoutFor(2, 44).toStdString();
  EXPECT_NE(farAway.find("locations 0.000 (beyond 200 px of location 0)"), std::string::npos)
      << farAway;

  // One stage alone.
  view()->cmbMaskStage->setCurrentIndex(4);  // earlier groups
  masks = WaitForMasks(masks);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->Shown, Chance(p, 1, ChanceGroups));

  // An edit through the document: the mask follows, and follows its undo.
  const std::vector<float> before = masks->Shown;
  window->document().SetRestrictionField(RestrictionKind::Group, 1, 0, 1, 128);
  ASSERT_EQ(p.Groups[1].RestGroup[0].DistMin, 128);
  masks = WaitForMasks(masks);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->Shown, Chance(p, 1, ChanceGroups));
  EXPECT_EQ(masks->Shown[static_cast<std::size_t>(20 * 46 + 26)], 0.0F);
  window->document().Undo();
  masks = WaitForMasks(masks);
  ASSERT_TRUE(masks);
  EXPECT_EQ(masks->Shown, before);

  // A density cannot change a mask: nothing is computed again. The view
  // takes up an edit on its next turn of the event loop; a mask job started
  // there has ended once the calculator has, and what it delivered is shown
  // by the next turn, however slow the machine. The group's map-edge
  // restriction can change the mask.
  auto* calculator = view()->findChild<MaskCalculator*>();
  ASSERT_NE(calculator, nullptr);
  QSignalSpy shown(view(), &MapViewWindow::MaskShown);
  window->document().SetGroupField(1, GroupField::DensityRatio, 777);
  QApplication::processEvents();
  calculator->Wait();
  QApplication::processEvents();
  EXPECT_EQ(shown.count(), 0);
  EXPECT_EQ(view()->ShownMasks(), masks);
  window->document().SetGroupField(1, GroupField::RestEdgeDistMin, 8);
  masks = WaitForMasks(masks);
  ASSERT_TRUE(masks);
}

TEST_F(MapViewTest, DrawsOnlyTheDistanceCirclesWhoseLineCrossesTheView) {
  LoadMap(64);
  AddGroup(profile(), "Trees", 0);
  Location_Create(profile());
  profile().Locations[0] = {32, 32, 0};
  // Huge circles around the location: at high zoom the view lies inside one
  // and outside the other's reach, and neither line is drawn.
  profile().Groups[0].RestLocation[0] = {1, 16,     0, FadeGradient::Linear,
                                         1, 185364, 0, FadeGradient::Linear};
  window->RefreshMainWindow();
  window->tabFeatures->lstGroup->setCurrentRow(0);
  OpenView();
  view()->chkLayerLocations->setChecked(false);
  view()->chkLayerArea->setChecked(false);
  canvas()->ShowOneToOne();
  for (int i = 0; i < 12; ++i) Wheel(QPointF(10, 10), 120);  // far from the location
  const QImage withCircles = canvas()->grab().toImage();
  view()->chkLayerCircles->setChecked(false);
  EXPECT_EQ(canvas()->grab().toImage(), withCircles);
  // At fit zoom the small circle crosses the view and shows.
  canvas()->FitToWindow();
  const QImage fitNoCircles = canvas()->grab().toImage();
  view()->chkLayerCircles->setChecked(true);
  EXPECT_NE(canvas()->grab().toImage(), fitNoCircles);
}

TEST_F(MapViewTest, TheReadoutNamesTheFeatureDrawnUntilTheCanvasHasTakenTheNewOnes) {
  // The placed features change (a run, "Empty", an undo) and the mouse moves
  // before the view has rebuilt its index: the readout must read the
  // features the index was built for, never the new list through old
  // indices (which crashed after "Empty" and named the wrong feature after a
  // run of the same size).
  LoadMap(32);
  AddGroup(profile(), "Trees", 0);
  AddFeature(profile(), 0, "Tree1");
  AddGroup(profile(), "Rocks", 1);
  AddFeature(profile(), 1, "Rock1");
  std::vector<PlacedFeature> trees;
  for (std::int16_t k = 0; k < 2000; ++k) {
    trees.push_back(
        {0, 0, static_cast<std::int16_t>(k / 32 % 32), static_cast<std::int16_t>(k % 32)});
  }
  profile().PlacedFeatures = trees;
  window->RefreshMainWindow();
  OpenView();
  const auto readout = [&] { return view()->ReadoutFor(5, 7).toStdString(); };
  ASSERT_NE(readout().find("placed: group 0 'Trees': Tree1"), std::string::npos) << readout();

  struct Case {
    const char* What;
    std::vector<PlacedFeature> Next;
    const char* AfterFlush;  ///< nullptr: no feature on the tile
  };
  std::vector<PlacedFeature> rocks = trees;
  for (PlacedFeature& f : rocks) f.GroupIndex = 1;
  const std::vector<Case> cases = {
      {"emptied", {}, nullptr},
      {"trees again", trees, "placed: group 0 'Trees': Tree1"},
      {"a run of the same size", rocks, "placed: group 1 'Rocks': Rock1"},
      {"one feature left", {{1, 0, 0, 0}}, nullptr},
  };
  std::string shown = readout();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    profile().PlacedFeatures = c.Next;
    view()->RefreshFeatures();  // as the document's signal does; rebuilt later
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), canvas()->mapToGlobal(QPointF(10, 10)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &move);  // handled before the rebuild
    EXPECT_EQ(readout(), shown);               // what is drawn until the rebuild
    QApplication::processEvents();
    shown = readout();
    if (c.AfterFlush == nullptr) {
      EXPECT_EQ(shown.find("feature "), std::string::npos) << shown;
    } else {
      EXPECT_NE(shown.find(c.AfterFlush), std::string::npos) << shown;
    }
  }
}

TEST_F(MapViewTest, AFeatureCoversItsWholeFootprintOnceALibraryGivesOne) {
  LoadMap(32);
  AddGroup(profile(), "Trees", 0);
  AddFeature(profile(), 0, "Tree1");
  AddFeature(profile(), 0, "Bush");
  profile().PlacedFeatures = {{0, 0, 4, 4}, {0, 1, 10, 10}};
  window->RefreshMainWindow();
  OpenView();
  canvas()->FitToWindow();
  QApplication::processEvents();
  ASSERT_GE(canvas()->Scale(), 3.0);  // tiles drawn as squares
  // Without a library every feature is its one tile.
  EXPECT_EQ(canvas()->FeatureAt(4, 4), 0);
  EXPECT_EQ(canvas()->FeatureAt(6, 6), -1);
  // The colour at the middle of a tile, as drawn.
  const auto pixelOfTile = [&](double row, double col) {
    const double s = canvas()->Scale();
    const QPointF o = canvas()->Origin();
    return canvas()->grab().toImage().pixelColor(static_cast<int>((col - o.x() + 0.5) * s),
                                                 static_cast<int>((row - o.y() + 0.5) * s));
  };
  const QColor bare = pixelOfTile(6, 6);

  TempFolder folder;
  WriteText(folder.Path() / "trees.tdf", "[tree1]{footprintx=3;footprintz=2;}\n[bush]{}\n");
  ASSERT_TRUE(window->UseFeatureFolder(TextFromPath(folder.Path())));
  QApplication::processEvents();
  // Rows 4 and 5, columns 4 to 6.
  for (const auto& [row, col] : std::vector<std::pair<int, int>>{{4, 4}, {5, 6}, {4, 6}}) {
    EXPECT_EQ(canvas()->FeatureAt(row, col), 0) << row << ", " << col;
    EXPECT_EQ(pixelOfTile(row, col), pixelOfTile(4, 4)) << row << ", " << col;
  }
  EXPECT_EQ(canvas()->FeatureAt(6, 4), -1);
  EXPECT_EQ(canvas()->FeatureAt(4, 7), -1);
  EXPECT_NE(pixelOfTile(5, 6), bare);
  EXPECT_NE(view()->ReadoutFor(5, 6).toStdString().find(
                "placed: group 0 'Trees': Tree1, footprint 3 x 2"),
            std::string::npos)
      << view()->ReadoutFor(5, 6).toStdString();
  EXPECT_EQ(view()->ReadoutFor(10, 10).toStdString().find("footprint"), std::string::npos);
}

TEST_F(MapViewTest, AllocatesWithinItsBoundsWhateverTheArea) {
  struct Case {
    const char* What;
    PlacementArea Area;
    std::int64_t Height, Width;
    bool Drawable;
  };
  const std::vector<Case> cases = {
      {"an area far beyond the map", {8192, 8192, 8192, 8192, 0}, 16384, 16384, true},
      {"an area of 100000 x 100000", {100000, 100000, 0, 0, 0}, 100000, 100000, false},
      {"a far corner beyond 32 bits", {2147483647, 10, 100, 0, 0}, 2147483747, 48, false},
  };
  LoadMap(48);
  AddGroup(profile(), "Trees", 0);
  window->RefreshMainWindow();
  window->tabFeatures->lstGroup->setCurrentRow(0);
  OpenView();
  view()->chkLayerMask->setChecked(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    window->document().SetAreaField(AreaField::Height, c.Area.Height);
    window->document().SetAreaField(AreaField::Width, c.Area.Width);
    window->document().SetAreaField(AreaField::OffsetTop, c.Area.OffsetTop);
    window->document().SetAreaField(AreaField::OffsetLeft, c.Area.OffsetLeft);
    QApplication::processEvents();
    canvas()->WaitForTerrain();
    EXPECT_EQ(canvas()->Extent().Height, c.Height);
    EXPECT_EQ(canvas()->Extent().Width, c.Width);
    EXPECT_EQ(canvas()->Drawable(), c.Drawable);
    // The shaded picture covers the heightmap only, whatever the area.
    ASSERT_FALSE(canvas()->Terrain().IsEmpty());
    EXPECT_EQ(canvas()->Terrain().Level(0).size(), QSize(48, 48));
    // A mask of more than kMaxMaskTiles tiles is not computed.
    EXPECT_EQ(view()->ShownMasks(), nullptr);
    EXPECT_TRUE(view()->lblMaskCaption->text().contains("too large to show"))
        << view()->lblMaskCaption->text().toStdString();
    const QImage shown = canvas()->grab().toImage();
    EXPECT_EQ(shown.size(), canvas()->size());
    EXPECT_EQ(view()->ReadoutFor(10, 10).isEmpty(), !c.Drawable);
  }
}

TEST(ShadedTerrainTest, AMapBeyondTheBudgetGetsOnePixelASquareOfTiles) {
  TestApp();
  Heightmap map;
  map.Loaded = 1;
  map.Height = 60;
  map.Width = 100;
  for (int i = 0; i < 6000; ++i) map.Cells.push_back(static_cast<std::uint8_t>(i * 7));
  const std::atomic<bool> running{false};
  // 100 x 60 in 1000 pixels: two tiles a pixel give 50 x 30, four 25 x 15.
  const ImagePyramid terrain = ShadedTerrain(map, running, 1000);
  ASSERT_FALSE(terrain.IsEmpty());
  EXPECT_EQ(terrain.TilesPerPixel(), 4);
  EXPECT_EQ(terrain.Level(0).size(), QSize(25, 15));
  EXPECT_EQ(terrain.Level(0).pixel(3, 2), ShadeTile(map, 8, 12));
  // A quarter of a screen pixel a tile is one pixel a level-0 pixel.
  EXPECT_EQ(terrain.LevelFor(0.25), 0);
  const ImagePyramid whole = ShadedTerrain(map, running, 6000);
  EXPECT_EQ(whole.TilesPerPixel(), 1);
  EXPECT_EQ(whole.Level(0).size(), QSize(100, 60));
  const std::atomic<bool> cancelled{true};
  EXPECT_TRUE(ShadedTerrain(map, cancelled, 6000).IsEmpty());
}

}  // namespace
}  // namespace stmk::test
