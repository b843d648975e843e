// Placement run timings: the distance-transform engine against the literal
// circle-scan engine on the same input, the large-map run, radius and area
// scaling, the peak memory a run allocates per area tile and the longest
// time between two run-control polls.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTMK_BUILD_GUI=OFF
//   cmake --build build/bench --target placement_bench && build/bench/bench/placement_bench
//
// A summary with the ratios follows the benchmark table. The literal engine
// needs minutes on 1024 x 1024 tiles; set STMK_BENCH_REFERENCE_1024=1 to
// time it there too.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <new>
#include <string>

#include "model/Host.h"
#include "model/Profile.h"
#include "model/Random.h"
#include "placement/RunPlacement.h"

// Allocation tracking for the peak-memory figure: the bytes a run holds at
// its peak, beyond what was allocated before it began.
namespace {
std::atomic<std::size_t> gLiveBytes{0};
std::atomic<std::size_t> gPeakBytes{0};

void* TrackedAlloc(std::size_t size) {
  void* block = std::malloc(size + 16);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(block) = size;
  const std::size_t live = gLiveBytes.fetch_add(size) + size;
  std::size_t peak = gPeakBytes.load();
  while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + 16;
}

void TrackedFree(void* p) {
  if (p == nullptr) {
    return;
  }
  void* block = static_cast<char*>(p) - 16;
  gLiveBytes.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}
}  // namespace

void* operator new(std::size_t size) { return TrackedAlloc(size); }
void* operator new[](std::size_t size) { return TrackedAlloc(size); }
void operator delete(void* p) noexcept { TrackedFree(p); }
void operator delete[](void* p) noexcept { TrackedFree(p); }
void operator delete(void* p, std::size_t) noexcept { TrackedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { TrackedFree(p); }

namespace stmk {
namespace {

/// The start checks go on whatever they find.
class GoOnAnswers : public StartCheckAnswers {
 public:
  void HeightDataMissing(std::int32_t /*location*/) override {}
  bool IgnoreHeightmapOverlap() override { return true; }
};

/// A host that keeps no log text (only its size).
class QuietHost : public Host {
 public:
  void AppendProgress(std::string_view text) override { logBytes += text.size(); }
  /// Records the longest time between two polls: how long Pause or Stop waits.
  void ProcessPendingInput() override {
    const auto now = std::chrono::steady_clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastPoll).count());
    lastPoll = now;
  }
  std::size_t logBytes = 0;
  std::chrono::steady_clock::time_point lastPoll = std::chrono::steady_clock::now();
  double longestGap = 0;
};

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

DistanceRestriction Min(std::int32_t min, std::int32_t inset, std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMin = 1;
  r.DistMin = min;
  r.DistMinFadeInset = inset;
  r.DistMinFadeGrad = grad;
  return r;
}

DistanceRestriction Max(std::int32_t max, std::int32_t inset, std::uint8_t grad = 0) {
  DistanceRestriction r;
  r.UseDistMax = 1;
  r.DistMax = max;
  r.DistMaxFadeInset = inset;
  r.DistMaxFadeGrad = grad;
  return r;
}

DistanceRestriction Both(const DistanceRestriction& min, const DistanceRestriction& max) {
  DistanceRestriction r = min;
  r.UseDistMax = max.UseDistMax;
  r.DistMax = max.DistMax;
  r.DistMaxFadeInset = max.DistMaxFadeInset;
  r.DistMaxFadeGrad = max.DistMaxFadeGrad;
  return r;
}

/// The benchmark profile on a size × size area: a heightmap of rolling
/// hills, three height ranges, two slope ranges, two locations and four
/// groups with minimum and maximum distances to ranges and groups. With
/// `radius` 0 the distances lie between 64 and 1024 pixels; otherwise every
/// distance is `radius` pixels (fade insets half of it).
Profile BenchProfile(std::int32_t size, std::int32_t radius) {
  Profile p;
  p.Area.Height = size;
  p.Area.Width = size;
  p.Area.UseHeightmap = 1;
  Heightmap& map = p.Heightmap;
  map.Loaded = 1;
  map.Height = size + 8;
  map.Width = size + 2;
  map.Cells.resize(static_cast<std::size_t>(map.Height) * map.Width);
  std::uint32_t noise = 12345;
  for (std::int32_t r = 0; r < map.Height; ++r) {
    for (std::int32_t c = 0; c < map.Width; ++c) {
      noise = noise * 1103515245U + 12345U;
      const double h = 128 + 70 * std::sin(r * 0.013) * std::cos(c * 0.011) +
                       40 * std::sin((r + c) * 0.041) + static_cast<double>((noise >> 16) % 7);
      map.Cells[static_cast<std::size_t>(r) * map.Width + c] =
          static_cast<std::uint8_t>(std::clamp(h, 0.0, 255.0));
    }
  }
  p.HeightRanges = {
      {1, 0, 0, 0, 1, 90, 20, 1}, {1, 90, 10, 0, 1, 170, 10, 2}, {1, 170, 20, 1, 0, 255, 0, 0}};
  p.SlopeRanges = {{0, 0, 0, 0, 1, 2, 1, 0}, {1, 6, 3, 1, 0, 255, 0, 0}};
  p.Locations = {{static_cast<std::int16_t>(size / 4), static_cast<std::int16_t>(size / 3), 1},
                 {static_cast<std::int16_t>(size * 3 / 4), static_cast<std::int16_t>(size / 2), 0}};

  const auto d = [radius](std::int32_t mixed) { return radius == 0 ? mixed : radius; };
  const auto f = [radius](std::int32_t mixed) { return radius == 0 ? mixed : radius / 2; };
  const auto group = [&](const char* name, std::uint8_t type, std::int32_t value) {
    Group g;
    g.Name = name;
    g.Features = {std::string(name) + "1", std::string(name) + "2"};
    g.DensityType = type;
    (type == DensityType::Ratio ? g.DensityRatio : g.DensityAmount) = value;
    g.RestHeight.resize(3);
    g.RestSlope.resize(2);
    g.RestLocation.resize(2);
    g.RestGroup.resize(4);
    g.RestEdgeUseDistMin = 1;
    g.RestEdgeDistMin = 32;
    g.RestEdgeDistMinFadeInset = 64;
    return g;
  };
  // Distances spread evenly over 64, 128, 256, 512 and 1024 pixels.
  Group trees = group("tree", DensityType::Ratio, 3000);
  trees.RestHeight[1] = Max(d(512), f(256), 1);
  trees.RestHeight[2] = Min(d(256), f(128), 2);
  trees.RestSlope[1] = Min(d(128), f(64));
  trees.RestGroup[0] = Min(d(64), f(32));
  Group rocks = group("rock", DensityType::Amount, 3000);
  rocks.RestSlope[1] = Max(d(256), f(128), 2);
  rocks.RestHeight[0] = Min(d(128), f(64), 1);
  rocks.RestGroup[0] = Min(d(128), f(64));
  rocks.RestGroup[1] = Min(d(64), f(64));
  Group bushes = group("bush", DensityType::Ratio, 1000);
  bushes.RestHeight[0] = Max(d(1024), f(512), 1);
  bushes.RestSlope[0] = Max(d(512), f(256));
  bushes.RestGroup[0] = Both(Min(d(64), f(64)), Max(d(512), f(256), 2));
  bushes.RestGroup[1] = Min(d(256), f(128), 1);
  bushes.RestGroup[2] = Min(d(64), 0);
  Group ruins = group("ruin", DensityType::Amount, 200);
  ruins.RestLocation[0] = Max(d(1024), f(512), 1);
  ruins.RestLocation[1] = Min(d(512), f(256));
  ruins.RestHeight[2] = Max(d(1024), f(512));
  ruins.RestSlope[1] = Min(d(128), f(64));
  ruins.RestGroup[1] = Min(d(256), f(128), 2);
  ruins.RestGroup[2] = Both(Min(d(512), f(256)), Max(d(1024), f(256)));
  ruins.RestGroup[3] = Min(d(1024), f(256));
  p.Groups = {trees, rocks, bushes, ruins};
  return p;
}

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;
  double longestPollGap = 0;
  std::int64_t placed = 0;
  double bytesPerTile = 0;
};

using Results = std::map<std::string, Measured>;

Measured RunOnce(const Profile& input, EngineKind engine) {
  Profile profile = input;
  QuietHost host;
  Random random(20261212);
  RunState state = RunState::Running;
  const std::size_t before = gLiveBytes.load();
  gPeakBytes.store(before);
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  host.lastPoll = start;
  GoOnAnswers answers;
  RunPlacement(profile, host, answers, random, state, engine);
  const auto end = std::chrono::steady_clock::now();
  Measured m;
  m.seconds = std::chrono::duration<double>(end - start).count();
  m.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  m.longestPollGap =
      std::max(host.longestGap, std::chrono::duration<double>(end - host.lastPoll).count());
  m.placed = profile.PlacedFeatureCount();
  const double tiles = static_cast<double>(input.Area.Height) * input.Area.Width;
  m.bytesPerTile = static_cast<double>(gPeakBytes.load() - before) / tiles;
  return m;
}

void Register(Results& results, const std::string& name, std::int32_t size, std::int32_t radius,
              EngineKind engine) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [&results, name, size, radius, engine](benchmark::State& state) {
                                 const Profile profile = BenchProfile(size, radius);
                                 Measured m;
                                 for (auto _ : state) {
                                   m = RunOnce(profile, engine);
                                   state.SetIterationTime(m.seconds);
                                 }
                                 state.counters["placed"] = static_cast<double>(m.placed);
                                 state.counters["bytes_per_tile"] = m.bytesPerTile;
                                 state.counters["cpu_s"] = m.cpuSeconds;
                                 state.counters["poll_gap_ms"] = m.longestPollGap * 1000;
                                 results[name] = m;
                               })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace stmk

int main(int argc, char** argv) {
  using stmk::EngineKind;
  stmk::Results results;
  // The large run first, so that nothing before it shares its peak.
  stmk::Register(results, "fast/2048", 2048, 0, EngineKind::Fast);
  stmk::Register(results, "fast/1024", 1024, 0, EngineKind::Fast);
  stmk::Register(results, "fast/256", 256, 0, EngineKind::Fast);
  stmk::Register(results, "reference/256", 256, 0, EngineKind::Reference);
  stmk::Register(results, "fast/512", 512, 0, EngineKind::Fast);
  stmk::Register(results, "reference/512", 512, 0, EngineKind::Reference);
  for (int radius : {64, 256, 1024, 4096}) {
    stmk::Register(results, "fast/1024/radius" + std::to_string(radius), 1024, radius,
                   EngineKind::Fast);
  }
  if (std::getenv("STMK_BENCH_REFERENCE_1024") != nullptr) {
    stmk::Register(results, "reference/1024", 1024, 0, EngineKind::Reference);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const auto has = [&](const char* name) { return results.count(name) != 0; };
  std::printf("\nSummary\n");
  for (const char* size : {"256", "512", "1024"}) {
    const std::string fast = std::string("fast/") + size;
    const std::string reference = std::string("reference/") + size;
    if (has(fast.c_str()) && has(reference.c_str())) {
      std::printf(
          "  %s x %s: reference %.2f s (cpu %.2f s), fast %.3f s (cpu %.3f s): fast is %.0f times "
          "faster (%.0f by cpu time)\n",
          size, size, results[reference].seconds, results[reference].cpuSeconds,
          results[fast].seconds, results[fast].cpuSeconds,
          results[reference].seconds / results[fast].seconds,
          results[reference].cpuSeconds / results[fast].cpuSeconds);
    }
  }
  if (has("fast/2048")) {
    const stmk::Measured& m = results["fast/2048"];
    std::printf(
        "  2048 x 2048 fast: %.3f s (cpu %.3f s), %lld features, peak %.1f bytes per tile beyond "
        "the profile and heightmap, longest time between polls %.1f ms\n",
        m.seconds, m.cpuSeconds, static_cast<long long>(m.placed), m.bytesPerTile,
        m.longestPollGap * 1000);
  }
  if (has("fast/256") && has("fast/2048")) {
    std::printf("  area x64 (256 -> 2048): time x%.1f (cpu x%.1f)\n",
                results["fast/2048"].seconds / results["fast/256"].seconds,
                results["fast/2048"].cpuSeconds / results["fast/256"].cpuSeconds);
  }
  if (has("fast/1024") && has("fast/2048")) {
    std::printf("  area x4 (1024 -> 2048): time x%.2f (cpu x%.2f)\n",
                results["fast/2048"].seconds / results["fast/1024"].seconds,
                results["fast/2048"].cpuSeconds / results["fast/1024"].cpuSeconds);
  }
  double low = 1e300;
  double high = 0;
  double lowCpu = 1e300;
  double highCpu = 0;
  for (int radius : {64, 256, 1024, 4096}) {
    const std::string name = "fast/1024/radius" + std::to_string(radius);
    if (has(name.c_str())) {
      low = std::min(low, results[name].seconds);
      high = std::max(high, results[name].seconds);
      lowCpu = std::min(lowCpu, results[name].cpuSeconds);
      highCpu = std::max(highCpu, results[name].cpuSeconds);
    }
  }
  if (high > 0) {
    std::printf("  radius 64 to 4096 px at 1024 x 1024: slowest / fastest = %.2f (cpu %.2f)\n",
                high / low, highCpu / lowCpu);
  }
  return 0;
}
