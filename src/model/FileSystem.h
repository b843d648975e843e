#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace stmk {

/// A file open for reading at any offset, so that a reader can take the
/// parts it needs in pieces without holding the whole file.
class FileReader {
 public:
  FileReader() = default;
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  FileReader(FileReader&&) = delete;
  FileReader& operator=(FileReader&&) = delete;
  virtual ~FileReader() = default;

  /// The file's size in bytes.
  [[nodiscard]] virtual std::uint64_t Size() const = 0;
  /// Fills `out` with the bytes from `offset`; false with `error` set when
  /// they cannot all be read.
  virtual bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::string& error) = 0;
};

/// Bytes in memory as a file.
class MemoryReader final : public FileReader {
 public:
  explicit MemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] std::uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::string& error) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

/// The file operations of the core. The real one works on disk; tests derive
/// from it to make the Nth call fail. Paths are UTF-8 text on every system.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual bool Exists(const std::string& path);
  /// Reads a whole file; on failure returns false and says why in `error`.
  virtual bool ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
                       std::string& error);
  /// Opens a file for reading in parts; null with `error` set (as ReadAll
  /// says it) on failure.
  virtual std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error);
  /// Writes a new file (replacing one of the same name), flushed to disk.
  virtual bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                        std::string& error);
  /// Moves `from` over `to` in one step, replacing `to` if it exists.
  virtual bool Rename(const std::string& from, const std::string& to, std::string& error);
  virtual bool Remove(const std::string& path);

  /// The real file system.
  static FileSystem& Disk();
};

/// Empties `bytes` and makes room for `count` of them without touching that
/// memory, asking the system to back a large block with huge pages (Linux),
/// so that filling it costs one page fault per 2 MiB rather than per 4 KiB;
/// the caller then appends. Only advice: where it is not taken nothing changes.
void ReserveLargeBytes(std::vector<std::uint8_t>& bytes, std::size_t count);

/// Writes `data` to a temporary file beside `path`, then renames it over
/// `path`. On failure `path` is left as it was, the temporary file removed,
/// and `error` says why.
bool WriteFileSafely(FileSystem& files, const std::string& path,
                     const std::vector<std::uint8_t>& data, std::string& error);

/// What keeps `path` from being read (`forWriting` false) or written, found
/// by looking at the disk after an operation failed: "no folder /a/b", "no
/// file /a/b/c.tnt", "/a/b is a folder", "access denied to /a/b/c.tnt".
/// Empty when none of these holds; the operation's own error then says more.
std::string DescribeFileProblem(const std::string& path, bool forWriting);

// The rest of the system services the core and the command-line tool use.
// They are the only places that differ between Windows and POSIX systems.

/// A UTF-8 path as the system's path (wide characters on Windows).
std::filesystem::path PathFromText(const std::string& path);
/// A system path as UTF-8 text.
std::string TextFromPath(const std::filesystem::path& path);
/// The last part of a path ("b.stmk" of "C:\a\b.stmk" or "/a/b.stmk"), UTF-8.
std::string FileNameOf(const std::string& path);

/// The program's arguments as UTF-8 text, `argv[0]` first. Windows passes
/// `argv` in the local code page, so there they are read from the wide
/// command line instead.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// The folder that holds the running program, UTF-8; empty when the system
/// does not say.
std::string ProgramFolder();

/// Makes stdout and stderr pass bytes unchanged. Windows would otherwise turn
/// every LF into CR LF, and CR LF into CR CR LF.
void UseBinaryStandardStreams();

/// `time` broken down in the local time zone.
std::tm LocalTime(std::time_t time);

}  // namespace stmk
