// Map view timings: how long after an edit one group's mask is on the
// screen (1024 x 1024 tiles, the heavy profile), the engine's chance
// computation alone, a full redraw of an 8192 x 8192-tile map at fit
// zoom, at 1:1 and after a pan, and the window thread's longest step during
// a run of 6.2 million features with the preview shown. Offscreen, no
// display needed:
//
//   cmake --build build/dev --target mapview_bench && build/dev/bench/mapview_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "BenchProfile.h"
#include "model/Random.h"
#include "placement/GroupChance.h"
#include "ui/MainWindow.h"
#include "ui/ProfileDocument.h"
#include "ui/mapview/MapCanvas.h"
#include "ui/mapview/MapViewWindow.h"
#include "ui/mapview/MaskCalculator.h"
#include "ui/mapview/PreviewRun.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk {
namespace {

/// The heavy profile with the first three groups' features placed as a run
/// would leave them, so that the group stage of group 3 has sources.
Profile HeavyProfileWithFeatures(std::int32_t size) {
  Profile p = BenchProfile(size, 0);
  std::uint32_t noise = 99;
  for (std::int32_t g = 0; g < 3; ++g) {
    for (int k = 0; k < 3000; ++k) {
      noise = noise * 1103515245U + 12345U;
      const auto y = static_cast<std::int16_t>((noise >> 8) % static_cast<std::uint32_t>(size));
      noise = noise * 1103515245U + 12345U;
      const auto x = static_cast<std::int16_t>((noise >> 8) % static_cast<std::uint32_t>(size));
      p.PlacedFeatures.push_back({g, 0, y, x});
    }
  }
  return p;
}

void BM_ChanceOneGroup1024(benchmark::State& state) {
  const Profile p = HeavyProfileWithFeatures(1024);
  GroupChanceRequest request;
  request.Group = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeGroupChance(p, request));
  }
}
BENCHMARK(BM_ChanceOneGroup1024)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

/// From the edit (a restriction changed through the document) to the new
/// mask on the screen, through the view's own background computation.
void BM_MaskShownAfterEdit1024(benchmark::State& state) {
  ProfileDocument document;
  document.ReplaceProfile(HeavyProfileWithFeatures(1024));
  const auto group = static_cast<std::int32_t>(state.range(0));
  MapViewWindow view(document, nullptr);
  view.resize(1000, 700);
  view.show();
  view.SetSelectedGroup(group);
  view.chkLayerMask->setChecked(true);
  bool shown = false;
  QObject::connect(&view, &MapViewWindow::MaskShown, [&] { shown = true; });
  QApplication::processEvents();
  // Each edit a value not seen before (the edge distance grows a pixel), so
  // no step finds its stage computed already; the other stages are kept.
  std::int32_t step = 0;
  const auto edit = [&] {
    shown = false;
    document.SetGroupField(group, GroupField::RestEdgeDistMin, 32 + ++step);
    while (!shown) {
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    view.picMapView->repaint();
  };
  edit();  // the first mask computes every stage
  while (view.ShownMasks() == nullptr || !view.ShownMasks()->StagesDone) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  }
  for (auto _ : state) {
    edit();
  }
}
BENCHMARK(BM_MaskShownAfterEdit1024)
    ->Arg(0)
    ->Arg(3)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// From the edit (a restriction of the last group changed through the
/// document) to the preview of the whole run on the screen, with the
/// window thread's longest stall in between (counter longest_stall_ms).
void BM_PreviewShownAfterEdit1024(benchmark::State& state) {
  ProfileDocument document;
  document.ReplaceProfile(BenchProfile(1024, 0));
  document.SetSeedText("12345");
  const auto last = document.profile().GroupCount() - 1;
  MapViewWindow view(document, nullptr);
  view.resize(1000, 700);
  view.show();
  view.SetSelectedGroup(last);
  view.chkLayerPreview->setChecked(true);
  bool shown = false;
  QObject::connect(&view, &MapViewWindow::PreviewShown, [&] { shown = true; });
  view.WaitForPreview();
  QApplication::processEvents();
  double longest = 0.0;
  std::int32_t step = 0;
  for (auto _ : state) {
    shown = false;
    QElapsedTimer clock;
    clock.start();
    document.SetGroupField(last, GroupField::RestEdgeDistMin, 32 + ++step);
    longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    while (!shown) {
      clock.restart();
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    view.picMapView->repaint();
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["placed"] = static_cast<double>(view.ShownPreview()->Features.size());
}
BENCHMARK(BM_PreviewShownAfterEdit1024)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// The same on the benchmark profile with ten groups, editing group
/// state.range(0) (9: the last, 0: the first): the preview begins at the
/// edited group, from what the preview before it kept.
void BM_PreviewShownAfterEditTenGroups1024(benchmark::State& state) {
  ProfileDocument document;
  document.ReplaceProfile(TenGroups(1024));
  document.SetSeedText("12345");
  const auto edited = static_cast<std::int32_t>(state.range(0));
  MapViewWindow view(document, nullptr);
  view.resize(1000, 700);
  view.show();
  view.SetSelectedGroup(edited);
  view.chkLayerPreview->setChecked(true);
  bool shown = false;
  QObject::connect(&view, &MapViewWindow::PreviewShown, [&] { shown = true; });
  view.WaitForPreview();
  QApplication::processEvents();
  double longest = 0.0;
  std::int32_t step = 0;
  for (auto _ : state) {
    shown = false;
    QElapsedTimer clock;
    clock.start();
    document.SetGroupField(edited, GroupField::RestEdgeDistMin, 32 + ++step);
    longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    while (!shown) {
      clock.restart();
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    view.picMapView->repaint();
  }
  state.counters["longest_stall_ms"] = longest;
  state.counters["placed"] = static_cast<double>(view.ShownPreview()->Features.size());
}
BENCHMARK(BM_PreviewShownAfterEditTenGroups1024)
    ->Arg(9)
    ->Arg(0)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

struct BigMap {
  ProfileDocument Document;
  std::unique_ptr<MapCanvas> Canvas;
  QImage Target{1000, 700, QImage::Format_ARGB32_Premultiplied};

  BigMap() {
    Profile P;
    P.Heightmap.Loaded = 1;
    P.Heightmap.Height = 8192;
    P.Heightmap.Width = 8192;
    P.Heightmap.Cells.resize(std::size_t{8192} * 8192);
    for (std::size_t i = 0; i < P.Heightmap.Cells.size(); ++i) {
      P.Heightmap.Cells[i] = static_cast<std::uint8_t>((i % 8192 + i / 8192 * 3) / 97);
    }
    P.Area = {8192, 8192, 0, 0, 1};
    P.Groups.resize(2);
    std::uint32_t noise = 7;
    for (int k = 0; k < 200000; ++k) {
      noise = noise * 1103515245U + 12345U;
      const auto y = static_cast<std::int16_t>((noise >> 4) % 8192U);
      noise = noise * 1103515245U + 12345U;
      const auto x = static_cast<std::int16_t>((noise >> 4) % 8192U);
      P.PlacedFeatures.push_back({k % 2, 0, y, x});
    }
    Document.ReplaceProfile(std::move(P));
    Canvas = std::make_unique<MapCanvas>(Document);
    Canvas->resize(Target.size());
    Canvas->RebuildTerrain();
    Canvas->WaitForTerrain();
    Canvas->RebuildFeatures();
  }
  void Draw() { Canvas->render(&Target); }
};

// The map's widgets must go before the application does: main() drops it.
std::unique_ptr<BigMap>& Map8192Holder() {
  static std::unique_ptr<BigMap> map;
  return map;
}

BigMap& Map8192() {
  auto& map = Map8192Holder();
  if (!map) {
    map = std::make_unique<BigMap>();
  }
  return *map;
}

void BM_Redraw8192(benchmark::State& state) {
  BigMap& map = Map8192();
  if (state.range(0) == 0) {
    map.Canvas->FitToWindow();
  } else {
    map.Canvas->FitToWindow();
    map.Canvas->ShowOneToOne();
  }
  for (auto _ : state) {
    map.Draw();
  }
  state.SetLabel(state.range(0) == 0 ? "fit" : "1:1");
}
BENCHMARK(BM_Redraw8192)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Pan8192(benchmark::State& state) {
  BigMap& map = Map8192();
  map.Canvas->FitToWindow();
  map.Canvas->ZoomAbout(8.0, QPointF(500, 350));
  int direction = 1;
  for (auto _ : state) {
    map.Canvas->PanBy(QPointF(37.0 * direction, 21.0 * direction));
    direction = -direction;
    map.Draw();
  }
}
BENCHMARK(BM_Pan8192)->Unit(benchmark::kMillisecond);

void BM_BuildTerrain8192(benchmark::State& state) {
  BigMap& map = Map8192();
  for (auto _ : state) {
    map.Canvas->RebuildTerrain();
    map.Canvas->WaitForTerrain();
  }
}
BENCHMARK(BM_BuildTerrain8192)->Unit(benchmark::kMillisecond)->Iterations(2);

/// The window thread's longest stall while the user types an area of 8192 x
/// 8192 tiles, key by key, into the Area tab with the map view open on the
/// heavy 1024 x 1024 profile and group 3's mask shown: each key's handling
/// and every round of the event loop after it, while the view's background
/// work (extent, features, the mask) follows the typing.
void BM_TypeAreaWithViewOpen(benchmark::State& state) {
  Random random(1);
  frmMain window(random);
  window.show();
  window.document().ReplaceProfile(HeavyProfileWithFeatures(1024));
  window.tabFeatures->lstGroup->setCurrentRow(3);
  window.tabMain->setCurrentIndex(1);
  window.mnuViewMapView->trigger();
  window.frmMapView->chkLayerMask->setChecked(true);
  // Arg 1: the live preview follows the typing too.
  window.frmMapView->chkLayerPreview->setChecked(state.range(0) == 1);
  QApplication::processEvents();
  window.frmMapView->picMapView->WaitForTerrain();
  double longest = 0.0;
  const auto timed = [&](auto&& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
  };
  for (auto _ : state) {
    for (QLineEdit* box : {window.tabArea->txtWidth, window.tabArea->txtHeight,
                           window.tabArea->txtOffsetWidth, window.tabArea->txtOffsetHeight}) {
      box->setFocus();
      box->selectAll();
      for (const char* key : {"8", "1", "9", "2"}) {
        timed([&] { QTest::keyClicks(box, key); });
        // The event loop between keys, as a typist leaves it about 80 ms.
        QElapsedTimer between;
        between.start();
        while (between.elapsed() < 80) {
          timed([] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
        }
      }
    }
  }
  state.counters["longest_stall_ms"] = longest;
  window.EndProgram();
}
BENCHMARK(BM_TypeAreaWithViewOpen)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

/// A run of a 4096 x 4096-tile profile that places about 6.2 million
/// features, started from the real window with the map view open at fit
/// zoom, its preview of the same run shown and "Keep seed" ticked (Arg 1;
/// Arg 0: the map view closed): the
/// window thread's longest step between two of the run's polls and the
/// handling of the run's end (counter longest_stall_ms), and the run's time.
void BM_RunWithPreviewShown4096(benchmark::State& state) {
  Random random(1);
  frmMain window(random);
  window.show();
  Profile p;
  // STMK_BENCH_RUN_SIZE: another side for a smoke run.
  const int side = qEnvironmentVariableIsSet("STMK_BENCH_RUN_SIZE")
                       ? qEnvironmentVariableIntValue("STMK_BENCH_RUN_SIZE")
                       : 4096;
  p.Area = {side, side, 0, 0, 0};
  const auto group = [&](const char* name, std::int32_t ratio) {
    Group g;
    g.Name = name;
    g.Features = {std::string(name) + "1", std::string(name) + "2"};
    g.DensityType = DensityType::Ratio;
    g.DensityRatio = ratio;
    g.RestEdgeUseDistMin = 0;
    p.Groups.push_back(g);
  };
  group("forest", 30000);
  group("bush", 7000);
  for (Group& g : p.Groups) {
    g.RestGroup.resize(p.Groups.size());
  }
  window.document().ReplaceProfile(std::move(p));
  window.tabPlacement->txtSeed->setText("4096");
  window.tabPlacement->chkKeepSeed->setChecked(true);
  // Arg 0: the run alone, with the map view closed.
  const bool withView = state.range(0) == 1;
  MapViewWindow& view = *window.frmMapView;
  if (withView) {
    window.mnuViewMapView->trigger();
    view.resize(1000, 700);
    view.chkLayerPreview->setChecked(true);
    QApplication::processEvents();
    while (view.ShownPreview() == nullptr || !view.PreviewCurrent()) {
      view.WaitForPreview();
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    view.picMapView->repaint();
  }
  double first = 0.0;    // from the click to the run's first poll
  double between = 0.0;  // the longest time between two polls
  double last = 0.0;     // from the last poll to the end of the click's handling
  double after = 0.0;    // the longest round of the event loop after the run
  double seconds = 0.0;
  const auto ms = [](const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
  };
  for (auto _ : state) {
    QElapsedTimer step;
    QElapsedTimer run;
    step.start();
    run.start();
    window.host().PollHook = [&](int poll) {
      (poll == 1 ? first : between) = std::max(poll == 1 ? first : between, ms(step));
      step.restart();
    };
    QTest::mouseClick(window.tabPlacement->cmdPlacementStart, Qt::LeftButton);
    last = ms(step);
    window.host().PollHook = nullptr;
    // What the windows do once the run has ended, a round at a time.
    for (int round = 0; round < 20; ++round) {
      step.restart();
      QApplication::processEvents();
      after = std::max(after, ms(step));
    }
    seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
  }
  state.counters["longest_stall_ms"] = std::max({first, between, last, after});
  state.counters["start_ms"] = first;
  state.counters["between_polls_ms"] = between;
  state.counters["end_ms"] = last;
  state.counters["after_ms"] = after;
  state.counters["run_s"] = seconds;
  state.counters["placed"] = static_cast<double>(window.profile().PlacedFeatures.size());
  if (withView) {
    state.counters["previewed"] = static_cast<double>(view.ShownPreview()->Features.size());
  }
  window.EndProgram();
}
BENCHMARK(BM_RunWithPreviewShown4096)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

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
  stmk::Map8192Holder().reset();
  return 0;
}
