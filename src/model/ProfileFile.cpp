#include "model/ProfileFile.h"

#include <exception>
#include <string>
#include <utility>

#include "model/FileSystem.h"
#include "model/ProfileFileShape.h"

namespace stmk {

bool SaveProfileToFile(const Profile& profile, FileSystem& files, const std::string& path,
                       std::string& error) {
  // Refuse what the file cannot hold rather than write a file that would not open again.
  if (std::string problem = ProfileFileProblem(profile); !problem.empty()) {
    error = std::move(problem);
    return false;
  }
  return WriteFileSafely(files, path, WriteProfileBytes(profile), error);
}

ProfileReadResult ReadProfileFile(FileSystem& files, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  ProfileReadResult unreadable;
  unreadable.Status = ProfileReadStatus::Unreadable;
  bool read = false;
  try {
    read = files.ReadAll(path, bytes, unreadable.Error);
  } catch (const std::exception&) {
    read = false;  // e.g. a file too large to hold in memory
  }
  if (!read) {
    // What the disk shows ("no file ...", "... is a folder") says most.
    std::string problem = DescribeFileProblem(path, false);
    if (!problem.empty()) {
      unreadable.Error = std::move(problem);
    }
    return unreadable;
  }
  return ReadProfileBytes(bytes);
}

}  // namespace stmk
