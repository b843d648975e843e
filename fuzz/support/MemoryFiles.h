#pragma once

// Files kept in memory, so that fuzz targets run the file operations of the
// core without touching the disk, and a host that answers every question
// from a fixed set of answers.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

/// Answers Yes/No questions from the bits of `Answers` in turn (bit set:
/// Yes), everything else with Ok; counts the messages and log entries.
class QuietHost : public Host {
 public:
  MemoryFiles Memory;
  std::uint32_t Answers = 0;
  int Questions = 0;
  int Messages = 0;
  std::size_t LogBytes = 0;

  MessageAnswer ShowMessage(std::string_view /*text*/, std::string_view /*title*/,
                            MessageIcon /*icon*/, MessageButtons buttons) override {
    ++Messages;
    if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) {
      const bool yes = ((Answers >> (Questions++ % 32)) & 1U) != 0;
      return yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
  }
  std::optional<ChosenFile> ChooseFile(const FileDialogRequest& /*request*/) override {
    return std::nullopt;
  }
  void AppendProgress(std::string_view text) override { LogBytes += text.size(); }
  FileSystem& Files() override { return Memory; }
};

}  // namespace stmk::fuzz
