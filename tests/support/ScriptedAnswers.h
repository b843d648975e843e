#pragma once

// The one scripted-answers helper of the tests. Every test double that is
// asked something answers from a queue, and a question the script leaves
// open gets the same answer everywhere: No to a Yes/No question (the answer
// that changes nothing).

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "mapfiles/MapFileOperations.h"
#include "placement/StartChecks.h"

namespace stmk::test {

/// The answer to a Yes/No question that the script does not answer.
inline constexpr bool kYesWhenUnscripted = false;

/// A queue of scripted answers.
template <typename Answer>
class AnswerScript {
 public:
  std::deque<Answer> Answers;  ///< next answers, in order

  /// The next scripted answer, or `unscripted` when none is left.
  Answer Next(Answer unscripted) {
    if (Answers.empty()) {
      return unscripted;
    }
    const Answer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

/// The core's questions (the implant's three, the start checks' overlap
/// question) answered from the script; every question and notice is
/// recorded in order.
class ScriptedAnswers : public AnswerScript<bool>, public ImplantAnswers, public StartCheckAnswers {
 public:
  static constexpr const char* kMerge = "merge tile graphics";
  static constexpr const char* kOverwrite = "overwrite old features";
  static constexpr const char* kRemove = "remove unused names";
  static constexpr const char* kOverlap = "ignore heightmap overlap";

  /// Scripts the answers: ScriptedAnswers answers({true, false}).
  ScriptedAnswers(std::initializer_list<bool> answers = {}) { Answers = answers; }

  std::vector<std::string> Asked;             ///< the questions asked, in order
  std::vector<std::int32_t> NoHeightData;      ///< locations told about

  bool MergeTileGraphics() override { return Ask(kMerge); }
  bool OverwriteOldFeatures() override { return Ask(kOverwrite); }
  bool RemoveUnusedNames() override { return Ask(kRemove); }
  void HeightDataMissing(std::int32_t location) override { NoHeightData.push_back(location); }
  bool IgnoreHeightmapOverlap() override { return Ask(kOverlap); }

 private:
  bool Ask(const char* question) {
    Asked.emplace_back(question);
    return Next(kYesWhenUnscripted);
  }
};

}  // namespace stmk::test
