#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stmk {

/// The number at the start of a text box's text: leading blanks skipped, an
/// optional sign, digits, an optional point with digits and an optional
/// exponent; reading stops at the first character that cannot continue it.
/// A text without a number reads as 0.
double ReadLeadingNumber(std::string_view text);

/// The shortest decimal text of a number, never in exponent form (12, 7.5).
std::string ShortestDecimal(double value);

/// What a number box shows and stores after it was bounded.
struct ClampedNumber {
  std::string Text;    ///< text written back into the box
  std::int32_t Value;  ///< the number, rounded half to even
};

/// The arithmetic of ClampTextBox: bounds the number in `text` to
/// [lower, upper] and gives the text to write back and the value to store.
ClampedNumber ClampNumberText(std::string_view text, std::int32_t lower, std::int32_t upper);

/// Whether `text` is on the way to a number without being one yet: empty, a
/// lone sign or point, a sign and a point, or digits ending in a point ("",
/// "-", ".", "-.", "12.", "-12.").
bool IsUnfinishedNumber(std::string_view text);

/// ClampNumberText for a box the user is typing in: an unfinished text is
/// kept as it is and stores the number it has so far (0 when it has no digit,
/// bounded like any other), unless that number lies outside the bounds or the
/// text starts with a sign no number within the bounds has; then the text is
/// bounded as ClampNumberText bounds it.
ClampedNumber EnterNumberText(std::string_view text, std::int32_t lower, std::int32_t upper);

/// Rounds to the nearest integer, ties to the even integer.
double RoundHalfEven(double value);

/// A whole number with its thousands grouped by commas ("4,210"), as the
/// reasons of failed reads quote byte positions and sizes.
std::string GroupedNumber(std::int64_t value);

}  // namespace stmk
