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
  LaterVersion,        ///< version above 7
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
  /// inside group 3", "the file is of version 8; versions 4 to 7 can be read".
  std::string Error;
};

/// The version a profile is written as: 7 when some group uses its
/// restriction towards the map's features, 6 otherwise.
std::int32_t ProfileVersionFor(const Profile& profile);
/// The bytes of a profile in the version ProfileVersionFor gives: version 6
/// leaves out the map's features and the groups' restrictions towards them
/// (all off), version 7 appends them. A name longer than a 16-bit length can
/// describe is cut; SaveProfileToFile refuses such a profile instead.
std::vector<std::uint8_t> WriteProfileBytes(const Profile& profile);
/// Reads versions 4 to 7; older versions are converted.
ProfileReadResult ReadProfileBytes(const std::vector<std::uint8_t>& bytes);

/// Writes the profile as WriteProfileBytes does to `path` safely (temporary file, then
/// rename). False with `error` set when it fails; `path` is then unchanged.
/// A profile that the file cannot hold as it is (see ProfileFileShape.h) is
/// refused before anything is written.
bool SaveProfileToFile(const Profile& profile, FileSystem& files, const std::string& path,
                       std::string& error);

/// Reads the profile file at `path`. Path and title of the profile read are
/// left empty; nothing else changes whatever the file holds.
ProfileReadResult ReadProfileFile(FileSystem& files, const std::string& path);

}  // namespace stmk
