#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/ProcessId.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace stmk::test {

/// What a run of the built command-line tool printed and returned.
using CliResult = ProgramResult;

/// The command-line tool under test. On Windows its place is given relative
/// to the test program's folder, which holds on any drive.
inline std::string CliProgram() {
#ifdef _WIN32
  std::wstring self(MAX_PATH, L'\0');
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  const std::filesystem::path program =
      std::filesystem::path(self).parent_path() / PathFromText(STMK_CLI_PATH);
  return TextFromPath(program.lexically_normal());
#else
  return STMK_CLI_PATH;
#endif
}

/// A fresh folder per test, removed afterwards; runs the tool inside it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("stmk-cli-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
            ProcessIdText());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  /// A file of the test folder as UTF-8 text, the form the tool takes it in.
  [[nodiscard]] std::string Path(const std::string& name) const {
    return TextFromPath(dir_ / PathFromText(name));
  }

  /// Names of the files in the test folder, sorted (to see leftovers).
  [[nodiscard]] std::vector<std::string> Listing() const { return FolderEntries(dir_); }

  /// Runs strewmark-cli with these arguments; stdout and stderr captured apart.
  CliResult Run(std::initializer_list<std::string> args) const {
    return Run(std::vector<std::string>(args));
  }
  CliResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> command{CliProgram()};
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(command);
  }

  /// The same; the tool always starts inside the test folder, so relative
  /// paths name its files.
  CliResult RunInFolder(const std::vector<std::string>& args) const { return Run(args); }

  /// Runs any program, `command[0]`, the same way.
  CliResult RunCommand(const std::vector<std::string>& command) const {
    CliResult result = test::RunCommand(command, dir_);
    EXPECT_TRUE(result.Started) << "cannot start " << command.front();
    return result;
  }

  [[nodiscard]] const std::filesystem::path& Folder() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace stmk::test
