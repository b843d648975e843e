// The translation of the core's file filters into Qt name filters.

#include <gtest/gtest.h>

#include "ui/Prompts.h"

namespace stmk::test {
namespace {

TEST(QtNameFilterTest, TurnsDescriptionPatternPairsIntoQtFilters) {
  struct Case {
    const char* Core;
    const char* Qt;
  };
  const Case cases[] = {
      {"Strewmark Profiles (*.stmk)|*.stmk", "Strewmark Profiles (*.stmk)"},
      {"TNT Files (*.tnt)|*.tnt|All Files (*.*)|*.*", "TNT Files (*.tnt);;All Files (*.*)"},
      {"Text|*.txt;*.ota", "Text (*.txt *.ota)"},
      {"", ""},
      {"Dangling description", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QtNameFilter(c.Core), c.Qt) << c.Core;
  }
}

}  // namespace
}  // namespace stmk::test
