#pragma once

// The disk with failures on order: the Nth read, write or rename fails (a
// failing write leaves half of its bytes behind, as a full disk would), and a
// chosen file can vanish just before it is read.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/FileSystem.h"
#include "support/ScriptedHost.h"

namespace stmk::test {

enum class FileCall { Read, Write, Rename };

struct InjectedFault {
  FileCall Call;
  int Nth;  ///< 1 for the first call of that kind
};

class FaultyFiles : public FileSystem {
 public:
  std::optional<InjectedFault> Fault;
  std::string VanishBeforeRead;  ///< removed from the disk when first read
  int Reads = 0;
  int Writes = 0;
  int Renames = 0;

  bool ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
               std::string& error) override {
    ++Reads;
    if (!VanishBeforeRead.empty() && path == VanishBeforeRead) {
      std::filesystem::remove(path);
      VanishBeforeRead.clear();
    }
    if (Fails(FileCall::Read, Reads)) {
      error = "injected read failure";
      return false;
    }
    return FileSystem::ReadAll(path, data, error);
  }

  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override {
    ++Reads;
    if (!VanishBeforeRead.empty() && path == VanishBeforeRead) {
      std::filesystem::remove(path);
      VanishBeforeRead.clear();
    }
    if (Fails(FileCall::Read, Reads)) {
      error = "injected read failure";
      return nullptr;
    }
    return FileSystem::OpenForReading(path, error);
  }

  bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                std::string& error) override {
    ++Writes;
    if (Fails(FileCall::Write, Writes)) {
      const std::vector<std::uint8_t> half(data.begin(), data.begin() + data.size() / 2);
      FileSystem::WriteAll(path, half, error);
      error = "injected write failure: no space left";
      return false;
    }
    return FileSystem::WriteAll(path, data, error);
  }

  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    ++Renames;
    if (Fails(FileCall::Rename, Renames)) {
      error = "injected rename failure";
      return false;
    }
    return FileSystem::Rename(from, to, error);
  }

 private:
  bool Fails(FileCall call, int count) const {
    return Fault && Fault->Call == call && Fault->Nth == count;
  }
};

/// A scripted host whose files go through FaultyFiles.
class FaultHost : public ScriptedHost {
 public:
  FaultyFiles Faulty;
  FileSystem& Files() override { return Faulty; }
};

}  // namespace stmk::test
