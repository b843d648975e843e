#pragma once

// The one scripted-answers helper of the tests. Every test double that is
// asked something answers from a queue, and a question the script leaves
// open gets the same answer everywhere: No to a Yes/No question (the answer
// that changes nothing). ScriptedImplantAnswers.h and ScriptedStartAnswers.h
// put it behind the core's question interfaces, ScriptedPrompts (the window
// tests) behind the message boxes.

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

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

/// Yes/No questions answered from the script (true: Yes), each recorded.
class ScriptedYesNo : public AnswerScript<bool> {
 public:
  /// Scripts the answers: ScriptedYesNo answers{true, false}.
  ScriptedYesNo(std::initializer_list<bool> answers = {}) { Answers = answers; }

  std::vector<std::string> Asked;  ///< the questions asked, in order

 protected:
  bool Ask(const char* question) {
    Asked.emplace_back(question);
    return Next(kYesWhenUnscripted);
  }
};

}  // namespace stmk::test
