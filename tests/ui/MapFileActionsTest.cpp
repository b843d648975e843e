// The main window around the core's typed operations: the start checks'
// boxes, "Implant into TNT...", "Save as OTA text...", "Load..." and
// "Unload" with their dialogs, questions and failure messages.

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "MainWindowFixture.h"
#include "mapfiles/MapFileFixtures.h"
#include "mapfiles/TntMap.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/PlacementTab.h"

namespace stmk::test {
namespace {

// Fixture for the file actions. It builds a profile with one group "Trees" holding one feature
// "tree", set to place an amount of 3 on an 8 x 8 area. The profile is edited before
// RefreshMainWindow, so the tabs show it. File operations go through `disk`, whose failures a test
// can switch on.
struct MapFileActions : MainWindowFixture {
  MapFileActions() {
    Profile& p = profile();
    AddGroup(p, "Trees", 0);
    AddFeature(p, 0, "tree");
    p.Groups[0].DensityType = DensityType::Amount;
    p.Groups[0].DensityAmount = 3;
    p.Groups[0].RestEdgeUseDistMin = 0;
    p.Area = {8, 8, 0, 0, 0};
    window->RefreshMainWindow();
    // The host keeps a pointer to the member `disk`. The destructor hands it nullptr, so the host
    // holds no pointer to `disk` once the fixture is gone.
    window->host().UseFiles(&disk);
  }
  ~MapFileActions() override { window->host().UseFiles(nullptr); }

  // Queues the answer to the next file dialog. The second field is the text after the last '/', so
  // "/t/map.tnt" gives "map.tnt". With no '/', find_last_of returns npos, and npos + 1 wraps to 0,
  // so the whole path is used.
  void Choose(const std::string& path) {
    prompts->Files.push_back(ChosenFile{path, path.substr(path.find_last_of('/') + 1)});
  }
  void ClickStart() { QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton); }
  // Checks the message at `index` in the order the boxes were shown. If fewer were shown,
  // ASSERT_GT returns from this helper before the indexing below, though the calling test goes on.
  // Every box must carry the title "STMK".
  void ExpectBox(std::size_t index, const std::string& text, MessageIcon icon,
                 MessageButtons buttons) const {
    ASSERT_GT(prompts->Messages.size(), index);
    const auto& m = prompts->Messages[index];
    EXPECT_EQ(m.Text, text);
    EXPECT_EQ(m.Title, "STMK");
    EXPECT_EQ(m.Icon, icon);
    EXPECT_EQ(m.Buttons, buttons);
  }

  // The folder the dialogs must start in while the profile has no saved path.
  static std::string ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
  }

  TempFolder folder;
  FailingFiles disk;
};

// Each case starts from the same good profile and spoils one thing. It then expects exactly one
// Warning/Ok box, an empty log and a Start button still reading "Start", which shows that no run
// began.
TEST_F(MapFileActions, FailedStartChecksShowTheirBoxes) {
  struct Case {
    const char* name;
    void (*spoil)(Profile&);
    std::string text;
  };
  const std::vector<Case> cases = {
      {"offset", [](Profile& p) { p.Area.OffsetTop = 32760; },
       "The combined area and offset are too large. If you SERIOUSLY have a use for such large "
       "values, contact me and I will include support for them."},
      {"no tiles", [](Profile& p) { p.Area.Width = 0; }, "The placement area contains zero tiles!"},
      {"no names", [](Profile& p) { p.Groups[0].Features.clear(); },
       "You have not set up STMK to place any features!"},
  };
  const Profile good = profile();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    profile() = good;
    c.spoil(profile());
    // Messages build up over clicks, so the list is cleared to count only this click's boxes.
    prompts->Messages.clear();
    ClickStart();
    ASSERT_EQ(prompts->Messages.size(), 1U);
    ExpectBox(0, c.text, MessageIcon::Warning, MessageButtons::Ok);
    EXPECT_EQ(window->ProgressText(), "");
    EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
  }
}

// The heightmap is 4 x 4 while the area is 8 x 8. The location notice must come before the Yes/No
// question. With No, nothing runs and the box stays ticked. With Yes, the heightmap is switched
// off in both the profile and the tab, and the run finishes.
TEST_F(MapFileActions, NoticesComeBeforeTheOverlapQuestion) {
  Profile& p = profile();
  p.Heightmap = {1, 4, 4, std::vector<std::uint8_t>(16, 9)};
  p.Area.UseHeightmap = 1;  // 8 × 8 tiles, more than the heightmap
  Location_Create(p);
  p.Locations[0] = {2, 2, 1};
  Location_Create(p);
  p.Locations[1] = {60, 1, 1};
  window->RefreshMainWindow();
  const std::string question =
      "The placement area overlaps the size of the Heightmap. If you continue the Heightmap will "
      "be ignored. Continue with feature placement?";

  ClickStart();  // the question left to the script: No
  ASSERT_EQ(prompts->Messages.size(), 2U);
  EXPECT_EQ(prompts->Messages[0].Text,
            "There is no height data for location #1. Adjust height has been turned off.");
  EXPECT_EQ(prompts->Messages[0].Title, "STMK");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::None);
  ExpectBox(1, question, MessageIcon::Question, MessageButtons::YesNo);
  EXPECT_EQ(window->ProgressText(), "");
  EXPECT_TRUE(window->tabArea->chkUseHeightmap->isChecked());

  // The first click turned the location's height adjustment off, so on this click only the
  // question is shown.
  prompts->Messages.clear();
  prompts->Answers = {MessageAnswer::Yes};
  ClickStart();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text, question);
  EXPECT_EQ(profile().Area.UseHeightmap, 0);
  EXPECT_FALSE(window->tabArea->chkUseHeightmap->isChecked());
  EXPECT_NE(window->ProgressText().find("[Finished: "), std::string::npos);
}

// Implanting uses an Open dialog, not a Save one, because the map must already exist. Three Yes/No
// questions come before the write, and a map that cannot be read is left byte for byte as it was.
TEST_F(MapFileActions, ImplantAsksItsQuestionsAndShowsItsFailure) {
  // One placed feature of group 0 gives the implant the name "tree" to add to a map that names
  // only "rock".
  profile().PlacedFeatures = {{0, 0, 1, 1}};
  window->RefreshMainWindow();
  const std::string map = folder.File("map.tnt");
  TntMap tnt = MakeMap(4, 4);
  AddName(tnt, "rock");
  WriteBytes(map, LayOut(tnt));

  // An Open dialog for an existing map: a missing one is named and nothing
  // is changed.
  Choose(folder.File("missing.tnt"));
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_EQ(prompts->Dialogs.size(), 1U) << "the dialog is not shown again";
  const FileDialogRequest r = prompts->Dialogs[0];
  EXPECT_FALSE(r.Save);
  EXPECT_TRUE(r.SessionFolder);
  EXPECT_EQ(r.DefaultExtension, "tnt");
  EXPECT_EQ(r.Filter, "TNT Files (*.tnt)|*.tnt|All Files (*.*)|*.*");
  EXPECT_EQ(r.InitialFolder, ProgramFolder());  // no profile file yet
  EXPECT_EQ(r.FileName, "");
  ASSERT_EQ(prompts->Messages.size(), 1U);
  ExpectBox(0,
            "The selected map does not exist; nothing was changed.\n" + folder.File("missing.tnt"),
            MessageIcon::Error, MessageButtons::Ok);
  EXPECT_TRUE(window->ProgressText().empty());
  prompts->Messages.clear();

  // A saved profile's folder is where the dialog starts.
  profile().ProfilePath = folder.File("forest.stmk");
  Choose(map);
  // The answers go to the three questions in order: optimize No, overwrite Yes, remove excess
  // names No.
  prompts->Answers = {MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::No};
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_EQ(prompts->Dialogs.size(), 2U);
  EXPECT_EQ(prompts->Dialogs[1].InitialFolder, folder.Path().string());
  // Four boxes are expected: the three questions, then the counts box.
  ASSERT_EQ(prompts->Messages.size(), 4U);  // the questions, then the counts
  ExpectBox(0, "Do you want to try to optimize the map graphics further?", MessageIcon::Question,
            MessageButtons::YesNo);
  ExpectBox(1, "If they conflict, do you want new features/voids to overwrite old ones?",
            MessageIcon::Question, MessageButtons::YesNo);
  ExpectBox(2, "Do you want to check for and remove excess feature names?", MessageIcon::Question,
            MessageButtons::YesNo);
  TntMap written;
  std::string error;
  ASSERT_TRUE(ReadTntMap(ReadBytes(map), written, error)) << error;
  // The written map keeps its own name first and appends the placed feature's name after it.
  EXPECT_EQ(Names(written), (std::vector<std::string>{"rock", "tree"}));
  EXPECT_NE(window->ProgressText().find("[Finished]"), std::string::npos);

  // A map that does not read: the failure box, the map as it was.
  const std::vector<std::uint8_t> broken(40, 1);
  WriteBytes(map, broken);
  prompts->Messages.clear();
  Choose(map);
  window->tabPlacement->cmdMappedExportTNT->click();
  // A single box only: a map that does not read ends the action before any question is asked.
  ASSERT_EQ(prompts->Messages.size(), 1U);
  ExpectBox(0, "There was an error modifying the selected file! Oh, no!", MessageIcon::Error,
            MessageButtons::Ok);
  EXPECT_EQ(prompts->Messages[0].Details,
            "the file is 40 bytes, shorter than a TNT header (64 bytes)");
  EXPECT_EQ(ReadBytes(map), broken);

  // Cancelled: nothing asked.
  prompts->Messages.clear();
  // Nothing was queued with Choose, so the dialog returns no file. This is taken as a cancel, and
  // no box follows.
  window->tabPlacement->cmdMappedExportTNT->click();
  EXPECT_TRUE(prompts->Messages.empty());
}

// The third and fourth fields of a PlacedFeature are y and x. In "beyond the map", y 6 and x 7
// both fall outside the 4 x 4 map, which gives written 1 and outside 2. In "on the rock", the cell
// at y 1, x 1 is skipped when the overwrite answer is No and written when it is Yes.
TEST_F(MapFileActions, ImplantEndsWithTheCountsOfWhatWentIn) {
  struct Case {
    const char* What;
    std::vector<PlacedFeature> Placed;
    MessageAnswer Overwrite;
    std::int64_t Written, Outside, Taken;
  };
  // A 4 x 4 map with a rock at x 1, y 1.
  const std::vector<Case> cases = {
      {"all on free cells", {{0, 0, 0, 0}, {0, 0, 2, 2}}, MessageAnswer::No, 2, 0, 0},
      {"beyond the map", {{0, 0, 0, 0}, {0, 0, 6, 1}, {0, 0, 1, 7}}, MessageAnswer::No, 1, 2, 0},
      {"on the rock, kept", {{0, 0, 1, 1}, {0, 0, 3, 3}}, MessageAnswer::No, 1, 0, 1},
      {"on the rock, overwritten", {{0, 0, 1, 1}, {0, 0, 3, 3}}, MessageAnswer::Yes, 2, 0, 0},
  };
  const std::string map = folder.File("map.tnt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TntMap tnt = MakeMap(4, 4);
    AddName(tnt, "rock");
    // SetValue takes x, y and a name index; index 0 is "rock".
    SetValue(tnt, 1, 1, 0);
    WriteBytes(map, LayOut(tnt));
    profile().PlacedFeatures = c.Placed;
    window->RefreshMainWindow();
    prompts->Messages.clear();
    Choose(map);
    // Only the middle answer varies: the overwrite question decides what happens to a feature on
    // the rock's cell.
    prompts->Answers = {MessageAnswer::No, c.Overwrite, MessageAnswer::No};
    window->tabPlacement->cmdMappedExportTNT->click();
    ASSERT_EQ(prompts->Messages.size(), 4U);
    ExpectBox(3,
              "The map was written.\nFeatures written: " + std::to_string(c.Written) +
                  "\nSkipped outside the map: " + std::to_string(c.Outside) +
                  "\nSkipped on cells that held a feature: " + std::to_string(c.Taken),
              MessageIcon::Information, MessageButtons::Ok);
    // The log is as it was: the counts are not among its entries.
    EXPECT_EQ(window->ProgressText().find("Features written"), std::string::npos);
  }
}

/// The program's real message boxes, each answered by Return as a user in a
/// hurry does; the file dialog gives one chosen map.
class ReturnPrompts : public QtPrompts {
 public:
  struct Answered {
    std::string Text;
    QString DefaultButton;  ///< empty: none set, the toolkit's choice
    MessageAnswer Answer;
  };
  // The one file that ChooseFile hands out. std::exchange leaves it empty, so a second dialog gets
  // nullopt, a cancel.
  std::optional<ChosenFile> File;
  std::vector<Answered> Boxes;

  // The real box runs its own modal event loop, so the key press is scheduled with a zero timer
  // before the box is shown; the timer fires inside that loop. The lambda captures `shownDefault`
  // by reference, and it is written while the box is up, within this call.
  MessageAnswer ShowMessage(QWidget* owner, const Message& message) override {
    QString shownDefault;
    QTimer::singleShot(0, [&shownDefault] { PressReturn(shownDefault); });
    const MessageAnswer answer = QtPrompts::ShowMessage(owner, message);
    Boxes.push_back({message.Text, shownDefault, answer});
    return answer;
  }
  std::optional<ChosenFile> ChooseFile(QWidget* /*owner*/,
                                       const FileDialogRequest& /*request*/) override {
    return std::exchange(File, std::nullopt);
  }

 private:
  // Polls every 5 ms until a QMessageBox is the active modal widget and the focus lies inside it.
  // It then records the default button and presses Return on the focused widget, so the answer is
  // whatever Return triggers there.
  static void PressReturn(QString& shownDefault) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // As on a desktop: Return once the box is the active window and has
    // given the focus to one of its buttons.
    if (box != nullptr) {
      QApplication::setActiveWindow(box);
    }
    QWidget* focus = QApplication::focusWidget();
    if (box == nullptr || focus == nullptr || focus->window() != box) {
      QTimer::singleShot(5, [&shownDefault] { PressReturn(shownDefault); });
      return;
    }
    if (box->defaultButton() != nullptr) {
      // Qt labels carry '&' before a mnemonic letter. Removing it turns "&No" into "No", which is
      // the text compared below.
      shownDefault = box->defaultButton()->text().remove('&');
    }
    QTest::keyClick(focus, Qt::Key_Return);
  }
};

// Real Qt boxes are answered by Return instead of scripted answers. The test checks that a hurried
// user keeps the rock, because the overwrite question's default is No.
TEST(ImplantByReturn, KeepsTheFeaturesAlreadyOnTheMap) {
  TestApp();
  // A test before may have ended the program, after which every event loop
  // ends at once: the application's own loop, run and left, clears that, so
  // that the boxes below wait for their key.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  // exec returns as soon as the zero timer's exit(0) runs inside it.
  QCoreApplication::exec();
  Random random{1};
  auto owned = std::make_unique<ReturnPrompts>();
  ReturnPrompts& prompts = *owned;
  // The window takes ownership of the prompts, so `prompts` stays usable only while `window`
  // lives.
  frmMain window(random, std::move(owned));
  window.show();
  Profile& p = window.profile();
  AddGroup(p, "Trees", 0);
  AddFeature(p, 0, "tree");
  p.Area = {4, 4, 0, 0, 0};
  // One tree on the map's rock at x 1, y 2 and one on an empty cell.
  p.PlacedFeatures = {{0, 0, 2, 1}, {0, 0, 3, 3}};
  window.RefreshMainWindow();
  TempFolder folder;
  const std::string path = folder.File("map.tnt");
  TntMap map = MakeMap(4, 4);
  AddName(map, "rock");
  // Value 0 at x 1, y 2 is the rock, which matches the placed feature {0, 0, 2, 1}, whose fields
  // are y then x.
  SetValue(map, 1, 2, 0);
  WriteBytes(path, LayOut(map));

  prompts.File = ChosenFile{path, "map.tnt"};
  window.tabPlacement->cmdMappedExportTNT->click();
  // The overwrite question's default button is No, as the command line's
  // default; the other two leave the choice to the toolkit.
  const std::vector<std::pair<std::string, QString>> expected = {
      {"Do you want to try to optimize the map graphics further?", ""},
      {"If they conflict, do you want new features/voids to overwrite old ones?", "No"},
      {"Do you want to check for and remove excess feature names?", ""},
  };
  // At least three boxes; the counts box may follow them.
  ASSERT_GE(prompts.Boxes.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(expected[k].first);
    EXPECT_EQ(prompts.Boxes[k].Text, expected[k].first);
    EXPECT_EQ(prompts.Boxes[k].DefaultButton.toStdString(), expected[k].second.toStdString());
  }
  EXPECT_EQ(prompts.Boxes[1].Answer, MessageAnswer::No);
  const TntMap written = ReadMap(ReadBytes(path));
  EXPECT_EQ(Value(written, 1, 2), 0) << "the rock stays";
  // Value 1 is "tree", the name added after "rock".
  EXPECT_EQ(Value(written, 3, 3), 1) << "the tree on the empty cell is written";
  window.EndProgram();
}

// The OTA text export suggests "Features" in a Save dialog. An existing file brings an Ok/Cancel
// question. A failed rename keeps the old file and leaves no other file in the folder.
TEST_F(MapFileActions, OtaTextAsksBeforeReplacingAndShowsItsFailure) {
  profile().PlacedFeatures = {{0, 0, 3, 4}};
  window->RefreshMainWindow();
  const std::string path = folder.File("Features.txt");
  Choose(path);
  window->tabPlacement->cmdMappedExportTXT->click();
  ASSERT_EQ(prompts->Dialogs.size(), 1U);
  const FileDialogRequest& r = prompts->Dialogs[0];
  EXPECT_TRUE(r.Save);
  EXPECT_EQ(r.DefaultExtension, "txt");
  EXPECT_EQ(r.Filter, "Text Documents (*.txt)|*.txt");
  EXPECT_EQ(r.InitialFolder, ProgramFolder());
  EXPECT_EQ(r.FileName, "Features");
  EXPECT_TRUE(prompts->Messages.empty());
  // The first export's bytes, compared at the end to show that a repeat export of the same profile
  // writes the same text.
  const std::vector<std::uint8_t> text = ReadBytes(path);
  EXPECT_FALSE(text.empty());

  // An existing file: Cancel keeps it, a failed write keeps it and says so.
  WriteBytes(path, {'o', 'l', 'd'});
  Choose(path);
  prompts->Answers = {MessageAnswer::Cancel};
  window->tabPlacement->cmdMappedExportTXT->click();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  ExpectBox(0, "A file with that name already exists. Overwrite?", MessageIcon::Question,
            MessageButtons::OkCancel);
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));

  disk.FailRename = true;
  prompts->Messages.clear();
  Choose(path);
  prompts->Answers = {MessageAnswer::Ok};
  window->tabPlacement->cmdMappedExportTXT->click();
  ASSERT_EQ(prompts->Messages.size(), 2U);
  // Index 1, because box 0 is the overwrite question, answered Ok.
  ExpectBox(1, "The OTA text file could not be written.\ncannot rename", MessageIcon::Error,
            MessageButtons::Ok);
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"Features.txt"});

  disk.FailRename = false;
  Choose(path);
  prompts->Answers = {MessageAnswer::Ok};
  window->tabPlacement->cmdMappedExportTXT->click();
  EXPECT_EQ(ReadBytes(path), text);
}

// MakeMap(4, 2) gives width 4 and height 2, and loading copies them into the Area tab's size
// boxes. Unloading turns Loaded off but leaves the width at 4.
TEST_F(MapFileActions, LoadAndUnloadTheHeightmap) {
  const std::string map = folder.File("hills.tnt");
  WriteBytes(map, LayOut(MakeMap(4, 2)));
  Choose(map);
  window->tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(prompts->Dialogs.size(), 1U);
  EXPECT_FALSE(prompts->Dialogs[0].Save);
  EXPECT_EQ(prompts->Dialogs[0].DefaultExtension, "tnt");
  EXPECT_EQ(prompts->Dialogs[0].Filter, "TNT Files (*.tnt)|*.tnt");
  EXPECT_EQ(prompts->Dialogs[0].InitialFolder, ProgramFolder());
  EXPECT_TRUE(prompts->Messages.empty());
  EXPECT_EQ(profile().Heightmap.Loaded, 1);
  EXPECT_EQ(window->tabArea->txtHeight->text(), "2");
  EXPECT_EQ(window->tabArea->txtWidth->text(), "4");
  EXPECT_TRUE(window->tabArea->cmdHeightmapUnload->isEnabled());

  window->tabArea->cmdHeightmapUnload->click();
  EXPECT_EQ(profile().Heightmap.Loaded, 0);
  EXPECT_FALSE(window->tabArea->cmdHeightmapUnload->isEnabled());
  EXPECT_EQ(window->tabArea->txtWidth->text(), "4");

  // A bad file: the error box, nothing changed.
  WriteBytes(map, std::vector<std::uint8_t>(40, 0));
  // A copy of the profile, so SameContent can show that the failed load changed nothing.
  const Profile before = profile();
  Choose(map);
  window->tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  // rfind(prefix, 0) searches from position 0 only, which makes it a starts-with test.
  EXPECT_EQ(prompts->Messages[0].Text.rfind(
                "The heightmap could not be loaded from the selected file.\n", 0),
            0U);
  EXPECT_EQ(prompts->Messages[0].Title, "STMK");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Error);
  // The reason, on the second line, begins as a sentence does.
  const std::string& text = prompts->Messages[0].Text;
  // The character after the first '\n'. The prefix checked above ends with '\n', so it is there.
  const std::size_t reason = text.find('\n') + 1;
  ASSERT_GT(text.size(), reason) << text;
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[reason]))) << text;
  EXPECT_TRUE(profile().SameContent(before));
}

}  // namespace
}  // namespace stmk::test
