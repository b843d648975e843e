/*
 * Turns the text of number boxes into bounded integers and back. ReadLeadingNumber parses the
 * number a text starts with, ShortestDecimal writes a number back in fixed form, and
 * ClampNumberText chains them with RoundHalfEven to bound a finished entry. EnterNumberText comes
 * before ClampNumberText while the user is still typing, keeping a text such as "12." as it
 * stands. GroupedNumber formats byte counts for messages; none of these functions keeps state.
 */
#include "model/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace stmk {

// Scans by hand so that only the leading number reaches strtod: "  12.5kg" reads as 12.5, while
// "abc", "-" and "-." read as 0.
double ReadLeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return 0.0;
  }
  std::size_t end = i;
  // An exponent counts only when at least one digit follows it: "3e" reads as 3, "3e2" as 300.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t k = i + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
      ++k;
    }
    const std::size_t expStart = k;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
      ++k;
    }
    if (k > expStart) {
      end = k;
    }
  }
  // strtod accepts exactly this grammar (and a leading '+').
  const std::string number(text.substr(start, end - start));
  const double value = std::strtod(number.c_str(), nullptr);
  // An overflowing text such as "1e999" gives an infinity of the number's sign, which
  // ClampNumberText then bounds like any other number.
  return std::isfinite(value) ? value : (value > 0 ? HUGE_VAL : -HUGE_VAL);
}

std::string ShortestDecimal(double value) {
  if (value == 0.0) {
    return "0";  // also for -0
  }
  // The largest finite double takes 309 digits in fixed form, so 512 characters hold any value.
  // Without a precision, to_chars gives the shortest text that reads back as the same double.
  std::array<char, 512> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  if (result.ec != std::errc{}) {
    return "0";
  }
  return {buffer.data(), result.ptr};
}

// nearbyint follows the current rounding mode, which by default sends ties to even: 2.5 gives 2
// and 3.5 gives 4.
double RoundHalfEven(double value) { return std::nearbyint(value); }

// With bounds 0 to 255, "300" writes "255" and stores 255, "-3" writes "0", and "12.5" writes
// "12.5" and stores 12.
ClampedNumber ClampNumberText(std::string_view text, std::int32_t lower, std::int32_t upper) {
  const double number = ReadLeadingNumber(text);
  std::string written;
  if (number < lower) {
    written = std::to_string(lower);
  } else if (number > upper) {
    written = std::to_string(upper);
  } else {
    written = ShortestDecimal(number);
  }
  // The value is read back from the written text, so the box and the stored value always describe
  // the same number.
  double stored = RoundHalfEven(ReadLeadingNumber(written));
  if (stored < lower) {
    stored = lower;
  } else if (stored > upper) {
    stored = upper;
  }
  return {written, static_cast<std::int32_t>(stored)};
}

// Tracing "12.": two digits, then a point as the last character, so true. For "1.5" the point is
// not last, so false.
bool IsUnfinishedNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    ++i;
    ++digits;
  }
  if (i == text.size()) {
    return digits == 0;  // "", "-", "+"
  }
  return text[i] == '.' && i + 1 == text.size();  // ".", "-.", "12."
}

ClampedNumber EnterNumberText(std::string_view text, std::int32_t lower, std::int32_t upper) {
  // A leading '-' in a box whose bounds are all non-negative can never become valid, so it is
  // bounded at once: "-" in 0 to 255 becomes "0".
  if (!IsUnfinishedNumber(text) || (!text.empty() && text[0] == '-' && lower >= 0)) {
    return ClampNumberText(text, lower, upper);
  }
  const double number = ReadLeadingNumber(text);
  if (number < lower || number > upper) {
    // "300." in a box that ends at 255, or an empty box whose bounds leave
    // out 0: the number so far is bounded, only an empty text stays empty.
    if (number == 0.0 && text.find_first_of("0123456789") == std::string_view::npos) {
      // The text stays as typed and stores the nearer bound: an empty box with bounds 5 to 10
      // stays empty and stores 5.
      return {std::string(text), number < lower ? lower : upper};
    }
    return ClampNumberText(text, lower, upper);
  }
  // "12." in a box bounded 0 to 255 stays "12." and stores 12.
  return {std::string(text), static_cast<std::int32_t>(RoundHalfEven(number))};
}

std::string GroupedNumber(std::int64_t value) {
  // Through the unsigned magnitude, so the lowest int64 has one too.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  const std::string digits = std::to_string(magnitude);
  std::string out = value < 0 ? "-" : "";
  // A comma goes before each digit that has a multiple of three digits after it: "4210" gives
  // "4,210".
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      out += ',';
    }
    out += digits[i];
  }
  return out;
}

}  // namespace stmk
