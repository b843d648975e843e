/*
 * Exercises the small text and number helpers. ClampNumberText turns typed text into an integer
 * within bounds, together with the text to show back. GroupedNumber puts commas between thousands.
 * The CP1252 and UTF-8 converters must work both ways and replace what cannot be encoded with '?'.
 * The seeded Random generator must repeat under a fixed seed and stay in [0, 1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "model/NumberText.h"
#include "model/Random.h"
#include "model/TextEncoding.h"

namespace stmk {
namespace {

TEST(ClampNumberText, BoundsRoundsAndWritesBack) {
  struct Case {
    const char* typed;
    int lower;
    int upper;
    const char* text;
    int value;
  };
  // The leading number is read after spaces and the rest dropped. Text with no number gives 0, and
  // out-of-range values are clamped with the shown text rewritten to the bound. Exponents are
  // taken: "1e" stops at 1, and "1e400" clamps to the upper bound. An in-range fraction keeps its
  // text, but its value ties to the even integer: 7.5 gives 8, while 6.5, 2.5 and .5 give 6, 2 and
  // 0.
  const Case cases[] = {
      {"300", 0, 255, "255", 255},
      {"abc", 0, 255, "0", 0},
      {"", 0, 8192, "0", 0},
      {"7.5", 0, 255, "7.5", 8},
      {"6.5", -1, 185364, "6.5", 6},
      {"-", -1, 185364, "0", 0},
      {"-5", -1, 185364, "-1", -1},
      {"999999", -1, 185364, "185364", 185364},
      {"9000", 0, 8192, "8192", 8192},
      {"  12abc", 0, 100, "12", 12},
      {"1e3", 0, 8192, "1000", 1000},
      {"1e", 0, 8192, "1", 1},
      {".5", 0, 10, "0.5", 0},
      {"-500", -192, 185364, "-192", -192},
      {"1e400", 0, 10, "10", 10},
      {"2.5", 0, 9999999, "2.5", 2},
      {"+4", 0, 10, "4", 4},
  };
  for (const Case& c : cases) {
    const ClampedNumber r = ClampNumberText(c.typed, c.lower, c.upper);
    EXPECT_EQ(r.Text, c.text) << c.typed;
    EXPECT_EQ(r.Value, c.value) << c.typed;
  }
}

TEST(ClampNumberText, WritingBackIsStable) {
  // Feeding the written-back text in again must change neither text nor value, so one pass is
  // already a fixed point.
  for (const char* typed : {"12.25", "0.001", "-1", "100000", "3.14159"}) {
    const ClampedNumber once = ClampNumberText(typed, -1000, 1000000);
    const ClampedNumber twice = ClampNumberText(once.Text, -1000, 1000000);
    EXPECT_EQ(once.Text, twice.Text);
    EXPECT_EQ(once.Value, twice.Value);
  }
}

TEST(GroupedNumber, ThousandsAreGroupedByCommas) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"},          {999, "999"},         {1000, "1,000"},
               {4210, "4,210"},   {-64804, "-64,804"},  {123456789, "123,456,789"},
               {INT64_MIN, "-9,223,372,036,854,775,808"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value), c.text) << c.value;
}

TEST(TextEncoding, Cp1252RoundTripAndReplacement) {
  const std::string utf8 = "Ba\xC3\xBCm \xE2\x82\xAC \xC5\x93";  // "Baüm € œ"
  const std::string cp = Utf8ToCp1252(utf8);
  EXPECT_EQ(cp, std::string("Ba\xFCm \x80 \x9C"));
  EXPECT_EQ(Cp1252ToUtf8(cp), utf8);
  // A character with no CP1252 byte becomes a single '?'.
  EXPECT_EQ(Utf8ToCp1252("\xE6\x9C\xA8"), "?");   // a CJK character
  // A byte that is not valid UTF-8 becomes '?', and its neighbours are kept.
  EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a?b");     // broken UTF-8
  // Every one of the 256 single bytes must survive the trip to UTF-8 and back.
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
  }
}

TEST(Random, FixedSeedRepeatsAndStaysInRange) {
  Random a(42);
  Random b(42);
  Random c(43);
  // differs only has to become true once in 1000 draws, to show that another seed gives another
  // stream.
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const double x = a.Next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
    EXPECT_EQ(x, b.Next());
    differs = differs || x != c.Next();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace stmk
