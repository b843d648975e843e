#pragma once

// The random GUI tester: the real main window with its dialogs and the map
// view, driven by actions drawn from a seed, with the program's invariants
// checked along the way. An action is one line of text, so that a failing
// sequence can be replayed from a file or from a test table.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stmk {
class FileSystem;
}

namespace stmk::monkey {

/// One step of the monkey, written as
///   [> ]verb target answers [argument]
/// `>` marks an action taken while a run is paused (or at its first poll);
/// `target` is window/control by objectName ("frmMain/lstGroup") or "-";
/// `answers` seeds the answers of the message boxes and file dialogs the
/// action opens; the argument is the rest of the line (\n, \\ escaped).
struct Action {
  bool InRun = false;
  std::string Verb;
  std::string Target = "-";
  std::uint32_t Answers = 0;
  std::string Arg;
  /// The line of the replayed sequence it came from (1-based; 0: drawn).
  int Line = 0;

  bool operator==(const Action&) const = default;
};

std::string FormatAction(const Action& action);
/// Empty lines and lines starting with '#' give nothing; so does a line
/// that is no action, with the reason in `error`.
std::optional<Action> ParseAction(std::string_view line, std::string* error = nullptr);
/// The actions of a sequence, each with its line number; `Error` names the
/// first line that is no action, and then `Actions` is empty.
struct ParsedActions {
  std::vector<Action> Actions;
  std::string Error;
};
ParsedActions ParseActions(const std::vector<std::string>& lines);

/// An invariant that did not hold. `Kind` is short and stable (the same
/// fault in a shorter sequence has the same kind); `Detail` says more.
struct Fault {
  int Action = 0;  ///< 1-based number of the action after which it showed
  std::string Kind;
  std::string Detail;
};

struct Options {
  std::uint64_t Seed = 1;
  int Actions = 400;
  /// Invariant checks: one every CheckEvery actions, a save-and-open round
  /// trip every RoundTripEvery actions (both are actions of the sequence).
  int CheckEvery = 30;
  int RoundTripEvery = 90;
  /// Longest time the window thread may go without handling events, less
  /// the time it waited for a core on a busy machine.
  int StallMs = 1000;
  /// Where the monkey writes its files; made empty first.
  std::string Scratch;
  /// Called with every action before it is taken (the log of a run).
  std::function<void(const Action&)> OnAction;
  /// The files the program reads and writes through (null: the disk); tests
  /// give one that misbehaves to see the checks fail.
  FileSystem* Files = nullptr;
};

struct Figures {
  int Actions = 0;       ///< actions taken (the final check is none)
  int Checks = 0;        ///< invariant checks, the final one included
  int RoundTrips = 0;    ///< profiles saved and read back
  int Runs = 0;          ///< runs started that reached a poll
  int RunsCompared = 0;  ///< finished runs checked against the engine

  bool operator==(const Figures&) const = default;
};

/// Takes Options.Actions random actions from Options.Seed, then the final
/// check. Stops at the first fault. A QApplication must exist. The same seed
/// draws the same actions on every pass: after each action the monkey waits
/// for the map view's background work, and a run starts only from a kept
/// seed.
std::optional<Fault> RunRandom(const Options& options, Figures& figures);
/// Takes the given actions, then the final check. A step that cannot be
/// taken as written (its window or control missing or disabled, a row or
/// entry that is not there, an action inside a run where no run is under
/// way) is a fault of kind "replay" that names its line.
std::optional<Fault> Replay(const std::vector<Action>& actions, const Options& options,
                            Figures& figures);

}  // namespace stmk::monkey
