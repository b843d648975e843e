/*
 * Runs the built tool with malformed command lines and with help and version flags, and checks the
 * contract of each. Every usage error must exit with status 2, print nothing on stdout and write
 * exactly one line on stderr that starts with "strewmark-cli: ". Help and version must exit with 0
 * and write only to stdout. The fixture's Run, Path and Listing give each run its arguments and
 * folder and show what files the runs left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CliProcess.h"

namespace stmk::test {
namespace {

class CliUsageTest : public CliTest {};

TEST_F(CliUsageTest, WrongUsageGivesStatus2AndAOneLineHint) {
  // The cases cover a missing command, an unknown command, a missing or extra operand, an unknown
  // option and an unknown engine. They also cover an option with no value, a seed that is
  // negative, hexadecimal, trailing letters or one past 2^64 − 1, and thread counts of zero,
  // negative, non-numeric, trailing letters or past the int range. The last two cases give implant
  // and export-ota without their second operand.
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
    // The joined words only label the trace; the trailing blank does no harm.
    std::string joined;
    for (const auto& a : args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CliResult r = Run(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Out, "");
    // Counting '\n' pins the hint to exactly one line break.
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    // rfind at position 0 is a prefix test: it matches only when the text starts with the name.
    EXPECT_EQ(r.Err.rfind("strewmark-cli: ", 0), 0U) << r.Err;
  }
  // None of the rejected runs may leave a file, not even a partial output.
  EXPECT_EQ(Listing(), std::vector<std::string>{});  // nothing was created
  // The hint names what is wrong.
  const struct {
    std::vector<std::string> Args;
    std::string Err;
  } named[] = {
      {{"frobnicate", "a.stmk"},
       "strewmark-cli: unknown command 'frobnicate' (see strewmark-cli --help)\n"},
      {{"Place", "a.stmk"}, "strewmark-cli: unknown command 'Place' (see strewmark-cli --help)\n"},
      {{"a.stmk"}, "strewmark-cli: unknown command 'a.stmk' (see strewmark-cli --help)\n"},
  };
  for (const auto& c : named) {
    EXPECT_EQ(Run(c.Args).Err, c.Err);
  }
}

// 18446744073709551615 is 2^64 − 1, the largest 64-bit value. Status 1 rather than 2 shows that
// parsing accepted it, and likewise the smallest valid thread count.
TEST_F(CliUsageTest, LargestSeedIsAccepted) {
  // The usage check passes; the missing profile is an operation failure.
  const CliResult r = Run({"place", Path("a.stmk"), "--seed", "18446744073709551615"});
  EXPECT_EQ(r.Status, 1) << r.Err;
  EXPECT_EQ(Run({"place", Path("a.stmk"), "--threads", "1"}).Status, 1);
}

TEST_F(CliUsageTest, HelpPrintsTheOverviewAndCommandHelpThatCommandAlone) {
  // Entry i is the usage line of commands[i]; the loops below rely on the two lists being in the
  // same order.
  const char* const kUsage[] = {
      "strewmark-cli info PROFILE [--cells]",
      "strewmark-cli from-json JSON -o OUT.stmk",
      "strewmark-cli place PROFILE [--heightmap MAP.tnt] [--seed N] [--engine fast|reference]",
      "strewmark-cli implant PROFILE MAP.tnt [--merge-tiles] [--overwrite] [--remove-unused]",
      "strewmark-cli export-ota PROFILE OUT.txt",
      "strewmark-cli render PROFILE -o OUT.png",
      "strewmark-cli weights PROFILE --group G",
  };
  const std::vector<std::string> commands = {"info",       "from-json", "place",  "implant",
                                             "export-ota", "render",    "weights"};
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    for (const char* line : kUsage) EXPECT_NE(r.Out.find(line), std::string::npos) << line;
    EXPECT_NE(r.Out.find("Exit status:"), std::string::npos);
  }
  for (std::size_t i = 0; i < commands.size(); ++i) {
    for (const char* flag : {"--help", "-h"}) {
      SCOPED_TRACE(commands[i] + " " + flag);
      const CliResult r = Run({commands[i], flag});
      EXPECT_EQ(r.Status, 0);
      EXPECT_EQ(r.Err, "");
      // A command's help must begin with "Usage:" and its own usage line, indented two spaces.
      EXPECT_EQ(r.Out.rfind("Usage:\n  " + std::string(kUsage[i]), 0), 0U) << r.Out;
      for (std::size_t other = 0; other < commands.size(); ++other) {
        if (other != i) {
          // No other command's usage line may appear, so each help page stands alone.
          EXPECT_EQ(r.Out.find(kUsage[other]), std::string::npos) << r.Out;
        }
      }
      // The exit-status table belongs only to the general help.
      EXPECT_EQ(r.Out.find("Exit status:"), std::string::npos) << r.Out;
    }
  }
  // A command's help shows its options, the new ones included.
  EXPECT_NE(Run({"place", "--help"}).Out.find("--json"), std::string::npos);
  EXPECT_NE(Run({"implant", "--help"}).Out.find("--overwrite"), std::string::npos);
  // A command's help lists only its own options: implant's --overwrite must not show up under
  // info.
  EXPECT_EQ(Run({"info", "--help"}).Out.find("--overwrite"), std::string::npos);
  // Help wins over whatever else the command line holds.
  EXPECT_EQ(Run({"place", Path("a.stmk"), "--help"}).Status, 0);

  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, "strewmark-cli 6\n");
  EXPECT_EQ(version.Err, "");
}

}  // namespace
}  // namespace stmk::test
