#include "model/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "model/Host.h"

namespace stmk {

bool FileSystem::Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool FileSystem::ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
                         std::string& error) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    // A folder or a device has no size to read by; only plain files are read.
    error = "not a file: " + path;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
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
  data.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) {
    error = "cannot read " + path;
    return false;
  }
  return true;
}

bool FileSystem::WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                          std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < data.size()) {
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
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    error = "cannot replace " + to + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool FileSystem::Remove(const std::string& path) { return std::remove(path.c_str()) == 0; }

FileSystem& FileSystem::Disk() {
  static FileSystem disk;
  return disk;
}

FileSystem& Host::Files() { return FileSystem::Disk(); }

bool WriteFileSafely(FileSystem& files, const std::string& path,
                     const std::vector<std::uint8_t>& data, std::string& error) {
  const std::filesystem::path target(path);
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp";
  name += std::to_string(::getpid());
  const std::string temp = (target.parent_path() / name).string();
  if (!files.WriteAll(temp, data, error)) {
    files.Remove(temp);
    return false;
  }
  if (!files.Rename(temp, path, error)) {
    files.Remove(temp);
    return false;
  }
  return true;
}

}  // namespace stmk
