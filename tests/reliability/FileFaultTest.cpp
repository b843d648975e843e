// Saving a profile, implanting, exporting OTA text and importing a heightmap
// under failing file calls: every existing file stays byte for byte, no
// temporary file is left, the operation reports its failure and the profile
// in memory is untouched. (The window's messages for these failures are
// checked by the window tests.)

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "model/ProfileFile.h"
#include "model/ProfileOperations.h"
#include "reliability/FaultyFiles.h"
#include "support/ScriptedImplantAnswers.h"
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

// One file operation of the program; false with `error` set on failure
// (the implant says only that it failed).
struct Operation {
  const char* Name;
  std::function<bool(Profile&, FaultHost&, const TempFolder&, std::string&)> Run;
  bool SaysWhy;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"save in place",
       [](Profile& p, FaultHost& host, const TempFolder&, std::string& error) {
         return SaveProfileToFile(p, host.Files(), p.ProfilePath, error);
       },
       true},
      {"save as over an existing file",
       [](Profile& p, FaultHost& host, const TempFolder& folder, std::string& error) {
         return SaveProfileToFile(p, host.Files(), folder.File("other.stmk"), error);
       },
       true},
      {"implant",
       [](Profile& p, FaultHost& host, const TempFolder& folder, std::string&) {
         ScriptedImplantAnswers answers{true, true, true};
         return ImplantIntoTntFile(p, host, answers, folder.File("map.tnt"),
                                   folder.File("map.tnt")) == ImplantOutcome::Written;
       },
       false},
      {"OTA export over an existing file",
       [](Profile& p, FaultHost& host, const TempFolder& folder, std::string& error) {
         return WriteOtaTextFile(p, host.Files(), folder.File("features.txt"), error);
       },
       true},
      {"heightmap import",
       [](Profile& p, FaultHost& host, const TempFolder& folder, std::string& error) {
         return LoadHeightmapFromFile(p, host.Files(), folder.File("map.tnt"), error);
       },
       true},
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

void ExpectFailedCleanly(const Operation& op, bool result, const std::string& error,
                         FaultHost& host, const Profile& p, const Profile& before,
                         const Snapshot& files, const TempFolder& folder,
                         const std::string& context) {
  SCOPED_TRACE(std::string(op.Name) + ", " + context);
  EXPECT_FALSE(result);
  EXPECT_EQ(TakeSnapshot(folder), files);  // nothing changed, nothing left behind
  if (op.SaysWhy) {
    EXPECT_FALSE(error.empty());
  }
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
      std::string error;
      ASSERT_TRUE(op.Run(p, counting, folder, error)) << op.Name << ": " << error;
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
        std::string error;
        const bool result = op.Run(p, host, folder, error);
        ExpectFailedCleanly(op, result, error, host, p, before, files, folder,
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
  std::string error;
  EXPECT_FALSE(SaveProfileToFile(p, host.Files(), p.ProfilePath, error));
  EXPECT_NE(error.find("no space left"), std::string::npos) << error;
  const ProfileReadResult old = ReadProfileBytes(ReadBytes(folder.File("work.stmk")));
  ASSERT_EQ(old.Status, ProfileReadStatus::Ok);
  ASSERT_EQ(old.Content.GroupCount(), 1);
  EXPECT_EQ(old.Content.Groups[0].Name, "Old");
}

TEST(FileFaults, MapVanishingBetweenDialogAndOpen) {
  // The operations that read the map, looked up by name: a renamed one
  // fails here rather than dropping out of the test.
  for (const std::string name : {"implant", "heightmap import"}) {
    const auto found = std::find_if(Operations().begin(), Operations().end(),
                                    [&name](const Operation& op) { return op.Name == name; });
    ASSERT_TRUE(found != Operations().end()) << "no operation named " << name;
    const Operation& op = *found;
    TempFolder folder;
    LayFiles(folder);
    Profile p = WorkProfile(folder.File("work.stmk"));
    const Profile before = p;
    Snapshot files = TakeSnapshot(folder);
    files.erase("map.tnt");
    FaultHost host;
    host.Faulty.VanishBeforeRead = folder.File("map.tnt");
    std::string error;
    const bool result = op.Run(p, host, folder, error);
    // The map is gone and stays gone: nothing is written in its place.
    ExpectFailedCleanly(op, result, error, host, p, before, files, folder, "map vanished");
  }
}

}  // namespace
}  // namespace stmk::test
