// Sequences of strewmark-monkey replayed on the real windows with its
// invariant checks: each row is a shortened sequence that once broke an
// invariant (pasted as the monkey prints it), or one that walks a path the
// monkey's checks depend on.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>
#include <vector>

#include "FrmRestFixture.h"
#include "monkey/Monkey.h"

namespace stmk::test {
namespace {

struct MonkeyCase {
  const char* Name;
  std::vector<std::string> Actions;
};

class MonkeyReplay : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyReplay, KeepsEveryInvariant) {
  TestApp();
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  monkey::Options options;
  options.Scratch = scratch.path().toStdString() + "/monkey";
  options.StallMs = 60000;  // speed is measured in benchmarks
  monkey::Figures figures;
  const auto fault = monkey::Replay(monkey::ParseActions(GetParam().Actions), options, figures);
  EXPECT_FALSE(fault.has_value()) << fault->Kind << " after action " << fault->Action << ": "
                                  << fault->Detail;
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
     }},
    {"UndoneAreaTypingThenCheck",
     {
         "tab frmMain/tabMain 2563327151 1",
         "append frmMain/txtHeight 2813528428 51",
         "menu frmMain/mnuEditUndo 4201768104",
         "check - 0",
     }},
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
     }},
    // Caught an undo of a location's Y that left the typed value in place
    // (a fault put in on purpose to try the monkey).
    {"UndoLocationY",
     {
         "menu frmMain/mnuFileOpen 2067418834",
         "click frmMain/cmdRestLocation 4171087262",
         "row frmRestLocation/lstLocation 1984740316 0",
         "type frmRestLocation/txtY 2810627368 50.0005",
         "check - 0",
     }},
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
     }},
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
     }},
    // Open of a folder, then save and open again.
    {"OpenRefusedThenRoundTrip",
     {
         "menu frmMain/mnuFileOpen 2796808519",
         "roundtrip - 0",
     }},
};

INSTANTIATE_TEST_SUITE_P(Sequences, MonkeyReplay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace stmk::test
