// Saving a profile, implanting, exporting OTA text and importing a heightmap
// under failing file calls: every existing file stays byte for byte, no
// temporary file is left, the failure is shown with the program's message
// and the profile in memory is untouched.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "reliability/FaultyFiles.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"

namespace stmk::test {
namespace {

using Snapshot = std::map<std::string, std::vector<std::uint8_t>>;

Snapshot TakeSnapshot(const TempFolder& folder) {
  Snapshot files;
  for (const std::string& name : folder.Entries()) files[name] = ReadBytes(folder.File(name));
  return files;
}

Profile WorkProfile(const std::string& path) {
  Profile p;
  AddGroup(p, "Trees", 0);
  AddFeature(p, 0, "tree1");
  AddFeature(p, 0, "void");
  AddGroup(p, "Rocks", 1);
  AddFeature(p, 1, "rock1");
  Height_Create(p);
  Location_Create(p);
  p.Heightmap = {1, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8}};
  p.Area = {2, 4, 0, 0, 1};
  p.PlacedFeatures = {{0, 0, 1, 1}, {0, 1, 2, 3}, {1, 0, 5, 6}};
  p.ProfilePath = path;
  p.ProfileTitle = "work.stmk";
  return p;
}

// One file operation of the program as a user starts it, and its message.
struct Operation {
  const char* Name;
  std::function<bool(Profile&, FaultHost&, const TempFolder&)> Run;
  const char* Message;  ///< start of the failure message
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"save in place",
       [](Profile& p, FaultHost& host, const TempFolder&) {
         return SaveProfile(p, host, true, false);
       },
       "The profile could not be saved: "},
      {"save as over an existing file",
       [](Profile& p, FaultHost& host, const TempFolder& folder) {
         host.Choose(folder.File("other.stmk"));
         return SaveProfile(p, host, false, false);
       },
       "The profile could not be saved: "},
      {"implant",
       [](Profile& p, FaultHost& host, const TempFolder& folder) {
         host.Choose(folder.File("map.tnt"));
         return ImplantIntoTnt(p, host);
       },
       "There was an error modifying the selected file! Oh, no!"},
      {"OTA export over an existing file",
       [](Profile& p, FaultHost& host, const TempFolder& folder) {
         host.Choose(folder.File("features.txt"));
         return SaveOtaText(p, host);
       },
       "The OTA text file could not be written."},
      {"heightmap import",
       [](Profile& p, FaultHost& host, const TempFolder& folder) {
         host.Choose(folder.File("map.tnt"));
         return LoadHeightmap(p, host);
       },
       "The heightmap could not be loaded from the selected file."},
  };
  return operations;
}

// The folder every run starts from: the profile's own file, another
// profile, a map and an OTA text.
void LayFiles(const TempFolder& folder) {
  Profile old;
  AddGroup(old, "Old", 0);
  WriteBytes(folder.File("work.stmk"), WriteProfileBytes(old));
  WriteBytes(folder.File("other.stmk"), WriteProfileBytes(Profile{}));
  TntMap map = MakeMap(8, 8);
  AddName(map, "rock1");
  WriteBytes(folder.File("map.tnt"), LayOut(map));
  WriteBytes(folder.File("features.txt"), {'o', 'l', 'd', '\r', '\n'});
}

void ExpectFailedCleanly(const Operation& op, bool result, FaultHost& host, const Profile& p,
                         const Profile& before, const Snapshot& files, const TempFolder& folder,
                         const std::string& context) {
  SCOPED_TRACE(std::string(op.Name) + ", " + context);
  EXPECT_FALSE(result);
  EXPECT_EQ(TakeSnapshot(folder), files);  // nothing changed, nothing left behind
  ASSERT_FALSE(host.Messages.empty());
  const auto& message = host.Messages.back();
  EXPECT_EQ(message.Text.rfind(op.Message, 0), 0U) << message.Text;
  EXPECT_EQ(message.Title, "STMK");
  EXPECT_EQ(message.Icon, MessageIcon::Error);
  EXPECT_TRUE(p.SameContent(before));
  EXPECT_EQ(p.ProfilePath, before.ProfilePath);
  EXPECT_EQ(p.ProfileTitle, before.ProfileTitle);
  EXPECT_EQ(host.Log.find("[Finished]"), std::string::npos);
}

TEST(FileFaults, EveryFailingReadWriteOrRenameLeavesFilesAndProfile) {
  for (const Operation& op : Operations()) {
    // A clean run first tells how many calls of each kind the operation makes.
    FaultHost counting;
    {
      TempFolder folder;
      LayFiles(folder);
      Profile p = WorkProfile(folder.File("work.stmk"));
      ASSERT_TRUE(op.Run(p, counting, folder)) << op.Name;
    }
    const std::map<FileCall, int> calls = {{FileCall::Read, counting.Faulty.Reads},
                                           {FileCall::Write, counting.Faulty.Writes},
                                           {FileCall::Rename, counting.Faulty.Renames}};
    int faults = 0;
    for (const auto& [call, count] : calls) {
      for (int nth = 1; nth <= count; ++nth) {
        TempFolder folder;
        LayFiles(folder);
        Profile p = WorkProfile(folder.File("work.stmk"));
        const Profile before = p;
        const Snapshot files = TakeSnapshot(folder);
        FaultHost host;
        host.Faulty.Fault = InjectedFault{call, nth};
        const bool result = op.Run(p, host, folder);
        ExpectFailedCleanly(op, result, host, p, before, files, folder,
                            "call kind " + std::to_string(static_cast<int>(call)) + " number " +
                                std::to_string(nth));
        ++faults;
      }
    }
    EXPECT_GT(faults, 0) << op.Name << " makes no file call to fail";
  }
}

TEST(FileFaults, FailedSaveNamesTheCauseAndKeepsTheOldProfileReadable) {
  TempFolder folder;
  LayFiles(folder);
  Profile p = WorkProfile(folder.File("work.stmk"));
  FaultHost host;
  host.Faulty.Fault = InjectedFault{FileCall::Write, 1};
  EXPECT_FALSE(SaveProfile(p, host, true, true));
  EXPECT_FALSE(host.Ended);  // a save with end-after that fails keeps the program running
  ASSERT_EQ(host.Messages.size(), 1U);
  EXPECT_NE(host.Messages[0].Text.find("no space left"), std::string::npos);
  const ProfileReadResult old = ReadProfileBytes(ReadBytes(folder.File("work.stmk")));
  ASSERT_EQ(old.Status, ProfileReadStatus::Ok);
  ASSERT_EQ(old.Content.GroupCount(), 1);
  EXPECT_EQ(old.Content.Groups[0].Name, "Old");
}

TEST(FileFaults, MapVanishingBetweenDialogAndOpen) {
  for (const Operation& op : Operations()) {
    const std::string name = op.Name;
    if (name != "implant" && name != "heightmap import") continue;
    TempFolder folder;
    LayFiles(folder);
    Profile p = WorkProfile(folder.File("work.stmk"));
    const Profile before = p;
    Snapshot files = TakeSnapshot(folder);
    files.erase("map.tnt");
    FaultHost host;
    host.Faulty.VanishBeforeRead = folder.File("map.tnt");
    const bool result = op.Run(p, host, folder);
    // The map is gone and stays gone: nothing is written in its place.
    ExpectFailedCleanly(op, result, host, p, before, files, folder, "map vanished");
  }
}

}  // namespace
}  // namespace stmk::test
