// Renders every window of the program offscreen to PNG files: the main
// window on each of its tabs (with a heightmap loaded and a finished run),
// the four restriction dialogs, the About box, the map view (features,
// mask, readout) and the Pick dialog over a generated feature library. The
// pictures of the help document are made with it:
//
//   strewmark-screenshots [output folder]     (default: the current folder)

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "mapfiles/TntMap.h"
#include "model/ProfileOperations.h"
#include "model/Random.h"
#include "support/GeneratedMap.h"
#include "support/PaletteFiles.h"
#include "ui/AboutBox.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/MainWindow.h"
#include "ui/PickFeaturesDialog.h"
#include "ui/ProfileDocument.h"
#include "ui/ProgramLook.h"
#include "ui/QtHost.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/mapview/PreviewRun.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace {

using stmk::frmMain;
using stmk::Profile;

/// A 96 × 128 cell landscape: a lake in the lower left, a steep ridge on the
/// right, gentle ground between.
stmk::Heightmap ExampleTerrain() {
  stmk::Heightmap map;
  map.Loaded = 1;
  map.Height = 96;
  map.Width = 128;
  map.Cells.resize(static_cast<std::size_t>(map.Height) * map.Width);
  for (int r = 0; r < map.Height; ++r) {
    for (int c = 0; c < map.Width; ++c) {
      const double lake = std::hypot(r - 70.0, c - 30.0);
      double h = 60.0 + 20.0 * std::sin(r / 9.0) * std::cos(c / 11.0);
      if (lake < 22.0) {
        h = 8.0 + lake * 0.3;
      } else if (lake < 34.0) {
        h = 14.6 + (lake - 22.0) * 3.8;
      }
      if (c > 96) {
        h += (c - 96) * 5.5;
      }
      map.Cells[static_cast<std::size_t>(r) * map.Width + c] =
          static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
    }
  }
  return map;
}

/// The worked example of the help document: a forest that thins towards the
/// water and keeps off steep slopes, with a few rocks.
void BuildExample(Profile& profile) {
  profile.Heightmap = ExampleTerrain();
  profile.Area = {84, 116, 6, 6, 1};  // all but a 6-tile border

  stmk::AddGroup(profile, "Forest", 0);
  stmk::AddFeature(profile, 0, "Tree1");
  stmk::AddFeature(profile, 0, "Tree2");
  stmk::AddFeature(profile, 0, "Tree3");
  stmk::AddGroup(profile, "Rocks", 1);
  stmk::AddFeature(profile, 1, "Rock1");

  stmk::Height_Create(profile);  // water: heights up to 20
  profile.HeightRanges[0].UseHeightMax = 1;
  profile.HeightRanges[0].HeightMax = 20;
  stmk::Slope_Create(profile);  // steep: slopes of 12 and more
  profile.SlopeRanges[0].UseSlopeMin = 1;
  profile.SlopeRanges[0].SlopeMin = 12;

  stmk::Group& forest = profile.Groups[0];
  forest.DensityType = 0;
  forest.DensityRatio = 30000;                         // 30 % of the usable tiles
  forest.RestHeight[0] = {1, 32, 160, 0, 0, 0, 0, 0};  // thin out over 160 px
  forest.RestSlope[0] = {1, 16, 0, 0, 0, 0, 0, 0};     // none near steep tiles
  forest.RestGroup[0] = {1, 16, 0, 0, 0, 0, 0, 0};     // one tree per tile apart
  forest.RestEdgeUseDistMin = 1;
  forest.RestEdgeDistMin = 32;
  forest.RestEdgeDistMinFadeInset = 64;

  stmk::Group& rocks = profile.Groups[1];
  rocks.DensityType = 1;
  rocks.DensityAmount = 40;
  rocks.RestGroup[0] = {1, 24, 0, 0, 0, 0, 0, 0};
  profile.Groups[0].RestGroup[1] = rocks.RestGroup[0];

  stmk::Location_Create(profile);
  profile.Locations[0].X = 100;
  profile.Locations[0].Y = 16;
}

/// A TNT map of the example's terrain that already holds features a map
/// maker placed by hand: a row of ruins on the hill and bushes by the lake.
std::vector<std::uint8_t> ExampleMapWithFeatures(const stmk::Heightmap& terrain) {
  stmk::TntMap map;
  map.Header.Width = terrain.Width;
  map.Header.Height = terrain.Height;
  const auto cells =
      static_cast<std::size_t>(terrain.Width) * static_cast<std::size_t>(terrain.Height);
  map.Attributes.resize(cells * 4);
  for (std::size_t i = 0; i < cells; ++i) {
    map.Attributes[4 * i] = terrain.Cells[i];
    map.Attributes[4 * i + 1] = 0xFF;  // no feature
    map.Attributes[4 * i + 2] = 0xFF;
  }
  // The ground painted from the heights with a palette the project makes:
  // the lake in water, the meadows in grass, the ridge in earth and rock.
  stmk::test::PaintFromHeights(map, terrain.Cells, {21, 78, 130, 255});
  for (std::int32_t row = 0; row < 6; ++row) {
    for (std::int32_t col = 0; col < 10; ++col) {  // a void corner, hatched
      const std::size_t i = static_cast<std::size_t>(row) * terrain.Width + col;
      map.Attributes[4 * i + 1] = 0xFC;
      map.Attributes[4 * i + 2] = 0xFF;
    }
  }
  map.FeatureNames = {stmk::MakeFeatureNameRecord("Ruin"), stmk::MakeFeatureNameRecord("Bush")};
  map.MinimapWidth = 252;
  map.MinimapHeight = 252;
  map.MinimapPixels.resize(stmk::MinimapPixelCount);
  const auto put = [&](std::int32_t row, std::int32_t col, std::uint8_t name) {
    const std::size_t i = static_cast<std::size_t>(row) * terrain.Width + col;
    map.Attributes[4 * i + 1] = name;
    map.Attributes[4 * i + 2] = 0;
  };
  for (std::int32_t k = 0; k < 9; ++k) {
    put(20 + k, 100 + k % 3, 0);
  }
  for (std::int32_t k = 0; k < 40; ++k) {
    put(30 + (k * 7) % 30, 20 + (k * 13) % 40, 1);
  }
  return stmk::WriteTntMap(map);
}

bool Save(QWidget* widget, const QDir& folder, const char* name) {
  const QString path = folder.filePath(name);
  const bool ok = widget->grab().save(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
  return ok;
}

void Select(QWidget* dialog, const char* list, int row) {
  if (auto* l = dialog->findChild<QListWidget*>(list)) {
    l->setCurrentRow(row);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  stmk::ApplyProgramLook();
  const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
  QDir().mkpath(folder.path());

  stmk::Random random(20261212);
  frmMain window(random);
  window.show();
  bool ok = true;

  BuildExample(window.profile());
  window.profile().ProfileTitle = "forest.stmk";
  window.RefreshMainWindow();
  window.tabMain->setCurrentIndex(2);
  window.tabPlacement->chkKeepSeed->setChecked(true);  // the same pictures every time
  window.tabPlacement->txtSeed->setText("20261212");
  window.tabPlacement->cmdPlacementStart->click();  // returns when the run is over

  window.tabFeatures->lstGroup->setCurrentRow(0);
  window.tabMain->setCurrentIndex(0);
  ok &= Save(&window, folder, "main-features.png");
  window.tabMain->setCurrentIndex(1);
  ok &= Save(&window, folder, "main-area.png");
  window.tabMain->setCurrentIndex(2);
  ok &= Save(&window, folder, "main-placement.png");

  Select(window.frmRestHeight, "lstHeight", 0);
  ok &= Save(window.frmRestHeight, folder, "dialog-height.png");
  Select(window.frmRestSlope, "lstSlope", 0);
  ok &= Save(window.frmRestSlope, folder, "dialog-slope.png");
  Select(window.frmRestGroup, "lstGroup", 1);
  ok &= Save(window.frmRestGroup, folder, "dialog-groups.png");
  Select(window.frmRestLocation, "lstLocation", 0);
  ok &= Save(window.frmRestLocation, folder, "dialog-locations.png");
  ok &= Save(window.frmAboutBox, folder, "about.png");

  // A failure with its reason shown behind "Show Details...".
  {
    QMessageBox box(QMessageBox::Warning, "STMK", "There was an error loading the file! Oh, no!",
                    QMessageBox::Ok);
    box.setDetailedText(
        "the file ends at byte 4,210, too soon for the 12 entries counted at byte 4,170 inside "
        "group 3");
    box.show();
    for (QAbstractButton* button : box.buttons()) {
      if (box.buttonRole(button) == QMessageBox::ActionRole) {
        button->click();  // "Show Details..."
      }
    }
    QApplication::processEvents();
    ok &= Save(&box, folder, "message-details.png");
  }

  // The Edit menu after a group was renamed and deleted, and the deletion undone.
  window.tabMain->setCurrentIndex(0);
  window.document().RenameGroup(1, "Boulders");
  window.document().DeleteGroup(1);
  window.document().Undo();
  window.mnuEdit->popup(window.mapToGlobal(QPoint(0, 0)));
  ok &= Save(window.mnuEdit, folder, "menu-edit.png");
  window.mnuEdit->hide();
  // The map view with the forest group selected: its features, then its mask
  // with the readout of a tile near the lake.
  window.tabFeatures->lstGroup->setCurrentRow(0);
  stmk::MapViewWindow* view = window.frmMapView;
  view->resize(980, 620);
  window.mnuViewMapView->trigger();
  QElapsedTimer waited;
  waited.start();
  while ((!view->ShownMasks() || !view->ShownMasks()->StagesDone) && waited.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  view->picMapView->WaitForTerrain();
  view->picMapView->FitToWindow();
  const auto hover = [&](int row, int col) {
    // The readout explains a tile once its group's masks are complete.
    waited.restart();
    while ((!view->ShownMasks() || !view->ShownMasks()->StagesDone) && waited.elapsed() < 20000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    stmk::MapCanvas* canvas = view->picMapView;
    const QPointF at((col + 0.5 - canvas->Origin().x()) * canvas->Scale(),
                     (row + 0.5 - canvas->Origin().y()) * canvas->Scale());
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  };
  hover(48, 40);
  ok &= Save(view, folder, "map-view-features.png");
  view->chkLayerMask->setChecked(true);
  view->chkLayerFeatures->setChecked(false);
  QApplication::processEvents();
  waited.restart();
  while ((!view->ShownMasks() || !view->ShownMasks()->StagesDone) && waited.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  hover(56, 44);
  ok &= Save(view, folder, "map-view-mask.png");

  // The live preview after an edit: twice the rocks, as Start with the same
  // seed would place them, beside the features placed before the edit.
  view->chkLayerMask->setChecked(false);
  view->chkLayerFeatures->setChecked(true);
  window.document().SetGroupField(1, stmk::GroupField::DensityAmount, 80);
  view->chkLayerPreview->setChecked(true);
  waited.restart();
  while (!view->PreviewCurrent() && waited.elapsed() < 20000) {
    view->WaitForPreview();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  view->picMapView->ZoomAbout(
      1.5, QPointF(view->picMapView->width() * 0.5, view->picMapView->height() * 0.5));
  for (const stmk::PlacedFeature& f : view->ShownPreview()->Features) {
    if (f.GroupIndex == 1 && view->picMapView->FeatureAt(f.TileY, f.TileX) < 0) {
      hover(f.TileY, f.TileX);  // a rock the edit adds
      break;
    }
  }
  ok &= Save(view, folder, "map-view-preview.png");

  // The features the map already holds, read from it, beside the placed ones;
  // no palette is at hand yet, so the heights stay the base.
  view->chkLayerPreview->setChecked(false);
  QTemporaryDir mapFolder;
  const QString mapPath = QDir(mapFolder.path()).filePath("example.tnt");
  const auto write = [&](const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile file(path);
    ok &= file.open(QIODevice::WriteOnly) &&
          file.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
  };
  write(mapPath, ExampleMapWithFeatures(window.profile().Heightmap));
  std::string error;
  ok &= view->ShowMapFeaturesFrom(mapPath, error);
  view->picMapView->FitToWindow();
  hover(21, 101);  // a ruin
  ok &= Save(view, folder, "map-view-map-features.png");

  // The map's own picture through a generated palette (the game's is never
  // used), under the placed features, the forest's mask and the preview.
  const QString palettePath = QDir(mapFolder.path()).filePath("generated.pal");
  write(palettePath, stmk::test::RawPalette(stmk::test::GeneratedPalette(), true));
  QString refused;
  ok &= view->PickPalette(palettePath, refused);
  view->SetSelectedGroup(0);
  view->chkLayerMask->setChecked(true);
  view->chkLayerFeatures->setChecked(true);
  view->chkLayerPreview->setChecked(true);
  window.document().SetGroupField(1, stmk::GroupField::DensityAmount, 60);  // a new preview
  view->sldMaskOpacity->setValue(40);
  view->picMapView->FitToWindow();
  view->picMapView->ZoomAbout(
      1.6, QPointF(view->picMapView->width() * 0.25, view->picMapView->height() * 0.75));
  waited.restart();
  while ((!view->PreviewCurrent() || !view->ShownMasks() || !view->ShownMasks()->StagesDone) &&
         waited.elapsed() < 20000) {
    view->WaitForPreview();
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  hover(58, 40);
  ok &= Save(view, folder, "map-view-map-picture.png");
  view->hide();

  // The Pick dialog over a generated feature library, the filter typed key
  // by key and two names chosen.
  {
    const QString libraryFolder = QDir::temp().filePath("stmk-screenshot-features");
    QDir(libraryFolder).removeRecursively();
    QDir().mkpath(libraryFolder + "/addon");
    const auto writeText = [](const QString& path, const char* text) {
      QFile file(path);
      file.open(QIODevice::WriteOnly);
      file.write(text);
    };
    writeText(libraryFolder + "/trees.tdf",
              "[Tree1]{world=temperate;category=trees;description=Tall pine;footprintx=1;"
              "footprintz=1;}\n"
              "[Tree2]{world=temperate;category=trees;description=Young pine;footprintx=1;"
              "footprintz=1;}\n"
              "[PineCluster]{world=temperate;category=trees;description=Three pines close "
              "together;footprintx=2;footprintz=2;}\n"
              "[DeadPine]{world=temperate;category=trees;description=Dead pine, no "
              "needles;footprintx=1;footprintz=1;}\n"
              "[Oak1]{world=temperate;category=trees;description=Broad oak;footprintx=2;"
              "footprintz=2;}\n");
    writeText(libraryFolder + "/addon/rocks.tdf",
              "[Rock1]{world=temperate;category=rocks;description=Grey boulder;footprintx=1;"
              "footprintz=1;}\n"
              "[Rock2]{world=desert;category=rocks;description=Red sandstone;footprintx=2;"
              "footprintz=1;}\n"
              "[Cactus1]{world=desert;category=plants;description=Tall cactus;footprintx=1;"
              "footprintz=1;}\n"
              "[PineStump]{world=temperate;category=debris;description=Stump of a felled "
              "pine;footprintx=1;footprintz=1;}\n");
    window.UseFeatureFolder(libraryFolder.toStdString());
    window.tabMain->setCurrentIndex(0);
    window.tabFeatures->lstGroup->setCurrentRow(0);
    // Tree3 is no feature of the library: marked in red.
    ok &= Save(&window, folder, "main-features-library.png");
    window.tabFeatures->cmdFeaturePick->click();
    if (stmk::PickFeaturesDialog* pick = window.tabFeatures->PickDialog()) {
      pick->resize(620, 300);
      for (const QChar c : QString("pine")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(pick->txtPickFilter, &press);
      }
      pick->grdPickFeatures->selectRow(1);
      pick->grdPickFeatures->selectionModel()->select(
          pick->grdPickFeatures->model()->index(2, 0),
          QItemSelectionModel::Select | QItemSelectionModel::Rows);
      QApplication::processEvents();
      ok &= Save(pick, folder, "dialog-pick-features.png");
      pick->reject();
    } else {
      ok = false;
    }
    QDir(libraryFolder).removeRecursively();
  }
  return ok ? 0 : 1;
}
