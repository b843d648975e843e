/*
 * Carries out golden cases and supplies the helpers that compare their results. A case either runs
 * the built CLI or round-trips a profile through the reader and writer. For CLI runs, RunCase
 * masks the clock fields of the log and replaces the scratch folder's path with "<folder>/", so
 * the log can be compared byte for byte across machines and runs. CheckReadsBack checks that the
 * expected files themselves read back and write back unchanged.
 */
#include "golden/GoldenCase.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "mapfiles/TntMap.h"
#include "model/ProfileFile.h"
#include "support/RunProgram.h"
#include "support/TestFiles.h"

namespace stmk::test {

// The command is split on any whitespace, so line breaks also separate words; an empty file gives
// no words.
std::vector<std::string> ReadCommand(const std::filesystem::path& caseFolder) {
  std::istringstream line(ReadText(caseFolder / "command"));
  std::vector<std::string> words;
  std::string word;
  while (line >> word) words.push_back(word);
  return words;
}

namespace {

CaseRun OpenAndSaveProfile(const std::vector<std::string>& args,
                           const std::filesystem::path& work) {
  CaseRun run;
  // Ran stays false, so the caller reports a malformed command rather than a failed operation.
  if (args.size() != 2) {
    run.Error = "save-profile takes IN and OUT";
    return run;
  }
  // Ran is set before reading, so an unreadable input counts as a run that failed with status 1.
  run.Ran = true;
  const ProfileReadResult read = ReadProfileBytes(ReadBytes(work / args[0]));
  if (read.Status != ProfileReadStatus::Ok) {
    run.Status = 1;
    run.Error = args[0] + " does not read as a profile";
    return run;
  }
  WriteBytes(work / args[1], WriteProfileBytes(read.Content));
  run.Status = 0;
  return run;
}

}  // namespace

CaseRun RunCase(const std::vector<std::string>& command, const std::filesystem::path& work,
                const std::string& cliPath) {
  CaseRun run;
  if (command.empty()) {
    run.Error = "the command is empty";
    return run;
  }
  // The arguments exclude the operation word itself.
  const std::vector<std::string> args(command.begin() + 1, command.end());
  if (command[0] == "save-profile") return OpenAndSaveProfile(args, work);
  if (command[0] != "strewmark-cli") {
    run.Error = "unknown operation " + command[0];
    return run;
  }
  const ProgramResult result = RunProgram(cliPath, args, work);
  if (!result.Started) {
    run.Error = "cannot start " + cliPath;
    return run;
  }
  run.Ran = true;
  run.Status = result.Status;
  run.Out = result.Out;
  // The log names files by their full path, which is the scratch folder's.
  std::string log = MaskClock(result.Err);
  // The trailing slash limits matches to paths inside the folder. For example, "/tmp/w/out.stmk"
  // becomes "<folder>/out.stmk".
  const std::string folder = TextFromPath(work) + "/";
  for (std::size_t at = log.find(folder); at != std::string::npos; at = log.find(folder, at)) {
    log.replace(at, folder.size(), "<folder>/");
  }
  run.Log = log;
  return run;
}

std::string MaskClock(const std::string& log) {
  // The patterns are static, so they are compiled only once. Times must have two digits per field,
  // while the duration may have any number of digits.
  static const std::regex started(R"(\[Started: \d\d:\d\d:\d\d\])");
  static const std::regex finished(R"(\[Finished: \d\d:\d\d:\d\d, Took \d+ seconds\])");
  const std::string once = std::regex_replace(log, started, "[Started: hh:mm:ss]");
  return std::regex_replace(once, finished, "[Finished: hh:mm:ss, Took N seconds]");
}

std::size_t FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual) {
  // The four-iterator form stops at the end of the shorter range. With 5 expected bytes and the
  // first 3 written correctly, e ends at index 3.
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  // npos is returned only when both ranges end together, meaning equal length and equal bytes.
  if (e == expected.end() && a == actual.end()) return std::string::npos;
  return static_cast<std::size_t>(e - expected.begin());
}

std::vector<std::filesystem::path> CaseFolders(const std::filesystem::path& data) {
  std::vector<std::filesystem::path> folders;
  // Only direct subfolders count; loose files in `data` are skipped and nothing deeper is visited.
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  // Sorting fixes the order, since directory_iteration order is unspecified.
  std::sort(folders.begin(), folders.end());
  return folders;
}

bool IsExpectedFile(const std::filesystem::path& file) {
  // This is a prefix test on the file name, so expected.log counts as an expected file too.
  return file.filename().string().rfind("expected.", 0) == 0;
}

std::string CheckReadsBack(const std::filesystem::path& file) {
  const std::vector<std::uint8_t> bytes = ReadBytes(file);
  const std::string name = file.filename().string();
  const std::string extension = file.extension().string();
  if (extension == ".stmk") {
    const ProfileReadResult read = ReadProfileBytes(bytes);
    // The version read must equal the version its content calls for, not just any version the
    // reader accepts.
    if (read.Status != ProfileReadStatus::Ok || read.Version != ProfileVersionFor(read.Content)) {
      return name + " does not read as a profile of the version its content is written in";
    }
    // Writing what was read must reproduce the file exactly, byte for byte.
    if (WriteProfileBytes(read.Content) != bytes) return name + " does not write back the same";
  } else if (extension == ".tnt") {
    TntMap map;
    std::string error;
    if (!ReadTntMap(bytes, map, error)) return name + " does not read as a map: " + error;
    if (WriteTntMap(map) != bytes) return name + " does not write back the same";
  } else if (extension == ".txt") {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      // Any LF not preceded by a CR fails, including an LF at offset 0.
      if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
        return name + ": the line ending at offset " + std::to_string(i) + " lacks its CR";
      }
    }
    // Empty text passes this check, and any other extension, such as .log, is not checked at all.
    if (!bytes.empty() && bytes.back() != '\n') return name + " does not end with a line end";
  }
  return {};
}

}  // namespace stmk::test
