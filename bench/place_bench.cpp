// `strewmark-cli place` end to end on the heavy benchmark profile and a TNT
// map of its heights: the run as a user starts it, from reading the profile
// and the map to the written profile. Each run is a process of its own; the
// time of each phase comes from the moments its log entries arrive on the
// tool's stderr, the peak memory is the process's largest resident set.
//
//   cmake --build build/bench --target place_bench strewmark-cli
//   build/bench/bench/place_bench
//
// One and two threads run in turns (1, 2, 1, 2, ...), five times on 2048 x
// 2048 tiles, and the medians are kept. STMK_BENCH_8192=1 adds 8192 x 8192
// tiles (a 300 MB map, three turns). STMK_BENCH_CLI_BASELINE=PATH also runs
// another build of the tool (today's main, say) in the same turns, so that
// both see the machine in the same state; every run's written profile must
// then be the same file, whichever tool and thread count wrote it.
// STMK_BENCH_PLACE_SIZE=N runs N x N tiles once only (a smoke run).
// The inputs are written once into STMK_BENCH_DIR (default: a folder in the
// system's temporary folder) and kept for later runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchProfile.h"
#include "mapfiles/TntMap.h"
#include "model/ProfileFile.h"

extern char** environ;

namespace stmk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// The map's heights are those of the benchmark profile's heightmap, cut to
/// size x size cells; the profile keeps its own heightmap, which the map's
/// replaces, as when a profile made for one map is placed on another.
struct Inputs {
  fs::path Profile;
  fs::path Map;
};

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  const fs::path part = path.string() + ".part";
  std::ofstream out(part, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + part.string());
  }
  fs::rename(part, path);
}

Inputs MakeInputs(std::int32_t size) {
  const char* dirSetting = std::getenv("STMK_BENCH_DIR");
  const fs::path dir = dirSetting != nullptr ? fs::path(dirSetting)
                                             : fs::temp_directory_path() / "strewmark-place-bench";
  fs::create_directories(dir);
  const std::string stem = "heavy-" + std::to_string(size);
  Inputs in{dir / (stem + ".stmk"), dir / (stem + ".tnt")};
  if (fs::exists(in.Profile) && fs::exists(in.Map)) {
    return in;
  }
  const stmk::Profile profile = BenchProfile(size, 0);
  TntMap map;
  map.Header.Width = size;
  map.Header.Height = size;
  const auto cells = static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
  map.MapData.assign(cells / 4, 0);
  map.Attributes.assign(cells * 4, 0xFF);
  const Heightmap& heights = profile.Heightmap;
  for (std::int32_t r = 0; r < size; ++r) {
    for (std::int32_t c = 0; c < size; ++c) {
      const std::size_t cell = static_cast<std::size_t>(r) * static_cast<std::size_t>(size) +
                               static_cast<std::size_t>(c);
      map.Attributes[4 * cell] =
          heights.Cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(heights.Width) +
                        static_cast<std::size_t>(c)];
      map.Attributes[4 * cell + 3] = 0;
    }
  }
  map.TileGraphics.resize(1);
  map.MinimapWidth = 252;
  map.MinimapHeight = 252;
  map.MinimapPixels.assign(MinimapPixelCount, 0);
  WriteFile(in.Map, WriteTntMap(map));
  WriteFile(in.Profile, WriteProfileBytes(profile));
  return in;
}

/// One run's figures, in seconds.
struct Run {
  double Total = 0;
  double Read = 0;              ///< start of the process to "[Started"
  double Weights = 0;           ///< the heights and slopes of every tile
  std::vector<double> Masks;    ///< per group: its mask
  std::vector<double> Placing;  ///< per group: its placing
  double Write = 0;             ///< "[Finished" to the end of the process
  double PeakBytes = 0;
  std::size_t OutputHash = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::size_t HashFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::hash<std::string>{}(bytes);
}

/// Runs the tool once and reads its phases off its log.
Run PlaceOnce(const std::string& cli, const Inputs& in, int threads) {
  const fs::path out = in.Profile.parent_path() / "placed.stmk";
  const std::vector<std::string> args = {
      cli,        "place",     in.Profile.string(),     "--heightmap", in.Map.string(), "--seed",
      "20261212", "--threads", std::to_string(threads), "-o",          out.string()};
  std::vector<char*> argv;
  for (const std::string& a : args) {
    argv.push_back(const_cast<char*>(a.c_str()));
  }
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    throw std::runtime_error("no pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    throw std::runtime_error("cannot start " + cli);
  }
  // Each log entry arrives as one write; its moment is when it was read.
  std::vector<std::pair<Clock::time_point, std::string>> chunks;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
    if (n <= 0) {
      break;
    }
    chunks.emplace_back(Clock::now(), std::string(buffer, static_cast<std::size_t>(n)));
  }
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const Clock::time_point end = Clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::string log;
    for (const auto& c : chunks) {
      log += c.second;
    }
    throw std::runtime_error(cli + " place failed:\n" + log);
  }

  Run run;
  run.Total = Seconds(end - start);
  run.PeakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
  Clock::time_point started = end;
  Clock::time_point weights = end;
  Clock::time_point groups = end;
  Clock::time_point finished = end;
  std::vector<Clock::time_point> groupStart;
  std::vector<Clock::time_point> placeStart;
  for (const auto& [when, text] : chunks) {
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t next = text.find('\n', at);
      next = next == std::string::npos ? text.size() : next + 1;
      const std::string line = text.substr(at, next - at);
      at = next;
      if (line.rfind("[Started", 0) == 0) {
        started = when;
      } else if (line.rfind("=> Cycling height ranges", 0) == 0 ||
                 line.rfind("=> Cycling slope ranges", 0) == 0) {
        weights = std::min(weights, when);
      } else if (line.rfind("=> Cycling groups", 0) == 0) {
        groups = when;
      } else if (line.rfind("  [Group ", 0) == 0) {
        groupStart.push_back(when);
        placeStart.push_back(when);
      } else if (line.rfind("  => Cycling features to place", 0) == 0 && !placeStart.empty() &&
                 placeStart.back() == groupStart.back()) {
        placeStart.back() = when;
      } else if (line.rfind("[Finished", 0) == 0) {
        finished = when;
      }
    }
  }
  run.Read = Seconds(started - start);
  run.Weights = weights < groups ? Seconds(groups - weights) : 0.0;
  for (std::size_t g = 0; g < groupStart.size(); ++g) {
    const Clock::time_point groupEnd = g + 1 < groupStart.size() ? groupStart[g + 1] : finished;
    run.Masks.push_back(Seconds(placeStart[g] - groupStart[g]));
    run.Placing.push_back(Seconds(groupEnd - placeStart[g]));
  }
  run.Write = Seconds(end - finished);
  run.OutputHash = HashFile(out);
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                   values.end());
  return values[values.size() / 2];
}

/// The median of every figure of some runs, each on its own.
Run MedianRun(const std::vector<Run>& runs) {
  const auto of = [&](auto figure) {
    std::vector<double> v;
    for (const Run& r : runs) {
      v.push_back(figure(r));
    }
    return Median(v);
  };
  Run m;
  m.Total = of([](const Run& r) { return r.Total; });
  m.Read = of([](const Run& r) { return r.Read; });
  m.Weights = of([](const Run& r) { return r.Weights; });
  m.Write = of([](const Run& r) { return r.Write; });
  m.PeakBytes = of([](const Run& r) { return r.PeakBytes; });
  for (std::size_t g = 0; g < runs.front().Masks.size(); ++g) {
    m.Masks.push_back(of([g](const Run& r) { return r.Masks[g]; }));
    m.Placing.push_back(of([g](const Run& r) { return r.Placing[g]; }));
  }
  return m;
}

struct Tool {
  std::string Name;
  std::string Path;
};

/// What a size's turns gave: the median run of each tool and thread count,
/// and the medians of the ratios taken within each turn.
struct SizeResult {
  std::map<std::string, Run> Medians;  ///< "<tool>/threads<N>"
  std::map<std::string, double> Ratios;
};

std::map<std::int32_t, SizeResult> gResults;

void RegisterSize(const std::vector<Tool>& tools, std::int32_t size, int turns) {
  const std::string name = "place/" + std::to_string(size);
  benchmark::RegisterBenchmark(
      name.c_str(),
      [tools, size, turns](benchmark::State& state) {
        const Inputs in = MakeInputs(size);
        std::map<std::string, std::vector<Run>> runs;
        std::map<std::string, std::vector<double>> ratios;
        for (auto _ : state) {
          for (int t = 0; t < turns; ++t) {
            std::map<std::string, double> turn;
            for (const int threads : {1, 2}) {
              for (const Tool& tool : tools) {
                const std::string key = tool.Name + "/threads" + std::to_string(threads);
                runs[key].push_back(PlaceOnce(tool.Path, in, threads));
                turn[key] = runs[key].back().Total;
                if (runs[key].back().OutputHash != runs.begin()->second.front().OutputHash) {
                  state.SkipWithError((key + " wrote another profile").c_str());
                  return;
                }
              }
            }
            for (const Tool& tool : tools) {
              ratios[tool.Name + " 2 threads / 1 thread"].push_back(turn[tool.Name + "/threads2"] /
                                                                    turn[tool.Name + "/threads1"]);
              if (tool.Name != tools.front().Name) {
                for (const int threads : {1, 2}) {
                  const std::string suffix = "/threads" + std::to_string(threads);
                  ratios[tools.front().Name + " / " + tool.Name + ", " + std::to_string(threads) +
                         " thread(s)"]
                      .push_back(turn[tools.front().Name + suffix] / turn[tool.Name + suffix]);
                }
              }
            }
          }
        }
        SizeResult& result = gResults[size];
        for (const auto& [key, list] : runs) {
          result.Medians[key] = MedianRun(list);
        }
        for (const auto& [key, list] : ratios) {
          result.Ratios[key] = Median(list);
        }
        const double tiles = static_cast<double>(size) * size;
        const Run& two = result.Medians[tools.front().Name + "/threads2"];
        state.SetIterationTime(two.Total);
        state.counters["threads1_s"] = result.Medians[tools.front().Name + "/threads1"].Total;
        state.counters["threads2_s"] = two.Total;
        state.counters["ratio"] = result.Ratios[tools.front().Name + " 2 threads / 1 thread"];
        state.counters["bytes_per_tile"] = two.PeakBytes / tiles;
      })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

void PrintSummary(const std::vector<Tool>& tools) {
  for (const auto& [size, result] : gResults) {
    const double tiles = static_cast<double>(size) * size;
    std::printf("\n%d x %d tiles, medians (s):\n", size, size);
    std::printf("  %-22s", "phase");
    for (const auto& [key, run] : result.Medians) {
      std::printf(" %16s", key.c_str());
    }
    std::printf("\n");
    const auto row = [&](const std::string& label, auto figure) {
      std::printf("  %-22s", label.c_str());
      for (const auto& [key, run] : result.Medians) {
        std::printf(" %16.3f", figure(run));
      }
      std::printf("\n");
    };
    row("read profile and map", [](const Run& r) { return r.Read; });
    row("heights and slopes", [](const Run& r) { return r.Weights; });
    const std::size_t groups = result.Medians.begin()->second.Masks.size();
    for (std::size_t g = 0; g < groups; ++g) {
      row("group " + std::to_string(g) + " mask", [g](const Run& r) { return r.Masks[g]; });
      row("group " + std::to_string(g) + " placing", [g](const Run& r) { return r.Placing[g]; });
    }
    row("write", [](const Run& r) { return r.Write; });
    row("total", [](const Run& r) { return r.Total; });
    row("peak bytes per tile", [tiles](const Run& r) { return r.PeakBytes / tiles; });
    for (const auto& [key, ratio] : result.Ratios) {
      std::printf("  %s: %.3f\n", key.c_str(), ratio);
    }
  }
  (void)tools;
}

}  // namespace
}  // namespace stmk

int main(int argc, char** argv) {
  std::vector<stmk::Tool> tools = {{"this", STMK_CLI_PATH}};
  if (const char* baseline = std::getenv("STMK_BENCH_CLI_BASELINE"); baseline != nullptr) {
    tools.push_back({"baseline", baseline});
  }
  if (const char* size = std::getenv("STMK_BENCH_PLACE_SIZE"); size != nullptr) {
    stmk::RegisterSize(tools, std::atoi(size), 1);
  } else {
    stmk::RegisterSize(tools, 2048, 5);
    if (std::getenv("STMK_BENCH_8192") != nullptr) {
      stmk::RegisterSize(tools, 8192, 3);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stmk::PrintSummary(tools);
  return 0;
}
