// Merging identical tile graphics on a large map: the hash-based merge
// against the plain pairwise loop, on the same input, in one run. Prints the
// speed ratio and fails when the two outcomes differ.
//
// The map has 32768 tile graphics (16384 distinct, each repeated once at a
// random slot) and 1024 × 1024 cells, so MapData has 262144 entries. The
// graphics are random bytes, so the pairwise loop's comparisons mostly stop
// at the first byte: its best case, which makes the ratio a lower bound.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>

#include "mapfiles/TileMerge.h"

namespace {

using stmk::TileGraphic;

constexpr std::size_t kGraphics = 32768;
constexpr std::size_t kCells = 1024 * 1024;

struct MergeInput {
  std::vector<TileGraphic> Graphics;
  std::vector<std::uint16_t> MapData;
};

MergeInput MakeInput() {
  std::mt19937_64 rng(4242);
  std::vector<TileGraphic> distinct(kGraphics / 2);
  for (TileGraphic& g : distinct) {
    for (std::size_t i = 0; i < g.size(); i += 8) {
      const std::uint64_t word = rng();
      std::copy_n(reinterpret_cast<const std::uint8_t*>(&word), 8, g.begin() + i);
    }
  }
  MergeInput input;
  input.Graphics = distinct;
  input.Graphics.insert(input.Graphics.end(), distinct.begin(), distinct.end());
  std::shuffle(input.Graphics.begin(), input.Graphics.end(), rng);
  input.MapData.resize(kCells / 4);
  for (std::uint16_t& entry : input.MapData) {
    entry = static_cast<std::uint16_t>(rng() % kGraphics);
  }
  return input;
}

const MergeInput& Input() {
  static const MergeInput input = MakeInput();
  return input;
}

struct Outcome {
  bool Ran = false;
  std::int32_t Merges = 0;
  MergeInput Result;
  double Seconds = 0;  // summed over iterations
  std::int64_t Iterations = 0;
};

Outcome& FastOutcome() {
  static Outcome outcome;
  return outcome;
}
Outcome& LiteralOutcome() {
  static Outcome outcome;
  return outcome;
}

// The machine is shared, so the merge is timed by the CPU time of this
// thread rather than by the wall clock.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using MergeFunction = std::int32_t (*)(std::vector<TileGraphic>&, std::vector<std::uint16_t>&);

void RunMerge(benchmark::State& state, MergeFunction merge, Outcome& outcome) {
  const MergeInput& input = Input();
  for (auto _ : state) {
    MergeInput work = input;  // not timed: the clock below covers the merge only
    const double start = ThreadCpuSeconds();
    const std::int32_t merges = merge(work.Graphics, work.MapData);
    const double took = ThreadCpuSeconds() - start;
    state.SetIterationTime(took);
    outcome.Seconds += took;
    ++outcome.Iterations;
    outcome.Merges = merges;
    outcome.Result = std::move(work);
    outcome.Ran = true;
  }
  state.counters["merges"] = outcome.Merges;
  state.counters["graphics_left"] = static_cast<double>(outcome.Result.Graphics.size());
}

void BM_MergeFast(benchmark::State& state) {
  RunMerge(state, stmk::MergeIdenticalTileGraphics, FastOutcome());
}
void BM_MergeLiteral(benchmark::State& state) {
  RunMerge(state, stmk::MergeIdenticalTileGraphicsLiteral, LiteralOutcome());
}

BENCHMARK(BM_MergeFast)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MergeLiteral)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const Outcome& fast = FastOutcome();
  const Outcome& literal = LiteralOutcome();
  if (!fast.Ran || !literal.Ran) return 0;  // a filter left one of them out
  const bool same = fast.Merges == literal.Merges &&
                    fast.Result.Graphics == literal.Result.Graphics &&
                    fast.Result.MapData == literal.Result.MapData;
  const double fastSeconds = fast.Seconds / static_cast<double>(fast.Iterations);
  const double literalSeconds = literal.Seconds / static_cast<double>(literal.Iterations);
  std::printf("merges: %d, graphics left: %zu, identical outcome: %s\n", fast.Merges,
              fast.Result.Graphics.size(), same ? "yes" : "NO");
  std::printf("CPU time: fast %.3f ms, literal %.3f ms, ratio %.0fx\n", fastSeconds * 1e3,
              literalSeconds * 1e3, literalSeconds / fastSeconds);
  return same ? 0 : 1;
}
