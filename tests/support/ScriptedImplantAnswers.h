#pragma once

#include "mapfiles/MapFileOperations.h"
#include "support/ScriptedAnswers.h"

namespace stmk::test {

/// The implant's three questions answered from the script, in the order
/// asked; each is recorded by the name below.
class ScriptedImplantAnswers : public ScriptedYesNo, public ImplantAnswers {
 public:
  using ScriptedYesNo::ScriptedYesNo;

  static constexpr const char* kMerge = "merge tile graphics";
  static constexpr const char* kOverwrite = "overwrite old features";
  static constexpr const char* kRemove = "remove unused names";

  bool MergeTileGraphics() override { return Ask(kMerge); }
  bool OverwriteOldFeatures() override { return Ask(kOverwrite); }
  bool RemoveUnusedNames() override { return Ask(kRemove); }
};

}  // namespace stmk::test
