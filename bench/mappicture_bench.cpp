// The map's own picture in the map view, on a generated 1024 x 1024-tile
// map with 32768 tile graphics (the most a TNT map holds) and the heavy
// profile's features and group 3's mask over it: a repaint at every zoom
// (the visible part drawn anew, and after a small pan), the time from "Show
// Map..." to the picture on the screen, and the memory the picture holds
// beside the map's own tile graphics. Offscreen, on one core:
//
//   cmake --build build/bench --target mappicture_bench
//   taskset -c 0 build/bench/bench/mappicture_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

#include "BenchProfile.h"
#include "support/GeneratedMap.h"
#include "support/PaletteFiles.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapPictureLayer.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"

namespace stmk {
namespace {

constexpr std::int32_t kSide = 1024;

void WriteFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path.toStdString(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

/// The heavy profile on the generated map's heights, with the first three
/// groups' features placed, its map and palette in a folder of their own,
/// and a view on it with group 3's mask shown.
struct PictureScene {
  QTemporaryDir folder;
  QString mapPath;
  ProfileDocument document;
  std::unique_ptr<MapViewWindow> view;
  QImage target{1200, 800, QImage::Format_ARGB32_Premultiplied};

  PictureScene() {
    const TntMap map = test::GeneratedMap(kSide, kSide);
    mapPath = QDir(folder.path()).filePath("generated.tnt");
    WriteFile(mapPath, WriteTntMap(map));
    WriteFile(QDir(folder.path()).filePath("palette.pal"),
              test::RawPalette(test::GeneratedPalette(), true));
    Profile p = BenchProfile(kSide, 0);
    std::uint32_t noise = 99;
    for (std::int32_t g = 0; g < 3; ++g) {
      for (int k = 0; k < 3000; ++k) {
        noise = noise * 1103515245U + 12345U;
        const auto y = static_cast<std::int16_t>((noise >> 8) % std::uint32_t{kSide});
        noise = noise * 1103515245U + 12345U;
        const auto x = static_cast<std::int16_t>((noise >> 8) % std::uint32_t{kSide});
        p.PlacedFeatures.push_back({g, 0, y, x});
      }
    }
    document.ReplaceProfile(std::move(p));
    view = std::make_unique<MapViewWindow>(document, nullptr);
    view->resize(1500, 900);
    view->show();
    view->SetSelectedGroup(3);
    view->chkLayerMask->setChecked(true);
    QApplication::processEvents();
    view->picMapView->WaitForTerrain();
    while (view->ShownMasks() == nullptr || !view->ShownMasks()->StagesDone) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    std::string error;
    if (!view->ShowMapFeaturesFrom(mapPath, error)) {
      std::fprintf(stderr, "the generated map was not read: %s\n", error.c_str());
      std::abort();
    }
    view->picMapView->resize(target.size());
  }

  MapCanvas& Canvas() { return *view->picMapView; }
  void Draw() { Canvas().render(&target); }
};

// The scene's widgets must go before the application does: main() drops it.
std::unique_ptr<PictureScene>& SceneHolder() {
  static std::unique_ptr<PictureScene> scene;
  return scene;
}

PictureScene& Scene() {
  auto& scene = SceneHolder();
  if (!scene) {
    scene = std::make_unique<PictureScene>();
  }
  return *scene;
}

/// Arg 0: screen pixels a tile × 100 (the picture fitted when 0). Arg 1: 0
/// after a small pan (37, 21 pixels back and forth), 1 after a jump to a
/// far part of the map, so that the visible part is drawn anew each time.
void BM_MapPictureRepaint1024(benchmark::State& state) {
  PictureScene& scene = Scene();
  MapCanvas& canvas = scene.Canvas();
  canvas.FitToWindow();
  if (state.range(0) > 0) {
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    canvas.ZoomAbout(scale / canvas.Scale(), QPointF(600, 400));
  }
  const bool jump = state.range(1) == 1;
  const QPointF far(canvas.width() * 0.5 + 300 * canvas.Scale(), 0.0);
  scene.Draw();
  int direction = 1;
  for (auto _ : state) {
    canvas.PanBy(jump ? far * direction : QPointF(37.0 * direction, 21.0 * direction));
    direction = -direction;
    scene.Draw();
  }
  state.SetLabel(QString("%1 px a tile, %2")
                     .arg(canvas.Scale(), 0, 'g', 3)
                     .arg(jump ? "drawn anew" : "small pan")
                     .toStdString());
  state.counters["picture_drawn_at"] =
      static_cast<double>(MapPictureLayer::DrawnScale(canvas.Scale()));
}
BENCHMARK(BM_MapPictureRepaint1024)
    ->ArgsProduct({{0, 100, 150, 300, 600, 1200, 1600, 4000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

/// From "Show Map..." (the map read, its palette found) to the picture on
/// the screen, fitted; the memory the picture holds beside the map's tile
/// graphics (counter held_MiB).
void BM_ShowMapToPicture1024(benchmark::State& state) {
  PictureScene& scene = Scene();
  for (auto _ : state) {
    std::string error;
    scene.view->ShowMapFeaturesFrom(scene.mapPath, error);
    scene.Canvas().FitToWindow();
    scene.Draw();
  }
  const auto& layer = scene.Canvas().MapPicture();
  // The largest visible part the view draws: 1:1 at 16 pixels a tile.
  scene.Canvas().ZoomAbout(16.0 / scene.Canvas().Scale(), QPointF(600, 400));
  scene.Draw();
  state.counters["held_MiB"] =
      layer ? static_cast<double>(layer->HeldBytes()) / (1024.0 * 1024.0) : -1.0;
  state.counters["tile_graphics_MiB"] =
      layer ? static_cast<double>(layer->Picture().TileGraphics.size() * sizeof(TileGraphic)) /
                  (1024.0 * 1024.0)
            : -1.0;
}
BENCHMARK(BM_ShowMapToPicture1024)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace stmk

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stmk::SceneHolder().reset();
  return 0;
}
