#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/ProcessId.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace stmk::test {

/// What a run of the built command-line tool printed and returned.
struct CliResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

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

#ifdef _WIN32
/// One argument quoted for the command line, as the C runtime splits it again.
inline std::wstring QuotedArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

inline HANDLE InheritableOutput(const std::string& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(PathFromText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

/// Runs `command` (the program, then its arguments; UTF-8) with stdout and
/// stderr written to the files `outPath` and `errPath`; returns the exit
/// status, or -1 when the program could not start.
inline int RunProgram(const std::vector<std::string>& command, const std::string& outPath,
                      const std::string& errPath) {
#ifdef _WIN32
  std::wstring line;
  for (const std::string& argument : command) {
    if (!line.empty()) line += L' ';
    line += QuotedArgument(PathFromText(argument).wstring());
  }
  const HANDLE out = InheritableOutput(outPath);
  const HANDLE err = InheritableOutput(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring program = PathFromText(command.front()).wstring();
  const bool started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
  ::CloseHandle(out);
  ::CloseHandle(err);
  if (!started) return -1;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(status);
#else
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> argvText = command;
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // A bare name such as "wine" is looked up in PATH.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  [[nodiscard]] std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(TextFromPath(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /// Runs strewmark-cli with these arguments; stdout and stderr captured apart.
  CliResult Run(std::initializer_list<std::string> args) const {
    return Run(std::vector<std::string>(args));
  }
  CliResult Run(const std::vector<std::string>& args) const {
    std::vector<std::string> command{CliProgram()};
    command.insert(command.end(), args.begin(), args.end());
    return RunCommand(command);
  }

  /// Runs any program, `command[0]`, the same way.
  CliResult RunCommand(const std::vector<std::string>& command) const {
    const std::string outPath = Path(".stdout");
    const std::string errPath = Path(".stderr");
    CliResult result;
    result.Status = RunProgram(command, outPath, errPath);
    EXPECT_NE(result.Status, -1) << "cannot start " << command.front();
    if (result.Status == -1) return result;
    result.Out = ReadText(PathFromText(outPath));
    result.Err = ReadText(PathFromText(errPath));
    std::filesystem::remove(PathFromText(outPath));
    std::filesystem::remove(PathFromText(errPath));
    return result;
  }

  [[nodiscard]] const std::filesystem::path& Folder() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

}  // namespace stmk::test
