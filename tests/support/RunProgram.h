#pragma once

// Runs a built program as its own process, the way a script would, on Linux
// and on Windows.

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

#include <filesystem>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/TestFiles.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace stmk::test {

/// What a program printed and returned.
struct ProgramResult {
  bool Started = false;
  int Status = -1;  ///< exit status, or 128 + the signal that ended it
  std::string Out;
  std::string Err;
};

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

inline HANDLE InheritableOutput(const std::filesystem::path& path) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

/// Runs `command` (the program, then its arguments; UTF-8) inside the folder
/// `dir` (its working folder), stdout and stderr captured apart through two
/// files in `dir` that are removed afterwards. On Linux a bare program name
/// such as "wine" is looked up in PATH.
inline ProgramResult RunCommand(const std::vector<std::string>& command,
                                const std::filesystem::path& dir) {
  const std::filesystem::path outPath = dir / ".stdout";
  const std::filesystem::path errPath = dir / ".stderr";
  ProgramResult result;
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
  const std::wstring folder = dir.wstring();
  const bool started = ::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder.c_str(), &startup, &process);
  ::CloseHandle(out);
  ::CloseHandle(err);
  if (!started) return result;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  result.Status = static_cast<int>(status);
#else
  const std::string dirText = dir.string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dirText.c_str());
  std::vector<std::string> argvText = command;
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return result;
  int status = 0;
  waitpid(pid, &status, 0);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  result.Started = true;
  result.Out = ReadText(outPath);
  result.Err = ReadText(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return result;
}

/// Runs `program` (an absolute path) with `args` inside the folder `dir`.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& dir) {
  std::vector<std::string> command{program};
  command.insert(command.end(), args.begin(), args.end());
  return RunCommand(command, dir);
}

}  // namespace stmk::test
