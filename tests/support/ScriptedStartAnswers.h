#pragma once

#include <cstdint>
#include <vector>

#include "placement/StartChecks.h"
#include "support/ScriptedAnswers.h"

namespace stmk::test {

/// The start checks' overlap question answered from the script; the
/// locations told about are recorded.
class ScriptedStartAnswers : public ScriptedYesNo, public StartCheckAnswers {
 public:
  using ScriptedYesNo::ScriptedYesNo;

  static constexpr const char* kOverlap = "ignore heightmap overlap";

  std::vector<std::int32_t> NoHeightData;  ///< locations told about, in order

  void HeightDataMissing(std::int32_t location) override { NoHeightData.push_back(location); }
  bool IgnoreHeightmapOverlap() override { return Ask(kOverlap); }
};

}  // namespace stmk::test
