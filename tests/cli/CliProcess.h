#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace stmk::test {

/// What a run of the built command-line tool printed and returned.
using CliResult = ProgramResult;

/// A fresh folder per test, removed afterwards; runs the tool inside it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("stmk-cli-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  [[nodiscard]] std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  /// Names of the files in the test folder, sorted (to see leftovers).
  [[nodiscard]] std::vector<std::string> Listing() const { return FolderEntries(dir_); }

  /// Runs strewmark-cli with these arguments; stdout and stderr captured apart.
  CliResult Run(std::initializer_list<std::string> args) const {
    return Run(std::vector<std::string>(args));
  }
  CliResult Run(const std::vector<std::string>& args) const {
    CliResult result = RunProgram(STMK_CLI_PATH, args, dir_);
    EXPECT_TRUE(result.Started) << "cannot start " << STMK_CLI_PATH;
    return result;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace stmk::test
