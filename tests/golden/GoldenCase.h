#pragma once

// The golden-file cases in tests/data/<case>/: the inputs (input.stmk,
// input.tnt), a `command` file naming the operation, and the expected output
// bytes (expected.stmk, expected.tnt, expected.txt) with the expected log
// (expected.log). The operation runs in a folder that holds copies of the
// inputs and writes its outputs there under the names of the expected files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stmk::test {

/// The words of a case's `command` file (one line, words split at blanks).
std::vector<std::string> ReadCommand(const std::filesystem::path& caseFolder);

/// How the operation of a case went.
struct CaseRun {
  bool Ran = false;   ///< false: the operation could not be carried out at all
  int Status = -1;    ///< exit status of strewmark-cli, 0 for a core operation done
  std::string Out;    ///< what strewmark-cli printed on stdout
  std::string Log;    ///< what it printed on stderr, clock fields masked
  std::string Error;  ///< why the operation did not run or failed
};

/// Runs `command` inside `work`. The first word names the operation:
///   strewmark-cli ARGS...  the built tool (`cliPath`), with ARGS relative to `work`;
///   save-profile IN OUT    the profile reader on IN, then the writer to OUT,
///                          as File > Open and File > Save do.
CaseRun RunCase(const std::vector<std::string>& command, const std::filesystem::path& work,
                const std::string& cliPath);

/// The log with the clock's fields masked: "[Started: hh:mm:ss]" and
/// "[Finished: hh:mm:ss, Took N seconds]" stand for any time and duration.
std::string MaskClock(const std::string& log);

/// The first offset at which `actual` differs from `expected` (the length of
/// the shorter when one is a prefix of the other), or npos when equal.
std::size_t FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual);

/// Every case folder under `data`, sorted by name.
std::vector<std::filesystem::path> CaseFolders(const std::filesystem::path& data);

/// Whether a file of a case folder is an expected output (expected.*).
bool IsExpectedFile(const std::filesystem::path& file);

/// Empty when an expected file reads back with the program's own readers and
/// its writer gives the same bytes again (a profile of the version its content
/// needs, a TNT map), or
/// when every line of OTA text ends in CR LF; otherwise what is wrong.
std::string CheckReadsBack(const std::filesystem::path& file);

}  // namespace stmk::test
