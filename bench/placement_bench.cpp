// Placement run timings: the fast engine against the reference engine on
// the same input, the large-map run, radius and area
// scaling, one and two threads, the peak memory a run allocates per area
// tile, the longest time between two run-control polls per map size, and
// one group's mask as a chance per tile, and an edit's preview begun at the
// edited group against a whole run. One and two threads run in turns,
// five times on 1024 and 2048 tiles, and the medians are kept.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTMK_BUILD_GUI=OFF
//   cmake --build build/bench --target placement_bench && build/bench/bench/placement_bench
//
// A summary with the ratios follows the benchmark table. The reference engine
// needs minutes on 1024 x 1024 tiles; set STMK_BENCH_REFERENCE_1024=1 to
// time it there too. The 8192 x 8192 runs (1.1 GB each) are timed only with
// STMK_BENCH_8192=1.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "BenchProfile.h"
#include "model/Host.h"
#include "model/Profile.h"
#include "model/Random.h"
#include "placement/GroupChance.h"
#include "placement/RunPlacement.h"
#include "placement/RunResume.h"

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

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

/// The start checks go on whatever they find.
class GoOnAnswers : public StartCheckAnswers {
 public:
  void HeightDataMissing(std::int32_t /*location*/) override {}
  bool IgnoreHeightmapOverlap() override { return true; }
};

/// A host that keeps no log text (only its size).
class QuietHost : public Host {
 public:
  void AppendProgress(std::string_view text) override {
    logBytes += text.size();
    lastEntry = text;
  }
  /// Records the longest time between two polls: how long Pause or Stop waits.
  void ProcessPendingInput() override {
    const auto now = std::chrono::steady_clock::now();
    const double gap = std::chrono::duration<double>(now - lastPoll).count();
    if (gap > longestGap) {
      longestGap = gap;
      longestGapEntry = lastEntry;
    }
    lastPoll = now;
    const double cpu = ThreadCpuSeconds();
    if (cpu - lastPollCpu > longestCpuGap) {
      longestCpuGap = cpu - lastPollCpu;
      longestCpuGapEntry = lastEntry;
    }
    lastPollCpu = cpu;
  }
  /// The same on the polling thread's own processor time, which a busy
  /// machine does not stretch.
  double longestCpuGap = 0;
  std::string longestCpuGapEntry;
  double lastPollCpu = ThreadCpuSeconds();
  std::string lastEntry;
  std::string longestGapEntry;  ///< the log entry last written before the longest gap
  std::size_t logBytes = 0;
  std::chrono::steady_clock::time_point lastPoll = std::chrono::steady_clock::now();
  double longestGap = 0;
};

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;
  double longestPollGap = 0;
  std::int64_t placed = 0;
  double bytesPerTile = 0;
  std::string gapAfter;      ///< the log entry written last before the longest gap
  double longestCpuGap = 0;  ///< the calling thread's processor time between two polls
};

using Results = std::map<std::string, Measured>;

Measured RunOnce(const Profile& input, EngineKind engine, int threads) {
  Profile profile = input;
  QuietHost host;
  Random random(20261212);
  RunState state = RunState::Running;
  const std::size_t before = gLiveBytes.load();
  gPeakBytes.store(before);
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  host.lastPoll = start;
  host.lastPollCpu = ThreadCpuSeconds();
  GoOnAnswers answers;
  RunPlacement(profile, host, answers, random, state, engine, threads);
  const auto end = std::chrono::steady_clock::now();
  Measured m;
  m.seconds = std::chrono::duration<double>(end - start).count();
  m.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  m.longestPollGap =
      std::max(host.longestGap, std::chrono::duration<double>(end - host.lastPoll).count());
  m.placed = profile.PlacedFeatureCount();
  m.gapAfter = host.longestGapEntry + " / " + host.longestCpuGapEntry;
  m.longestCpuGap = host.longestCpuGap;
  for (char& c : m.gapAfter) {
    c = c == '\r' || c == '\n' ? ' ' : c;
  }
  const double tiles = static_cast<double>(input.Area.Height) * input.Area.Width;
  m.bytesPerTile = static_cast<double>(gPeakBytes.load() - before) / tiles;
  return m;
}

/// The median of some figures.
double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

/// The figures of the median run by time (on a machine whose neighbours make
/// single runs vary by a third), except the longest poll gap and the peak
/// memory, which are the largest of all runs.
Measured MedianOf(std::vector<Measured> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Measured& a, const Measured& b) { return a.seconds < b.seconds; });
  Measured m = runs[runs.size() / 2];
  for (const Measured& run : runs) {
    if (run.longestPollGap > m.longestPollGap) {
      m.longestPollGap = run.longestPollGap;
      m.gapAfter = run.gapAfter;
    }
    m.longestCpuGap = std::max(m.longestCpuGap, run.longestCpuGap);
    m.bytesPerTile = std::max(m.bytesPerTile, run.bytesPerTile);
  }
  return m;
}

void Register(Results& results, const std::string& name, std::int32_t size, std::int32_t radius,
              EngineKind engine) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [&results, name, size, radius, engine](benchmark::State& state) {
                                 const Profile profile = BenchProfile(size, radius);
                                 Measured m;
                                 for (auto _ : state) {
                                   m = RunOnce(profile, engine, 0);
                                   state.SetIterationTime(m.seconds);
                                 }
                                 state.counters["placed"] = static_cast<double>(m.placed);
                                 state.counters["bytes_per_tile"] = m.bytesPerTile;
                                 state.counters["cpu_s"] = m.cpuSeconds;
                                 state.counters["poll_gap_ms"] = m.longestPollGap * 1000;
                                 state.counters["poll_gap_cpu_ms"] = m.longestCpuGap * 1000;
                                 results[name] = m;
                               })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

/// One group's mask as a chance per tile, for every group of the benchmark
/// profile after a run (so that the earlier groups' features are there);
/// the figure is the slowest group's time.
void RegisterChance(Results& results, const std::string& name, std::int32_t size, int threads) {
  benchmark::RegisterBenchmark(
      name.c_str(),
      [&results, name, size, threads](benchmark::State& state) {
        Profile profile = BenchProfile(size, 0);
        QuietHost host;
        Random random(20261212);
        RunState run = RunState::Running;
        GoOnAnswers answers;
        RunPlacement(profile, host, answers, random, run, EngineKind::Fast, threads);
        Measured slowest;
        for (auto _ : state) {
          slowest = Measured{};
          for (std::int32_t g = 0; g < profile.GroupCount(); ++g) {
            GroupChanceRequest request;
            request.Group = g;
            request.Threads = threads;
            const double cpuStart = ProcessCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            const auto chance = ComputeGroupChance(profile, request);
            benchmark::DoNotOptimize(chance);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (seconds > slowest.seconds) {
              slowest.seconds = seconds;
              slowest.cpuSeconds = ProcessCpuSeconds() - cpuStart;
              slowest.placed = g;  // the busiest group
            }
          }
          state.SetIterationTime(slowest.seconds);
        }
        state.counters["busiest_group"] = static_cast<double>(slowest.placed);
        state.counters["cpu_s"] = slowest.cpuSeconds;
        results[name] = slowest;
      })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

/// One and two threads on the same input, run in turns (1, 2, 1, 2, ...) so
/// that both see the machine in the same state; the ratio is the median of
/// the ratios of each turn. Kept as "<prefix>/threads1", "<prefix>/threads2"
/// (median runs) and "<prefix>/ratio" (the ratio in place of seconds).
void RegisterThreadPair(Results& results, const std::string& prefix, std::int32_t size, int turns) {
  benchmark::RegisterBenchmark(
      (prefix + "/threads1-and-2").c_str(),
      [&results, prefix, size, turns](benchmark::State& state) {
        const Profile profile = BenchProfile(size, 0);
        std::vector<Measured> one;
        std::vector<Measured> two;
        std::vector<double> ratios;
        for (auto _ : state) {
          for (int r = 0; r < turns; ++r) {
            one.push_back(RunOnce(profile, EngineKind::Fast, 1));
            two.push_back(RunOnce(profile, EngineKind::Fast, 2));
            ratios.push_back(two.back().seconds / one.back().seconds);
          }
          state.SetIterationTime(MedianOf(two).seconds);
        }
        const Measured m1 = MedianOf(one);
        const Measured m2 = MedianOf(two);
        Measured ratio;
        ratio.seconds = Median(ratios);
        state.counters["threads1_s"] = m1.seconds;
        state.counters["threads2_s"] = m2.seconds;
        state.counters["ratio"] = ratio.seconds;
        state.counters["poll_gap_ms"] = std::max(m1.longestPollGap, m2.longestPollGap) * 1000;
        state.counters["bytes_per_tile"] = std::max(m1.bytesPerTile, m2.bytesPerTile);
        state.counters["placed"] = static_cast<double>(m2.placed);
        results[prefix + "/threads1"] = m1;
        results[prefix + "/threads2"] = m2;
        results[prefix + "/ratio"] = ratio;
      })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

/// An edit's preview: the whole run of the edited profile against the run
/// begun at the edited group from the kept memory of the run before it, on
/// two threads, in turns, five times; the medians. The edit moves one
/// group's edge distance on by a pixel each time, so that no run sees a
/// profile it saw before.
void RegisterResume(Results& results, const std::string& prefix, std::int32_t size) {
  benchmark::RegisterBenchmark(
      (prefix + "/whole-first-last").c_str(),
      [&results, prefix, size](benchmark::State& state) {
        Profile before = TenGroups(size);
        const auto run = [](Profile p, const RunResume& resume, RunMemory* keep,
                            std::vector<PlacedFeature>* features) {
          QuietHost host;
          Random random(20261212);
          RunState control = RunState::Running;
          const auto start = std::chrono::steady_clock::now();
          ResumeFeatures(p, host, random, control, resume, keep, 2);
          const double seconds =
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          if (features != nullptr) {
            *features = std::move(p.PlacedFeatures);
          }
          return seconds;
        };
        RunMemory memory;
        std::vector<PlacedFeature> features;
        run(before, {}, &memory, &features);
        std::map<std::string, std::vector<double>> times;
        for (auto _ : state) {
          for (int turn = 0; turn < 5; ++turn) {
            for (const std::int32_t g : {9, 0}) {
              Profile after = before;
              after.Groups[static_cast<std::size_t>(g)].RestEdgeDistMin += 1;
              const std::int32_t from = FirstChangedGroup(before, after);
              std::vector<PlacedFeature> whole;
              times["whole"].push_back(run(after, {}, nullptr, &whole));
              RunMemory next;
              std::vector<PlacedFeature> placed;
              times[g == 0 ? "first" : "last"].push_back(
                  run(after, {&memory, &features, from}, &next, &placed));
              if (placed != whole) {
                state.SkipWithError("the resumed run placed other features than the whole run");
                return;
              }
              before = std::move(after);
              memory = std::move(next);
              features = std::move(placed);
            }
          }
          state.SetIterationTime(Median(times["last"]));
        }
        for (const char* kind : {"whole", "first", "last"}) {
          Measured m;
          m.seconds = Median(times[kind]);
          results[prefix + "/" + kind] = m;
          state.counters[std::string(kind) + "_ms"] = m.seconds * 1000;
        }
      })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

/// What a second thread can gain on this machine at best, for comparison
/// with the engine's figures: the same work split between `threads` threads,
/// all in cache, as a vector loop (16-bit minimum, as in the distance rows)
/// and as a scalar loop (a chain of xorshift steps). Virtual processors that
/// share one core's vector units gain far less on the first than on the second.
double CeilingSeconds(bool vector, int threads) {
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t sink = 0;
#ifdef _OPENMP
#pragma omp parallel num_threads(threads) reduction(+ : sink)
#endif
  {
    if (vector) {
      std::array<std::int16_t, 1024> a{};
      std::array<std::int16_t, 1024> b{};
      for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<std::int16_t>(i * 7);
        b[i] = static_cast<std::int16_t>(i * 3);
      }
      const int rounds = 4000000 / threads;
      for (int r = 0; r < rounds; ++r) {
        for (std::size_t i = 0; i < a.size(); ++i) {
          a[i] = std::min(a[i], static_cast<std::int16_t>(b[i] + r));
        }
        benchmark::ClobberMemory();
      }
      sink += static_cast<std::uint64_t>(a[5]);
    } else {
      std::uint64_t x = 88172645463325252ULL + sink;
      const long steps = 200000000L / threads;
      for (long r = 0; r < steps; ++r) {
        x ^= x << 13U;
        x ^= x >> 7U;
        x ^= x << 17U;
      }
      sink += x;
    }
  }
  benchmark::DoNotOptimize(sink);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RegisterCeiling(Results& results, const std::string& name, bool vector, int threads) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [&results, name, vector, threads](benchmark::State& state) {
                                 std::vector<double> seconds;
                                 for (auto _ : state) {
                                   for (int r = 0; r < 3; ++r) {
                                     seconds.push_back(CeilingSeconds(vector, threads));
                                   }
                                   state.SetIterationTime(Median(seconds));
                                 }
                                 Measured m;
                                 m.seconds = Median(seconds);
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
  // Turns of one and two threads on 1024 and 2048 tiles (medians are kept).
  constexpr int kThreadRuns = 5;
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
  for (const int size : {1024, 2048}) {
    stmk::RegisterThreadPair(results, "fast/" + std::to_string(size), size, kThreadRuns);
  }
  for (const bool vector : {true, false}) {
    for (const int threads : {1, 2}) {
      stmk::RegisterCeiling(results,
                            std::string("machine/") + (vector ? "vector" : "scalar") + "/threads" +
                                std::to_string(threads),
                            vector, threads);
    }
  }
  // STMK_BENCH_RESUME_SIZE=N times the edit's preview on N x N tiles (a smoke run).
  const char* resumeSize = std::getenv("STMK_BENCH_RESUME_SIZE");
  const int resume = resumeSize != nullptr ? std::atoi(resumeSize) : 1024;
  stmk::RegisterResume(results, "resume/" + std::to_string(resume) + "/ten-groups", resume);
  stmk::RegisterChance(results, "chance/1024/threads1", 1024, 1);
  stmk::RegisterChance(results, "chance/1024/threads2", 1024, 2);
  if (std::getenv("STMK_BENCH_8192") != nullptr) {
    stmk::RegisterThreadPair(results, "fast/8192", 8192, 1);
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
  for (const char* size : {"1024", "2048", "8192"}) {
    const std::string one = std::string("fast/") + size + "/threads1";
    const std::string two = std::string("fast/") + size + "/threads2";
    if (has(one.c_str()) && has(two.c_str())) {
      std::printf(
          "  %s x %s (median of %d turns): 1 thread %.3f s, 2 threads %.3f s: 2 threads take %.2f "
          "of the 1-thread time (speed-up %.2f); peak %.1f bytes per tile\n",
          size, size, std::string(size) == "8192" ? 1 : kThreadRuns, results[one].seconds,
          results[two].seconds, results[std::string("fast/") + size + "/ratio"].seconds,
          1.0 / results[std::string("fast/") + size + "/ratio"].seconds,
          std::max(results[one].bytesPerTile, results[two].bytesPerTile));
    }
  }
  for (const char* kind : {"vector", "scalar"}) {
    const std::string one = std::string("machine/") + kind + "/threads1";
    const std::string two = std::string("machine/") + kind + "/threads2";
    if (has(one.c_str()) && has(two.c_str())) {
      std::printf(
          "  this machine at best, a %s loop in cache: 2 threads take %.2f of the 1-thread "
          "time\n",
          kind, results[two].seconds / results[one].seconds);
    }
  }
  std::printf("  longest time between two polls:");
  for (const char* size : {"256", "512", "1024", "2048", "8192"}) {
    double gap = 0;
    for (const auto& [name, m] : results) {
      const std::string prefix = std::string("fast/") + size;
      if (name == prefix || name.rfind(prefix + "/", 0) == 0) {
        gap = std::max(gap, m.longestPollGap);
      }
    }
    if (gap > 0) {
      std::printf(" %s: %.1f ms;", size, gap * 1000);
    }
  }
  std::printf("\n");
  for (const auto& [name, m] : results) {
    if (name.rfind("fast/", 0) == 0 && m.longestPollGap > 0.05) {
      std::printf(
          "  %s: longest gap %.1f ms (%.1f ms on the polling thread's processor time) "
          "after \"%s\"\n",
          name.c_str(), m.longestPollGap * 1000, m.longestCpuGap * 1000, m.gapAfter.c_str());
    }
  }
  for (const auto& [name, m] : results) {
    const std::size_t end = name.find("/ten-groups/whole");
    if (name.rfind("resume/", 0) == 0 && end != std::string::npos) {
      const std::string prefix = name.substr(0, end) + "/ten-groups/";
      const std::string size = name.substr(7, end - 7);
      std::printf(
          "  an edit's preview at %s x %s, ten groups, two threads: whole run %.1f ms, begun at "
          "the first group %.1f ms, at the last %.1f ms\n",
          size.c_str(), size.c_str(), m.seconds * 1000, results[prefix + "first"].seconds * 1000,
          results[prefix + "last"].seconds * 1000);
    }
  }
  for (const char* threads : {"1", "2"}) {
    const std::string name = std::string("chance/1024/threads") + threads;
    if (has(name.c_str())) {
      std::printf(
          "  one group's mask at 1024 x 1024, %s thread(s): %.1f ms (busiest group %lld, cpu %.1f "
          "ms)\n",
          threads, results[name].seconds * 1000, static_cast<long long>(results[name].placed),
          results[name].cpuSeconds * 1000);
    }
  }
  return 0;
}
