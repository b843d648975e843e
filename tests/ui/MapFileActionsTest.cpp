// The main window around the core's typed operations: the start checks'
// boxes, "Implant into TNT...", "Save as OTA text...", "Load..." and
// "Unload" with their dialogs, questions and failure messages.

#include <QCoreApplication>
#include <cctype>
#include <string>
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
    window->host().UseFiles(&disk);
  }
  ~MapFileActions() override { window->host().UseFiles(nullptr); }

  void Choose(const std::string& path) {
    prompts->Files.push_back(ChosenFile{path, path.substr(path.find_last_of('/') + 1)});
  }
  void ClickStart() { QTest::mouseClick(window->tabPlacement->cmdPlacementStart, Qt::LeftButton); }
  void ExpectBox(std::size_t index, const std::string& text, MessageIcon icon,
                 MessageButtons buttons) const {
    ASSERT_GT(prompts->Messages.size(), index);
    const auto& m = prompts->Messages[index];
    EXPECT_EQ(m.Text, text);
    EXPECT_EQ(m.Title, "STMK");
    EXPECT_EQ(m.Icon, icon);
    EXPECT_EQ(m.Buttons, buttons);
  }

  static std::string ProgramFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
  }

  TempFolder folder;
  FailingFiles disk;
};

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
    prompts->Messages.clear();
    ClickStart();
    ASSERT_EQ(prompts->Messages.size(), 1U);
    ExpectBox(0, c.text, MessageIcon::Warning, MessageButtons::Ok);
    EXPECT_EQ(window->ProgressText(), "");
    EXPECT_EQ(window->tabPlacement->cmdPlacementStart->text(), "Start");
  }
}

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

  prompts->Messages.clear();
  prompts->Answers = {MessageAnswer::Yes};
  ClickStart();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text, question);
  EXPECT_EQ(profile().Area.UseHeightmap, 0);
  EXPECT_FALSE(window->tabArea->chkUseHeightmap->isChecked());
  EXPECT_NE(window->ProgressText().find("[Finished: "), std::string::npos);
}

TEST_F(MapFileActions, ImplantAsksItsQuestionsAndShowsItsFailure) {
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
  prompts->Answers = {MessageAnswer::No, MessageAnswer::Yes, MessageAnswer::No};
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_EQ(prompts->Dialogs.size(), 2U);
  EXPECT_EQ(prompts->Dialogs[1].InitialFolder, folder.Path().string());
  ASSERT_EQ(prompts->Messages.size(), 3U);
  ExpectBox(0, "Do you want to try to optimize the map graphics further?", MessageIcon::Question,
            MessageButtons::YesNo);
  ExpectBox(1, "If they conflict, do you want new features/voids to overwrite old ones?",
            MessageIcon::Question, MessageButtons::YesNo);
  ExpectBox(2, "Do you want to check for and remove excess feature names?", MessageIcon::Question,
            MessageButtons::YesNo);
  TntMap written;
  std::string error;
  ASSERT_TRUE(ReadTntMap(ReadBytes(map), written, error)) << error;
  EXPECT_EQ(Names(written), (std::vector<std::string>{"rock", "tree"}));
  EXPECT_NE(window->ProgressText().find("[Finished]"), std::string::npos);

  // A map that does not read: the failure box, the map as it was.
  const std::vector<std::uint8_t> broken(40, 1);
  WriteBytes(map, broken);
  prompts->Messages.clear();
  Choose(map);
  window->tabPlacement->cmdMappedExportTNT->click();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  ExpectBox(0, "There was an error modifying the selected file! Oh, no!", MessageIcon::Error,
            MessageButtons::Ok);
  EXPECT_EQ(prompts->Messages[0].Details,
            "the file is 40 bytes, shorter than a TNT header (64 bytes)");
  EXPECT_EQ(ReadBytes(map), broken);

  // Cancelled: nothing asked.
  prompts->Messages.clear();
  window->tabPlacement->cmdMappedExportTNT->click();
  EXPECT_TRUE(prompts->Messages.empty());
}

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
  const Profile before = profile();
  Choose(map);
  window->tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(prompts->Messages.size(), 1U);
  EXPECT_EQ(prompts->Messages[0].Text.rfind(
                "The heightmap could not be loaded from the selected file.\n", 0),
            0U);
  EXPECT_EQ(prompts->Messages[0].Title, "STMK");
  EXPECT_EQ(prompts->Messages[0].Icon, MessageIcon::Error);
  // The reason, on the second line, begins as a sentence does.
  const std::string& text = prompts->Messages[0].Text;
  const std::size_t reason = text.find('\n') + 1;
  ASSERT_GT(text.size(), reason) << text;
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[reason]))) << text;
  EXPECT_TRUE(profile().SameContent(before));
}

}  // namespace
}  // namespace stmk::test
