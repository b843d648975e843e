#pragma once

// Files kept in memory, so that fuzz targets run the file operations of the
// core without touching the disk, a host around them, and the implant's
// questions answered from a fixed set of answers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "model/FileSystem.h"
#include "model/Host.h"

namespace stmk::fuzz {

class MemoryFiles : public FileSystem {
 public:
  std::map<std::string, std::vector<std::uint8_t>> Content;

  bool Exists(const std::string& path) override { return Content.count(path) != 0; }
  bool ReadAll(const std::string& path, std::vector<std::uint8_t>& data,
               std::string& error) override {
    const auto found = Content.find(path);
    if (found == Content.end()) {
      error = "no such file: " + path;
      return false;
    }
    data = found->second;
    return true;
  }
  std::unique_ptr<FileReader> OpenForReading(const std::string& path, std::string& error) override {
    const auto found = Content.find(path);
    if (found == Content.end()) {
      error = "no such file: " + path;
      return nullptr;
    }
    return std::make_unique<MemoryReader>(found->second);
  }
  bool WriteAll(const std::string& path, const std::vector<std::uint8_t>& data,
                std::string& /*error*/) override {
    Content[path] = data;
    return true;
  }
  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    const auto found = Content.find(from);
    if (found == Content.end()) {
      error = "no such file: " + from;
      return false;
    }
    std::vector<std::uint8_t> data = std::move(found->second);
    Content.erase(found);
    Content[to] = std::move(data);
    return true;
  }
  bool Remove(const std::string& path) override { return Content.erase(path) != 0; }
};

/// Keeps files in memory and counts the log.
class QuietHost : public Host {
 public:
  MemoryFiles Memory;
  std::size_t LogBytes = 0;

  void AppendProgress(std::string_view text) override { LogBytes += text.size(); }
  FileSystem& Files() override { return Memory; }
};

/// Answers the implant's Yes/No questions from the bits of `Answers` in turn
/// (bit set: Yes) and counts them.
class BitAnswers : public ImplantAnswers {
 public:
  explicit BitAnswers(std::uint32_t answers) : answers_(answers) {}
  int Questions = 0;

  bool MergeTileGraphics() override { return Next(); }
  bool OverwriteOldFeatures() override { return Next(); }
  bool RemoveUnusedNames() override { return Next(); }

 private:
  bool Next() { return ((answers_ >> (Questions++ % 32)) & 1U) != 0; }
  std::uint32_t answers_;
};

}  // namespace stmk::fuzz
