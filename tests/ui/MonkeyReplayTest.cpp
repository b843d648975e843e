// Sequences of strewmark-monkey replayed on the real windows with its
// invariant checks: each row is a shortened sequence that once broke an
// invariant (pasted as the monkey prints it), or one that walks a path the
// monkey's checks depend on. Each row states the figures its replay must
// reach, so that a row whose steps stopped doing anything fails. Below
// them, the monkey's own checks are shown failing where they must.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "FrmRestFixture.h"
#include "model/FileSystem.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "monkey/Monkey.h"

namespace stmk::monkey {

// How a row's figures read in a failure.
void PrintTo(const Figures& f, std::ostream* out) {
  *out << "actions " << f.Actions << ", checks " << f.Checks << ", round trips " << f.RoundTrips
       << ", runs " << f.Runs << " (" << f.RunsCompared << " compared)";
}

}  // namespace stmk::monkey

namespace stmk::test {
namespace {

struct MonkeyCase {
  const char* Name;
  std::vector<std::string> Actions;
  monkey::Figures Expected;
};

/// Replays `lines` on a fresh monkey session.
std::optional<monkey::Fault> ReplayLines(const std::vector<std::string>& lines,
                                         monkey::Figures& figures, FileSystem* files = nullptr) {
  TestApp();
  QTemporaryDir scratch;
  EXPECT_TRUE(scratch.isValid());
  monkey::Options options;
  options.Scratch = scratch.path().toStdString() + "/monkey";
  options.StallMs = 60000;  // speed is measured in benchmarks
  options.Files = files;
  const monkey::ParsedActions parsed = monkey::ParseActions(lines);
  EXPECT_EQ(parsed.Error, "");
  return monkey::Replay(parsed.Actions, options, figures);
}

void PrintTo(const MonkeyCase& c, std::ostream* out) { *out << c.Name; }

class MonkeyReplay : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyReplay, KeepsEveryInvariant) {
  monkey::Figures figures;
  const auto fault = ReplayLines(GetParam().Actions, figures);
  EXPECT_FALSE(fault.has_value()) << fault->Kind << " after action " << fault->Action << ": "
                                  << fault->Detail;
  EXPECT_EQ(figures, GetParam().Expected);
}

const MonkeyCase kCases[] = {
    // Undone edits stay undone through the monkey's own check (the check
    // once redid them).
    {"UndoneLocationThenCheck",
     {
         "click frmMain/cmdRestLocation 2146290616",
         "click frmRestLocation/cmdLocationNew 721118768",
         "shortcut frmRestLocation 947356521 Ctrl+Z",
         "check - 0",
     },
     {.Actions = 4, .Checks = 2}},
    {"UndoneAreaTypingThenCheck",
     {
         "tab frmMain/tabMain 2563327151 1",
         "append frmMain/txtHeight 2813528428 51",
         "menu frmMain/mnuEditUndo 4201768104",
         "check - 0",
     },
     {.Actions = 4, .Checks = 2}},
    // A name with characters outside Windows-1252 typed into the range dialog.
    {"NonLatinTextInRangeBox",
     {
         "click frmMain/cmdRestHeight 441046247",
         "click frmRestHeight/cmdHeightNew 2557563773",
         "type frmRestHeight/txtHeightMin 3162079167 Gr\xc3\xb6\xc3\x9f"
         "e",
         "type frmMain/txtGroupAdd 3064672473 \xf0\x9f\x98\x80",
         "key frmMain/txtGroupAdd 1 Enter",
         "check - 0",
     },
     {.Actions = 6, .Checks = 2}},
    // Caught an undo of a location's Y that left the typed value in place
    // (a fault put in on purpose to try the monkey).
    {"UndoLocationY",
     {
         "menu frmMain/mnuFileOpen 2067418834",
         "click frmMain/cmdRestLocation 4171087262",
         "row frmRestLocation/lstLocation 1984740316 0",
         "type frmRestLocation/txtY 2810627368 50.0005",
         "check - 0",
     },
     {.Actions = 5, .Checks = 2}},
    // A typed edge distance is stored as the focus moves to another window;
    // the Open asked from there and refused changes nothing after it.
    {"TypedStepThenRefusedOpen",
     {
         "menu frmMain/mnuFileOpen 2913015596",
         "click frmMain/cmdRestLocation 794622690",
         "row frmMain/lstGroup 1728970172 1",
         "paste frmMain/txtRestEdgeDistMin 541448517 98",
         "shortcut frmRestLocation 528635330 Ctrl+O",
         "check - 0",
     },
     {.Actions = 6, .Checks = 2}},
    // An area box emptied by Backspace, then Undo while it keeps the focus:
    // leaving the box once settled its empty text to 0 over the undone 91.
    {"UndoWhileAnEmptiedBoxHasTheFocus",
     {
         "shortcut frmMain 1359440765 Ctrl+M",
         "tab frmMain/tabMain 695995862 1",
         "type frmMain/txtHeight 2655298991 91",
         "click frmMain/cmdHeightmapLoad 2814203745",
         "type frmMain/txtHeight 3341029069 caf\xc3\xa9",
         "key frmMain/txtHeight 3872704003 Backspace",
         "menu frmMain/mnuEditUndo 508014018",
         "click frmMapView/cmdFit 1182690999",
         "check - 0",
     },
     {.Actions = 9, .Checks = 2}},
    // Open of a folder, then save and open again.
    {"OpenRefusedThenRoundTrip",
     {
         "menu frmMain/mnuFileOpen 2796808519",
         "roundtrip - 0",
     },
     {.Actions = 2, .Checks = 1, .RoundTrips = 1}},
    // A run from a kept seed is compared with the engine run directly with
    // that seed; so is one paused at its first poll and resumed; one stopped
    // there is not (it did not finish).
    {"RunFromAKeptSeed",
     {
         "menu frmMain/mnuFileOpen 1",
         "tab frmMain/tabMain 0 2",
         "type frmMain/txtSeed 0 4242",
         "click frmMain/cmdPlacementStart 0",
     },
     {.Actions = 4, .Checks = 1, .Runs = 1, .RunsCompared = 1}},
    {"RunPausedAtItsFirstPollThenResumed",
     {
         "menu frmMain/mnuFileOpen 1",
         "tab frmMain/tabMain 0 2",
         "type frmMain/txtSeed 0 4242",
         "click frmMain/cmdPlacementStart 0",
         "> click frmMain/cmdPlacementStart 0",
         "> tab frmMain/tabMain 0 0",
         "> tab frmMain/tabMain 0 2",
         "> click frmMain/cmdPlacementStart 0",
     },
     {.Actions = 8, .Checks = 1, .Runs = 1, .RunsCompared = 1}},
    {"RunStoppedAtItsFirstPoll",
     {
         "menu frmMain/mnuFileOpen 1",
         "tab frmMain/tabMain 0 2",
         "type frmMain/txtSeed 0 4242",
         "click frmMain/cmdPlacementStart 0",
         "> click frmMain/cmdPlacementStop 0",
     },
     {.Actions = 5, .Checks = 1, .Runs = 1}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, MonkeyReplay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A seed draws the same actions on every pass, although the map view's
// background work and a run's polls come at other moments each time, and
// the log of a pass replays to the same figures. The first 120 actions of
// seed 5 take runs (some paused and resumed or stopped from their polls) and
// work the map view; when a change to the windows makes the seed draw
// otherwise, the last three checks say so, and another seed that does is
// picked.
TEST(MonkeyRandom, TwoPassesOfOneSeedTakeTheSameActionsAndTheirLogReplays) {
  TestApp();
  const auto pass = [](monkey::Figures& figures) {
    QTemporaryDir scratch;
    EXPECT_TRUE(scratch.isValid());
    monkey::Options options;
    options.Seed = 5;
    options.Actions = 120;
    options.Scratch = scratch.path().toStdString() + "/monkey";
    options.StallMs = 60000;
    std::vector<std::string> log;
    options.OnAction = [&log](const monkey::Action& a) { log.push_back(monkey::FormatAction(a)); };
    const auto fault = monkey::RunRandom(options, figures);
    EXPECT_FALSE(fault.has_value()) << fault->Kind << ": " << fault->Detail;
    return log;
  };
  monkey::Figures first;
  monkey::Figures second;
  const std::vector<std::string> log = pass(first);
  EXPECT_EQ(pass(second), log);
  EXPECT_EQ(second, first);
  EXPECT_GT(first.RunsCompared, 0) << "the seed takes no run that finishes";
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.starts_with("> ");
  })) << "the seed takes no action inside a run";
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.find(" frmMapView/") != std::string::npos;
  })) << "the seed does not work the map view";

  monkey::Figures replayed;
  const auto fault = ReplayLines(log, replayed);
  EXPECT_FALSE(fault.has_value()) << fault->Kind << ": " << fault->Detail;
  EXPECT_EQ(replayed, first);
}

// ---- The monkey's checks fail where they must ----

TEST(MonkeyChecks, AReplayStepThatCannotBeTakenFailsWithItsLine) {
  struct Case {
    std::vector<std::string> Lines;
    const char* Why;
  };
  const std::vector<Case> cases = {
      {{"tab frmMain/tabMain 0 1", "click frmMain/cmdNoSuchButton 0"},
       "line 2 (click frmMain/cmdNoSuchButton 0): no such control shown"},
      {{"tab frmMain/tabMain 0 1", "menu frmMain/mnuEditUndo 0"},
       "line 2 (menu frmMain/mnuEditUndo 0): no such menu item, or it is disabled"},
      {{"row frmMain/lstGroup 0 3"}, "line 1 (row frmMain/lstGroup 0 3): the list has no such row"},
      {{"click frmMain/lstGroup 0"}, "line 1 (click frmMain/lstGroup 0): not a button"},
      {{"tab frmMain/tabMain 0 7"}, "line 1 (tab frmMain/tabMain 0 7): no such tab"},
      {{"close frmRestHeight 0"}, "line 1 (close frmRestHeight 0): no such window shown"},
      {{"check - 0", "> click frmMain/cmdPlacementStop 0"},
       "line 2 (> click frmMain/cmdPlacementStop 0): an action inside a run, but no run is "
       "under way"},
  };
  for (const Case& c : cases) {
    monkey::Figures figures;
    const auto fault = ReplayLines(c.Lines, figures);
    ASSERT_TRUE(fault.has_value()) << c.Why;
    EXPECT_EQ(fault->Kind, "replay");
    EXPECT_EQ(fault->Detail, c.Why);
    EXPECT_EQ(figures.Actions, static_cast<int>(c.Lines.size()) - 1) << c.Why;
  }
}

TEST(MonkeyChecks, ALineThatIsNoActionIsRefusedWithItsNumber) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"check - 0", "frobnicate - 0"}, "line 2: no verb \"frobnicate\": frobnicate - 0"},
      {{"click frmMain/cmdPlacementStart"},
       "line 1: not \"verb target answers [argument]\": click frmMain/cmdPlacementStart"},
      {{"click frmMain/cmdPlacementStart 1x"},
       "line 1: the answers \"1x\" are not a number of 32 bits: click frmMain/cmdPlacementStart "
       "1x"},
      {{"wait - 0 soon"},
       "line 1: wait needs a number of milliseconds below a million: wait - 0 soon"},
      {{"wait - 0 9999999999"},
       "line 1: wait needs a number of milliseconds below a million: wait - 0 9999999999"},
      {{"", "row frmMain/lstGroup 0"}, "line 2: row needs an argument: row frmMain/lstGroup 0"},
  };
  for (const auto& [lines, error] : cases) {
    const monkey::ParsedActions parsed = monkey::ParseActions(lines);
    EXPECT_EQ(parsed.Error, error);
    EXPECT_TRUE(parsed.Actions.empty());
  }
  const monkey::ParsedActions notes = monkey::ParseActions({"# a note", "", "> check - 7"});
  EXPECT_EQ(notes.Error, "");
  ASSERT_EQ(notes.Actions.size(), 1U);
  EXPECT_EQ(notes.Actions[0], (monkey::Action{true, "check", "-", 7, "", 3}));
}

/// Says it wrote what it was given, and writes nothing.
class NothingWritten : public FileSystem {
 public:
  bool WriteAll(const std::string& /*path*/, const std::vector<std::uint8_t>& /*data*/,
                std::string& /*error*/) override {
    return true;
  }
  bool Rename(const std::string& /*from*/, const std::string& /*to*/,
              std::string& /*error*/) override {
    return true;
  }
};

TEST(MonkeyChecks, ASaveAsThatWritesNothingWithoutAMessageIsAFault) {
  NothingWritten files;
  monkey::Figures figures;
  const auto fault = ReplayLines({"roundtrip - 0"}, figures, &files);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->Kind, "save-nothing");
  EXPECT_EQ(fault->Detail, "Save As wrote no file and showed no message");
  EXPECT_EQ(figures.RoundTrips, 0);
}

/// Reads a good profile whatever file is asked for, so the program accepts
/// every file it opens.
class EveryFileReadsWell : public FileSystem {
 public:
  bool ReadAll(const std::string& /*path*/, std::vector<std::uint8_t>& data,
               std::string& /*error*/) override {
    Profile p;
    AddGroup(p, "Trees", 0);
    data = WriteProfileBytes(p);
    return true;
  }
};

TEST(MonkeyChecks, AnOpenThatAcceptsAFileItCannotReadIsAFault) {
  // The answers of File > Open that pick each of the monkey's bad files
  // and answer Yes to replacing the entries.
  const std::vector<std::pair<int, std::string>> cases = {
      {4, "cut.stmk, which is damaged"},
      {60, "garbage.stmk, which is of version 2052403211"},  // its first four bytes
      {37, "empty.stmk, which is empty"},
      {109, "later.stmk, which is of version 8"},
      {10, "older.stmk, which is of version 3"},
      {13, "missing.stmk, which is missing"},
      {68, "inputs, which is not a file"},
  };
  EveryFileReadsWell files;
  for (const auto& [answers, why] : cases) {
    monkey::Figures figures;
    const auto fault =
        ReplayLines({"menu frmMain/mnuFileOpen " + std::to_string(answers)}, figures, &files);
    ASSERT_TRUE(fault.has_value()) << why;
    EXPECT_EQ(fault->Kind, "open-accepted") << why;
    EXPECT_TRUE(fault->Detail.ends_with(why)) << fault->Detail;
  }
}

TEST(MonkeyChecks, ARunThatFinishesWithASeedOfTheProgramsOwnIsAFault) {
  // No seed typed: Start draws one from the clock, and no engine run can
  // repeat the run; the comparison must not pass by quietly.
  monkey::Figures figures;
  const auto fault = ReplayLines({"menu frmMain/mnuFileOpen 1", "tab frmMain/tabMain 0 2",
                                  "click frmMain/cmdPlacementStart 0"},
                                 figures);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->Kind, "run-uncompared");
  EXPECT_EQ(figures.RunsCompared, 0);
}

}  // namespace
}  // namespace stmk::test
