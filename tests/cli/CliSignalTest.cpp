// Ctrl+C and SIGTERM during `place`: the run stops as the Stop button stops
// it, the log ends with its aborted entry and nothing is written.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "CliProcess.h"
#include "TestProfiles.h"
#include "model/ProfileFile.h"

namespace stmk::test {
namespace {

/// Forty groups on 1024 x 1024 tiles, each kept near and away from the
/// features of every group before it: a run of several seconds.
Profile LongProfile() {
  Profile p;
  for (int g = 0; g < 40; ++g) {
    AddGroup(p, "G" + std::to_string(g), -1);
    AddFeature(p, g, "f");
    p.Groups[static_cast<std::size_t>(g)].DensityType = DensityType::Amount;
    p.Groups[static_cast<std::size_t>(g)].DensityAmount = 300;
  }
  for (std::size_t g = 0; g < p.Groups.size(); ++g) {
    for (std::size_t h = 0; h < g; ++h) {
      p.Groups[g].RestGroup[h] = {1, 48, 32, FadeGradient::Linear, 1, 4096, 1024, FadeGradient::Wave};
    }
  }
  p.Area.Height = 1024;
  p.Area.Width = 1024;
  return p;
}

class CliSignalTest : public CliTest {
 protected:
  /// Starts `place`, waits until its log shows the groups being cycled,
  /// sends the signals and returns the exit status and the log.
  CliResult StopWith(const std::vector<int>& signals) {
    const std::string errPath = Path("log.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> args{STMK_CLI_PATH, "place", Path("p.stmk"), "--seed", "7",
                                  "-o",          Path("out.stmk")};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    CliResult result;
    EXPECT_EQ(posix_spawn(&pid, STMK_CLI_PATH, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(errPath).find("=> Cycling groups") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int s : signals) {
      kill(pid, s);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Err = ReadText(errPath);
    std::filesystem::remove(errPath);
    return result;
  }
};

TEST_F(CliSignalTest, ASignalStopsThePlacementAndNothingIsWritten) {
  WriteBytes(Path("p.stmk"), WriteProfileBytes(LongProfile()));
  const auto before = ReadBytes(Path("p.stmk"));
  struct Case {
    std::vector<int> Signals;
    int Status;
  };
  for (const Case& c : {Case{{SIGINT}, 130}, Case{{SIGTERM}, 143}}) {
    SCOPED_TRACE(c.Status);
    const CliResult r = StopWith(c.Signals);
    EXPECT_EQ(r.Status, c.Status) << r.Err;
    EXPECT_NE(r.Err.find("\r\n[Aborted:"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("[Finished: "), std::string::npos);
    EXPECT_NE(r.Err.find("strewmark-cli: the placement was stopped; nothing was written\n"),
              std::string::npos)
        << r.Err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"p.stmk"});
    EXPECT_EQ(ReadBytes(Path("p.stmk")), before);
  }
  // A second Ctrl+C does not wait for the run's next poll; nothing is written either way.
  const CliResult twice = StopWith({SIGINT, SIGINT});
  EXPECT_EQ(twice.Status, 130);
  EXPECT_EQ(Listing(), std::vector<std::string>{"p.stmk"});
}

}  // namespace
}  // namespace stmk::test
