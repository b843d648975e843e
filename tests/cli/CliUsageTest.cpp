#include <gtest/gtest.h>

#include <algorithm>

#include "CliProcess.h"

namespace stmk::test {
namespace {

class CliUsageTest : public CliTest {};

TEST_F(CliUsageTest, WrongUsageGivesStatus2AndAOneLineHint) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", "a.stmk"},
      {"info"},
      {"info", "a.stmk", "b.stmk"},
      {"info", "a.stmk", "--colour"},
      {"place", "a.stmk", "--engine", "slow"},
      {"place", "a.stmk", "--seed"},
      {"place", "a.stmk", "--seed", "-1"},
      {"place", "a.stmk", "--seed", "0x10"},
      {"place", "a.stmk", "--seed", "12abc"},
      {"place", "a.stmk", "--seed", "18446744073709551616"},
      {"place", "a.stmk", "-o"},
      {"place", "a.stmk", "--threads"},
      {"place", "a.stmk", "--threads", "0"},
      {"place", "a.stmk", "--threads", "-2"},
      {"place", "a.stmk", "--threads", "two"},
      {"place", "a.stmk", "--threads", "4x"},
      {"place", "a.stmk", "--threads", "99999999999"},
      {"implant", "a.stmk"},
      {"export-ota", "a.stmk"},
  };
  for (const auto& args : cases) {
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CliResult r = Run(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_EQ(r.Err.rfind("strewmark-cli: ", 0), 0U) << r.Err;
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{});  // nothing was created
}

TEST_F(CliUsageTest, LargestSeedIsAccepted) {
  // The usage check passes; the missing profile is an operation failure.
  const CliResult r = Run({"place", Path("a.stmk"), "--seed", "18446744073709551615"});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(Run({"place", Path("a.stmk"), "--threads", "1"}).Status, 1);
}

TEST_F(CliUsageTest, HelpPrintsTheInterfaceAndVersionTheNumber) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"place", "--help"}, {"implant", "-h"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    for (const char* line :
         {"strewmark-cli info PROFILE [--cells]",
          "strewmark-cli place PROFILE [--heightmap MAP.tnt] [--seed N] [--engine fast|reference]",
          "[--ignore-heightmap-overlap] [-o OUT.stmk]",
          "strewmark-cli implant PROFILE MAP.tnt [--merge-tiles] [--overwrite] [--remove-unused]",
          "[-o OUT.tnt]", "strewmark-cli export-ota PROFILE OUT.txt"}) {
      EXPECT_NE(r.Out.find(line), std::string::npos) << line;
    }
  }
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "strewmark-cli 6\n");
  EXPECT_EQ(version.Err, "");
}

}  // namespace
}  // namespace stmk::test
