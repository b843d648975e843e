// strewmark-monkey: random actions on the real windows, with the program's
// invariants checked along the way.
//
//   strewmark-monkey [--seed N] [--seeds K] [--actions N] [--minutes M]
//                    [--min-compared N]
//   strewmark-monkey --replay FILE
//
// The actions of seed N are logged in SCRATCH/actions-N.txt; a seed draws the
// same actions on every pass. A pass fails when fewer than --min-compared
// finished runs (1 by default) were compared with the engine over its seeds.
//
// Each seed runs in a process of its own (a worker), so that a crash or a
// sanitizer report is caught like a broken invariant. A failing sequence is
// shortened by replaying it in further workers while dropping actions that
// the fault does not need, and printed as lines to paste into a test table.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "monkey/Monkey.h"

namespace fs = std::filesystem;
using stmk::monkey::Action;

namespace {

// Settings from the command line. The supervisor passes Worker to the copies of this program that
// it starts. Minutes at zero or below means Seeds decides how many seeds are run.
struct Args {
  bool Worker = false;
  std::uint64_t Seed = 1;
  int Seeds = 1;
  int Actions = 400;
  double Minutes = 0;
  int StallMs = 1000;
  // Time budget, in seconds, for Shorten on each confirmed fault.
  int ShrinkSeconds = 300;
  int MinCompared = 1;
  std::string Replay;
  std::string Log;
  std::string Scratch;
};

// Exit code 2 is for bad usage, apart from 3 (a worker found a fault) and 1 (the supervisor's pass
// failed).
[[noreturn]] void Usage() {
  std::cerr << "usage: strewmark-monkey [--seed N] [--seeds K] [--actions N] [--minutes M]\n"
               "                        [--stall-ms MS] [--shrink-seconds S] [--scratch DIR]\n"
               "                        [--min-compared N]\n"
               "       strewmark-monkey --replay FILE\n";
  std::exit(2);
}

Args Parse(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value so it is not read as a flag. A flag given last with no value ends in
    // Usage. A flag given twice keeps its last value.
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--worker")
      args.Worker = true;
    else if (a == "--seed")
      args.Seed = std::stoull(value());
    else if (a == "--seeds")
      args.Seeds = std::stoi(value());
    else if (a == "--actions")
      args.Actions = std::stoi(value());
    else if (a == "--minutes")
      args.Minutes = std::stod(value());
    else if (a == "--stall-ms")
      args.StallMs = std::stoi(value());
    else if (a == "--shrink-seconds")
      args.ShrinkSeconds = std::stoi(value());
    else if (a == "--replay")
      args.Replay = value();
    else if (a == "--log")
      args.Log = value();
    else if (a == "--scratch")
      args.Scratch = value();
    else if (a == "--min-compared")
      args.MinCompared = std::stoi(value());
    else
      Usage();
  }
  return args;
}

// A file that cannot be opened gives no lines, because the first getline fails.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---- The worker: one seed or one replay in this process ----

int RunWorker(int argc, char** argv, const Args& args) {
  // Workers use the offscreen platform unless the caller chose one, so they need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::ofstream log;
  if (!args.Log.empty()) log.open(args.Log, std::ios::trunc);
  stmk::monkey::Options options;
  options.Seed = args.Seed;
  options.Actions = args.Actions;
  options.StallMs = args.StallMs;
  options.Scratch = args.Scratch;
  options.OnAction = [&log](const Action& action) {
    // std::endl flushes each line, so after a crash the log still holds every action taken. The
    // supervisor reads it back to replay the sequence.
    if (log.is_open()) log << stmk::monkey::FormatAction(action) << std::endl;  // kept if we crash
  };
  stmk::monkey::Figures figures;
  std::optional<stmk::monkey::Fault> fault;
  if (!args.Replay.empty()) {
    // A replay file with a bad line gives a fault of kind "replay" at action 0 without touching
    // any window.
    const stmk::monkey::ParsedActions parsed = stmk::monkey::ParseActions(ReadLines(args.Replay));
    if (!parsed.Error.empty()) {
      fault = stmk::monkey::Fault{0, "replay", parsed.Error};
    } else {
      fault = stmk::monkey::Replay(parsed.Actions, options, figures);
    }
  } else {
    fault = stmk::monkey::RunRandom(options, figures);
  }
  // These lines are what RunChild reads back through After. MONKEY-FIGURES is always printed;
  // MONKEY-FAULT "<action> <kind>" and MONKEY-DETAIL are printed only on a fault.
  std::printf("MONKEY-FIGURES actions=%d checks=%d roundtrips=%d runs=%d runs-compared=%d\n",
              figures.Actions, figures.Checks, figures.RoundTrips, figures.Runs,
              figures.RunsCompared);
  if (fault) {
    std::printf("MONKEY-FAULT %d %s\nMONKEY-DETAIL %s\n", fault->Action, fault->Kind.c_str(),
                fault->Detail.c_str());
  }
  std::fflush(stdout);
  return fault ? 3 : 0;
}

// ---- The supervisor ----

struct Outcome {
  // One worker's result, rebuilt from its stdout and stderr.
  bool Faulty = false;
  int Action = 0;
  std::string Kind;
  std::string Detail;
  // The raw "actions=… runs-compared=…" text. It is emptied when the worker died without
  // reporting.
  std::string Figures;
};

// Returns the rest of the line after the first occurrence of key, or empty if key is absent. For
// example, "MONKEY-FAULT 12 stall\nMONKEY-DETAIL x" with key "MONKEY-FAULT " gives "12 stall".
std::string After(const std::string& text, const std::string& key) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return {};
  const std::size_t end = text.find('\n', at);
  return text.substr(at + key.size(),
                     end == std::string::npos ? std::string::npos : end - at - key.size());
}

// Starts this same executable with --worker and the given scratch directory, waits for it, then
// classifies it from its output and exit.
Outcome RunChild(const QStringList& arguments, const std::string& scratch) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments(QStringList{"--worker", "--scratch", QString::fromStdString(scratch)} +
                     arguments);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start();
  // Far beyond any seed's run (a replay is shorter): a worker still going
  // has hung.
  const bool replay = arguments.contains("--replay");
  const bool ended = child.waitForFinished((replay ? 5 : 15) * 60 * 1000);
  // After a kill, it waits again so the process has ended before its output is read.
  if (!ended) child.kill(), child.waitForFinished();
  const std::string out = child.readAllStandardOutput().toStdString();
  const std::string err = child.readAllStandardError().toStdString();
  Outcome outcome;
  outcome.Figures = After(out, "MONKEY-FIGURES ");
  const std::string fault = After(out, "MONKEY-FAULT ");
  // A fault the worker printed wins over its exit status, so a reported invariant failure is never
  // labelled a crash.
  if (!fault.empty()) {
    outcome.Faulty = true;
    const std::size_t space = fault.find(' ');
    // "12 stall" splits at the first space into Action 12 and Kind "stall".
    outcome.Action = std::stoi(fault.substr(0, space));
    outcome.Kind = fault.substr(space + 1);
    outcome.Detail = After(out, "MONKEY-DETAIL ");
  } else if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
    outcome.Faulty = true;
    const bool sanitizer = err.find("Sanitizer") != std::string::npos ||
                           err.find("runtime error") != std::string::npos;
    outcome.Kind = !ended ? "hang" : sanitizer ? "sanitizer" : "crash";
    // The sanitizer's first line names the fault.
    for (const char* key : {"ERROR: AddressSanitizer: ", "ERROR: LeakSanitizer: ",
                            "runtime error: ", "ASSERT", "Qt fatal: "}) {
      const std::string line = After(err, key);
      if (!line.empty()) {
        outcome.Detail = key + line;
        break;
      }
    }
    if (outcome.Detail.empty())
      outcome.Detail = err.substr(err.size() > 600 ? err.size() - 600 : 0);
    // Empty figures add nothing to the supervisor's totals.
    outcome.Figures.clear();
  }
  return outcome;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
}

/// A replay of `file` looking for a fault of `kind`: unless that is a
/// stall, a slow moment of a busy machine must not hide it.
QStringList ReplayArguments(const std::string& file, const std::string& kind) {
  QStringList arguments{"--replay", QString::fromStdString(file)};
  // 600000 ms is longer than the five-minute replay timeout, so in practice no stall can trip. A
  // "stall" replay gets no --stall-ms and runs at the worker's default of 1000 ms.
  if (kind != "stall")
    arguments << "--stall-ms"
              << "600000";
  return arguments;
}

/// Delta debugging over the lines: drops ever smaller chunks while the fault
/// of the same kind still shows.
std::vector<std::string> Shorten(std::vector<std::string> lines, const std::string& kind,
                                 const std::string& scratch, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  const std::string file = scratch + "/candidate.txt";
  int tries = 0;
  // Each candidate overwrites the same file. It counts as failing only when the fault has the same
  // kind; the action number may differ.
  const auto fails = [&](const std::vector<std::string>& candidate) {
    WriteLines(file, candidate);
    ++tries;
    const Outcome o = RunChild(ReplayArguments(file, kind), scratch + "/replay");
    return o.Faulty && o.Kind == kind;
  };
  // The first pass tries dropping each half in turn.
  std::size_t chunks = 2;
  // The deadline can stop the search mid-pass. What is returned is then the shortest failing
  // sequence found so far.
  while (lines.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    // Ceiling division. For example, 10 lines in 4 chunks gives size 3, so the chunks are [0,3),
    // [3,6), [6,9) and [9,10).
    const std::size_t size = (lines.size() + chunks - 1) / chunks;
    bool dropped = false;
    for (std::size_t start = 0;
         start < lines.size() && std::chrono::steady_clock::now() < deadline;) {
      std::vector<std::string> candidate(lines.begin(),
                                         lines.begin() + static_cast<std::ptrdiff_t>(start));
      const std::size_t end = std::min(lines.size(), start + size);
      candidate.insert(candidate.end(), lines.begin() + static_cast<std::ptrdiff_t>(end),
                       lines.end());
      // The candidate is empty when the chunk is the whole list, and it is skipped. After a drop,
      // start stays put because the following lines have moved into the dropped place.
      if (!candidate.empty() && fails(candidate)) {
        lines = std::move(candidate);
        dropped = true;
        std::cerr << "  shortened to " << lines.size() << " actions\n";
      } else {
        start = end;
      }
    }
    // After a drop, the chunks grow coarser by one, never below two. A pass of single lines with
    // no drop means every line is needed. Otherwise the chunks halve in size, capped at one line
    // each.
    if (dropped) {
      chunks = std::max<std::size_t>(chunks - 1, 2);
    } else if (size == 1) {
      break;
    } else {
      chunks = std::min(lines.size(), chunks * 2);
    }
  }
  std::cerr << "  " << tries << " replays while shortening\n";
  return lines;
}

// Quotes and backslashes in each action are escaped so the lines paste as C++ string literals. The
// kind is printed as it is.
void PrintTableRow(const std::string& kind, const std::vector<std::string>& lines) {
  std::printf("Shortened sequence (%zu actions), as a row of tests/ui/MonkeyReplayTest.cpp:\n",
              lines.size());
  std::printf("    {\"%s\",\n     {\n", kind.c_str());
  for (const std::string& line : lines) {
    std::string quoted;
    for (const char c : line) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    std::printf("         \"%s\",\n", quoted.c_str());
  }
  std::printf("     }},\n");
}

int RunSupervisor(int argc, char** argv, const Args& args) {
  QCoreApplication app(argc, argv);
  // Without --scratch, a directory in the temp dir is named after the supervisor's process id.
  const std::string scratch =
      args.Scratch.empty()
          ? (fs::temp_directory_path() /
             ("strewmark-monkey-" + std::to_string(QCoreApplication::applicationPid())))
                .string()
          : args.Scratch;
  fs::create_directories(scratch);
  // Passed to the seeds and to a --replay asked for by the user, but not to the replays inside
  // fault handling.
  const QStringList common{"--stall-ms", QString::number(args.StallMs)};

  // A replay asked for by the user runs once and is reported; it is not shortened.
  if (!args.Replay.empty()) {
    const Outcome o = RunChild(
        common + QStringList{"--replay", QString::fromStdString(args.Replay)}, scratch + "/replay");
    std::printf("replay of %s: %s\n", args.Replay.c_str(), o.Figures.c_str());
    if (o.Faulty) {
      std::printf("FAULT after action %d: %s\n  %s\n", o.Action, o.Kind.c_str(), o.Detail.c_str());
      return 1;
    }
    std::printf("no fault\n");
    return 0;
  }

  const auto start = std::chrono::steady_clock::now();
  const auto elapsedMinutes = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
  };
  long long actions = 0, checks = 0, runs = 0, compared = 0;
  int seedsRun = 0;
  int faults = 0;
  for (std::uint64_t seed = args.Seed;; ++seed) {
    // With --minutes, a new seed starts whenever time is left, so a pass can run over by one
    // seed's length.
    const bool countDone = args.Minutes <= 0 && seedsRun >= args.Seeds;
    const bool timeDone = args.Minutes > 0 && elapsedMinutes() >= args.Minutes;
    if (countDone || timeDone) break;
    const std::string log = scratch + "/actions-" + std::to_string(seed) + ".txt";
    const Outcome o = RunChild(
        common + QStringList{"--seed", QString::number(seed), "--actions",
                             QString::number(args.Actions), "--log", QString::fromStdString(log)},
        scratch + "/work");
    ++seedsRun;
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), o.Figures.c_str());
    std::fflush(stdout);
    for (const auto& [key, total] :
         {std::pair{"actions=", &actions}, std::pair{"checks=", &checks}, std::pair{"runs=", &runs},
          std::pair{"runs-compared=", &compared}}) {
      // The leading spaces make each key match only at the start of a field. For "actions=400
      // checks=14 …", After returns "400 checks=14 …" and stoll reads 400, stopping at the space.
      const std::string v = After(" " + o.Figures, std::string(" ") + key);
      if (!v.empty()) *total += std::stoll(v);
    }
    if (!o.Faulty) continue;
    ++faults;
    std::vector<std::string> lines = ReadLines(log);
    // Without an action number (a crash or hang), the whole log is used; it ends at the last
    // action begun.
    const int at = o.Action > 0 ? o.Action : static_cast<int>(lines.size());
    std::printf("FAULT: seed %llu, action %d of %zu: %s\n  %s\n",
                static_cast<unsigned long long>(seed), at, lines.size(), o.Kind.c_str(),
                o.Detail.c_str());
    std::fflush(stdout);
    // Actions after the one the fault showed after are dropped before replaying.
    if (static_cast<int>(lines.size()) > at) lines.resize(static_cast<std::size_t>(at));
    // The fault must show in a replay before the sequence is shortened.
    const std::string full = scratch + "/fault-" + std::to_string(seed) + ".txt";
    WriteLines(full, lines);
    const Outcome again = RunChild(ReplayArguments(full, o.Kind), scratch + "/replay");
    // A fault that does not repeat is still counted but not shortened, and the loop moves on to
    // the next seed.
    if (!again.Faulty || again.Kind != o.Kind) {
      std::printf("  the replay of the %zu actions (%s) did not show it again: %s\n", lines.size(),
                  full.c_str(), again.Faulty ? again.Kind.c_str() : "no fault");
      continue;
    }
    lines = Shorten(lines, o.Kind, scratch, args.ShrinkSeconds);
    WriteLines(scratch + "/fault-" + std::to_string(seed) + "-short.txt", lines);
    PrintTableRow(o.Kind, lines);
    std::printf("  (also in %s/fault-%llu-short.txt; strewmark-monkey --replay FILE runs it)\n",
                scratch.c_str(), static_cast<unsigned long long>(seed));
    std::fflush(stdout);
  }
  std::printf(
      "monkey: %d seeds from %llu, %lld actions, %lld invariant checks, %lld runs (%lld compared), "
      "%d faults, %.1f minutes\n",
      seedsRun, static_cast<unsigned long long>(args.Seed), actions, checks, runs, compared, faults,
      elapsedMinutes());
  // The comparison with the engine is the monkey's check of the runs: a pass
  // in which it never happened has not checked what it claims.
  if (compared < args.MinCompared) {
    std::printf(
        "monkey: %lld finished runs compared with the engine, fewer than the %d asked for "
        "(--min-compared)\n",
        compared, args.MinCompared);
    return 1;
  }
  return faults > 0 ? 1 : 0;
}

}  // namespace

// One binary serves as both roles: --worker selects the worker, anything else the supervisor.
int main(int argc, char** argv) {
  const Args args = Parse(argc, argv);
  return args.Worker ? RunWorker(argc, argv, args) : RunSupervisor(argc, argv, args);
}
