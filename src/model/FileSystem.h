#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stmk {

/// The file operations of the core. The real one works on disk; tests derive
/// from it to make the Nth call fail.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool Exists(const std::string& path);
  /// Reads a whole file; on failure returns false and says why in `error`.
  virtual bool ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
                       std::string& error);
  /// Writes a new file (replacing one of the same name), flushed to disk.
  virtual bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                        std::string& error);
  virtual bool Rename(const std::string& from, const std::string& to, std::string& error);
  virtual bool Remove(const std::string& path);

  /// The real file system.
  static FileSystem& Disk();
};

/// Writes `data` to a temporary file beside `path`, then renames it over
/// `path`. On failure `path` is left as it was, the temporary file removed,
/// and `error` says why.
bool WriteFileSafely(FileSystem& files, const std::string& path,
                     const std::vector<std::uint8_t>& data, std::string& error);

}  // namespace stmk
