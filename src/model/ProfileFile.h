#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Profile.h"

namespace stmk {

class FileSystem;

/// How reading a profile file ended.
enum class ProfileReadStatus {
  Ok,
  LaterVersion,        ///< version above 6
  UnsupportedVersion,  ///< version below 4
  Damaged,             ///< anything that does not read as a whole profile
  Unreadable,          ///< the file itself could not be read
};

/// The profile read, or why not.
struct ProfileReadResult {
  ProfileReadStatus Status = ProfileReadStatus::Damaged;
  std::int32_t Version = 0;  ///< as stored (valid when at least 4 bytes were there)
  Profile Content;           ///< converted to the current model when Status is Ok
  /// Why the file could not be read or does not read as a profile (every
  /// status but Ok), for a message's details: "the file ends at byte 4,210
  /// inside group 3", "the file is of version 7; versions 4 to 6 can be read".
  std::string Error;
};

/// The version-6 bytes of a profile. A name longer than a 16-bit length can
/// describe is cut; SaveProfileToFile refuses such a profile instead.
std::vector<std::uint8_t> WriteProfileBytes(const Profile& profile);
/// Reads versions 4, 5 and 6; older versions are converted.
ProfileReadResult ReadProfileBytes(const std::vector<std::uint8_t>& bytes);

/// Writes the profile as version 6 to `path` safely (temporary file, then
/// rename). False with `error` set when it fails; `path` is then unchanged.
/// A profile that the file cannot hold as it is (see ProfileFileShape.h) is
/// refused before anything is written.
bool SaveProfileToFile(const Profile& profile, FileSystem& files, const std::string& path,
                       std::string& error);

/// Reads the profile file at `path`. Path and title of the profile read are
/// left empty; nothing else changes whatever the file holds.
ProfileReadResult ReadProfileFile(FileSystem& files, const std::string& path);

}  // namespace stmk
