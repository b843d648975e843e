#pragma once

// Hosts and file systems for the map-file tests.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/ScriptedHost.h"

namespace stmk::test {

/// The disk, except that writing stops halfway and fails, or renaming fails.
class FailingFiles : public FileSystem {
 public:
  bool FailWrite = false;
  bool FailRename = false;

  bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                std::string& error) override {
    if (!FailWrite) return FileSystem::WriteAll(path, data, error);
    std::vector<std::uint8_t> half(data.begin(),
                                   data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
    FileSystem::WriteAll(path, half, error);
    error = "disk full";
    return false;
  }
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    if (FailRename) {
      error = "cannot rename";
      return false;
    }
    return FileSystem::Rename(from, to, error);
  }
};

/// A scripted host whose files go through `Disk`.
class FileHost : public ScriptedHost {
 public:
  FailingFiles Disk;
  FileSystem& Files() override { return Disk; }
};

}  // namespace stmk::test
