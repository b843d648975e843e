#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/Host.h"

namespace stmk::test {

/// A host for tests: records the progress log, runs a hook at every input
/// poll and has a fixed clock. Questions are answered by ScriptedAnswers.
class ScriptedHost : public Host {
 public:
  std::vector<std::string> Entries;  ///< every AppendProgress text
  std::string Log;                   ///< the progress box's text
  std::function<void(int)> OnInput;  ///< called with the poll count
  int Polls = 0;

  void AppendProgress(std::string_view text) override {
    Entries.emplace_back(text);
    if (!Log.empty()) {
      Log += "\r\n";
    }
    Log += text;
  }

  void ProcessPendingInput() override {
    ++Polls;
    if (OnInput) {
      OnInput(Polls);
    }
  }

  /// A fixed clock so that logs compare equal.
  std::chrono::system_clock::time_point Now() override { return {}; }
};

}  // namespace stmk::test
