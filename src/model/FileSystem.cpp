/*
 * Puts the platform's file, path, command-line and time calls behind one interface, with Windows
 * and POSIX branches chosen at compile time. ReadAll fills a vector piece by piece. OpenForReading
 * hands out a DiskReader that seeks for each request, and MemoryReader answers the same ReadAt
 * from a buffer. WriteFileSafely writes and flushes a temporary file beside the target, then
 * renames it over the target; on a failure it removes the temporary and leaves the old file in
 * place. Paths travel as UTF-8 std::string and become std::filesystem::path only through
 * PathFromText and TextFromPath.
 */
#include "model/FileSystem.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <utility>

#include "model/Host.h"

namespace stmk {

namespace {

#ifdef _WIN32

// The first call passes a null buffer to learn the UTF-8 size, and the second fills the string. A
// zero length returns at once without calling the system. A failed size call gives an empty
// string.
std::string Utf8FromWide(const wchar_t* text, int length) {
  if (length == 0) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(std::max(size, 0)), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
  }
  return result;
}

/// The system's text for the last failed call, without the line end.
std::string LastErrorText() {
  // The code is read first, before any later call can replace the thread's last error.
  const DWORD code = ::GetLastError();
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the pointer
  // passed in. That is why &buffer is cast, and why LocalFree releases it afterwards.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? Utf8FromWide(buffer, static_cast<int>(length)) : std::string();
  ::LocalFree(buffer);
  // System messages end in a period and a line end. For example, "Access is denied.\r\n" becomes
  // "Access is denied", so the text can sit inside a longer message.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text.empty() ? "error " + std::to_string(code) : text;
}

bool WriteHandle(HANDLE file, const std::vector<std::uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // WriteFile takes a DWORD count, so the data goes in pieces of at most 1 GiB. A 3 GiB vector
    // takes at least three calls.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    // A call that reports success but wrote nothing also counts as failure, so the loop cannot
    // spin forever.
    if (!::WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

#endif

}  // namespace

bool FileSystem::Exists(const std::string& path) {
  std::error_code ec;
  // The error_code overload turns a missing path or a refused lookup into false instead of an
  // exception.
  return std::filesystem::is_regular_file(PathFromText(path), ec);
}

// The vector is emptied and given capacity for count bytes. Where MADV_HUGEPAGE exists, huge pages
// are requested for the aligned middle of that block.
void ReserveLargeBytes(std::vector<std::uint8_t>& bytes, std::size_t count) {
  bytes.clear();
  bytes.reserve(count);
#if !defined(_WIN32) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHuge = std::uintptr_t{1} << 21;
  // Because lead is always below 2 MiB, requiring 4 MiB keeps count - lead positive.
  if (count >= 2 * kHuge) {
    // The whole 2 MiB pages inside the block, found by pointer steps.
    std::uint8_t* block = bytes.data();
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    // The outer % kHuge makes lead 0 for an already aligned block. For example, a 5 MiB block
    // starting 1 MiB past a 2 MiB boundary has a lead of 1 MiB and a whole of 4 MiB, which is two
    // pages.
    const std::size_t lead = (kHuge - begin % kHuge) % kHuge;
    const std::size_t whole = (count - lead) / kHuge * kHuge;
    if (whole > 0) {
      madvise(block + lead, whole, MADV_HUGEPAGE);
    }
  }
#endif
}

bool FileSystem::ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
                         std::string& error) {
  const std::filesystem::path file = PathFromText(path);
  std::error_code ec;
  // A path that does not exist passes this test, so the open below reports it with the system's
  // errno text.
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    // A folder or a device has no size to read by; only plain files are read.
    error = "not a file: " + path;
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot read " + path;
    return false;
  }
  in.seekg(0, std::ios::beg);
  // Appended a piece at a time, so that every page is touched once, by the data.
  const auto total = static_cast<std::size_t>(size);
  ReserveLargeBytes(data, total);
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  // The piece buffer is never larger than the file. An empty file gets an empty buffer, and the
  // loop never runs.
  std::vector<char> piece(std::min(total, kPiece));
  while (data.size() < total) {
    const std::size_t n = std::min(kPiece, total - data.size());
    // If the file is shorter than measured, the read fails and the partly filled vector comes back
    // with an error.
    if (!in.read(piece.data(), static_cast<std::streamsize>(n))) {
      error = "cannot read " + path;
      return false;
    }
    data.insert(data.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return true;
}

bool MemoryReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::string& error) {
  // Two comparisons stand in for offset + size, so nothing can overflow. For example, with 10
  // bytes, offset 8 and 3 wanted, 3 > 2 fails.
  if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
    error = "cannot read " + std::to_string(out.size()) + " bytes at byte " +
            std::to_string(offset) + " of " + std::to_string(bytes_.size());
    return false;
  }
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
  return true;
}

namespace {

/// A file on disk, read where asked.
class DiskReader final : public FileReader {
 public:
  explicit DiskReader(std::string path) : path_(std::move(path)) {
    // Reads go straight into the caller's buffer.
    in_.rdbuf()->pubsetbuf(nullptr, 0);
    in_.open(PathFromText(path_), std::ios::binary);
  }
  [[nodiscard]] bool IsOpen() const { return in_.is_open(); }
  /// Finds the file's size; false when it cannot be told.
  bool Measure() {
    in_.seekg(0, std::ios::end);
    const std::streamoff size = in_.tellg();
    if (size < 0) {
      return false;
    }
    size_ = static_cast<std::uint64_t>(size);
    return true;
  }
  [[nodiscard]] std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out, std::string& error) override {
    // Clearing first drops the eof or fail state from an earlier short read; without it the seek
    // and every later read would fail.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    // An empty request succeeds without reading.
    if (!out.empty() &&
        !in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()))) {
      error = "cannot read " + path_;
      return false;
    }
    return true;
  }

 private:
  std::string path_;
  std::uint64_t size_ = 0;
  std::ifstream in_;
};

}  // namespace

std::unique_ptr<FileReader> FileSystem::OpenForReading(const std::string& path,
                                                       std::string& error) {
  const std::filesystem::path file = PathFromText(path);
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !std::filesystem::is_regular_file(file, ec)) {
    // A folder or a device has no size to read by; only plain files are read.
    error = "not a file: " + path;
    return nullptr;
  }
  // The errno text is taken straight after the failed open, before other calls can change it.
  auto reader = std::make_unique<DiskReader>(path);
  if (!reader->IsOpen()) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!reader->Measure()) {
    error = "cannot read " + path;
    return nullptr;
  }
  return reader;
}

#ifdef _WIN32

bool FileSystem::WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                          std::string& error) {
  // Share mode 0 keeps other handles off the file while it is written, and CREATE_ALWAYS creates
  // it or empties an existing one.
  const HANDLE file = ::CreateFileW(PathFromText(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = "cannot create " + path + ": " + LastErrorText();
    return false;
  }
  // Each failure path records LastErrorText before CloseHandle runs, so the close cannot replace
  // the error code.
  if (!WriteHandle(file, data)) {
    error = "cannot write " + path + ": " + LastErrorText();
    ::CloseHandle(file);
    return false;
  }
  // Flushing before the rename means the new contents are on disk before they replace the target.
  if (!::FlushFileBuffers(file)) {
    error = "cannot flush " + path + ": " + LastErrorText();
    ::CloseHandle(file);
    return false;
  }
  if (!::CloseHandle(file)) {
    error = "cannot close " + path + ": " + LastErrorText();
    return false;
  }
  return true;
}

bool FileSystem::Rename(const std::string& from, const std::string& to, std::string& error) {
  // A read-only target is never replaced. Windows refuses that move itself;
  // Wine would make it, so the attribute is checked first on both.
  const DWORD attributes = ::GetFileAttributesW(PathFromText(to).c_str());
  // Setting the code makes LastErrorText give the system's access-denied text for this case.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    error = "cannot replace " + to + ": " + LastErrorText();
    return false;
  }
  // One step that replaces the target and returns only once the move is on disk.
  if (!::MoveFileExW(PathFromText(from).c_str(), PathFromText(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = "cannot replace " + to + ": " + LastErrorText();
    return false;
  }
  return true;
}

bool FileSystem::Remove(const std::string& path) {
  return ::DeleteFileW(PathFromText(path).c_str()) != 0;
}

#else

bool FileSystem::WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                          std::string& error) {
  // O_TRUNC empties an existing file, 0644 applies only to a new one, and O_CLOEXEC keeps the
  // descriptor out of child processes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < data.size()) {
    // A write may take fewer bytes than asked, so the loop resumes at done. A call interrupted by
    // a signal is retried.
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      error = "cannot write " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // The data is forced to disk before close, so the rename that follows never exposes a
  // half-written file after a crash.
  if (::fsync(fd) != 0) {
    error = "cannot flush " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = "cannot close " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool FileSystem::Rename(const std::string& from, const std::string& to, std::string& error) {
  // Within one file system, rename replaces an existing target in one step.
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot replace " + to + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool FileSystem::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

#endif

FileSystem& FileSystem::Disk() {
  // A function-local static is built on the first call and shared by every caller for the rest of
  // the process.
  static FileSystem disk;
  return disk;
}

FileSystem& Host::Files() { return FileSystem::Disk(); }

bool WriteFileSafely(FileSystem& files, const std::string& path,
                     const std::vector<std::uint8_t>& data, std::string& error) {
  const std::filesystem::path target = PathFromText(path);
#ifdef _WIN32
  const unsigned long process = ::GetCurrentProcessId();
#else
  const long process = static_cast<long>(::getpid());
#endif
  // For example, profile.dat in process 4242 gives .profile.dat.tmp4242 in the same folder, so the
  // rename stays within one file system and two processes do not share a temporary.
  const std::string name = "." + TextFromPath(target.filename()) + ".tmp" + std::to_string(process);
  const std::string temp = TextFromPath(target.parent_path() / PathFromText(name));
  if (!files.WriteAll(temp, data, error)) {
    // A partial temporary is removed. Its result is ignored because error already holds the first
    // failure.
    files.Remove(temp);
    return false;
  }
  if (!files.Rename(temp, path, error)) {
    files.Remove(temp);
    return false;
  }
  return true;
}

namespace {

/// False when the system says this process may not use `path` in that way.
bool Accessible(const std::filesystem::path& path, bool forWriting) {
#ifdef _WIN32
  // Only a definite refusal counts. Success, or a failure other than EACCES such as a missing
  // file, returns true. 2 and 4 are the write and read modes of _waccess.
  return ::_waccess(path.c_str(), forWriting ? 2 : 4) == 0 || errno != EACCES;
#else
  return ::access(path.c_str(), forWriting ? W_OK : R_OK) == 0 || errno != EACCES;
#endif
}

}  // namespace

// The checks run in order: the folder, then the file's existence, whether it is a folder, and its
// access, then whether the folder can be written. An empty string means no problem was found.
std::string DescribeFileProblem(const std::string& path, bool forWriting) {
  const std::filesystem::path file = PathFromText(path);
  std::error_code ec;
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) {
    // A bare file name is checked against the current folder.
    folder = ".";
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    return "no folder " + TextFromPath(file.parent_path());
  }
  const bool exists = std::filesystem::exists(file, ec);
  // A missing file is only a problem for reading, since writing creates it.
  if (!exists && !forWriting) {
    return "no file " + path;
  }
  if (exists && std::filesystem::is_directory(file, ec)) {
    return path + " is a folder";
  }
  if (exists && !Accessible(file, forWriting)) {
    return "access denied to " + path;
  }
  // A new file, or a replacement written beside the old one, needs the folder.
  if (forWriting && !Accessible(folder, true)) {
    return "access denied to the folder " + TextFromPath(file.parent_path());
  }
  return {};
}

std::filesystem::path PathFromText(const std::string& path) {
  // Copying the bytes into a u8string makes the path read them as UTF-8 rather than in the narrow
  // system encoding.
  return {std::u8string(path.begin(), path.end())};
}

std::string TextFromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

std::string FileNameOf(const std::string& path) {
  return TextFromPath(PathFromText(path).filename());
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
#ifdef _WIN32
  int count = 0;
  // On Windows the wide command line is split again and each argument turned into UTF-8. When that
  // fails, the narrow argv is used as it stands.
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide != nullptr) {
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
      arguments.push_back(Utf8FromWide(wide[i], static_cast<int>(std::wcslen(wide[i]))));
    }
    ::LocalFree(wide);
    return arguments;
  }
#endif
  return {argv, argv + argc};
}

std::string ProgramFolder() {
#ifdef _WIN32
  // 32768 wide characters covers the longest extended path. A result that fills the buffer may
  // have been cut, so it counts as failure and returns an empty string.
  std::wstring path(32768, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) {
    return {};
  }
  path.resize(length);
  const std::filesystem::path program(path);
#else
  std::error_code error;
  // /proc/self/exe is read as a link to the running program. Where it cannot be read, the result
  // is an empty string.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return {};
  }
#endif
  return TextFromPath(program.parent_path());
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
  // Buffered output is flushed under the old mode before switching, and binary mode then stops
  // "\n" from being written as "\r\n".
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

std::tm LocalTime(std::time_t time) {
  std::tm local{};
#ifdef _WIN32
  // Both variants fill the caller's tm rather than a shared static one. Note that their argument
  // orders differ.
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  return local;
}

}  // namespace stmk
