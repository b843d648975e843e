#include "ui/DensityRatioEntry.h"

#include <array>
#include <string>

namespace stmk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether a digit string stands for a number above 100.
bool AboveHundred(const std::string& digits) {
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return false;
  }
  const std::string significant = digits.substr(first);
  return significant.size() > 3 || std::stoi(significant) > 100;
}

std::int32_t DigitsValue(const std::string& digits) {
  std::int32_t value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

DensityRatioEntry CleanDensityRatioText(std::string_view text, int caret) {
  int k = caret;
  const std::size_t point = text.find('.');
  const bool hasPoint = point != std::string_view::npos;
  const std::string_view rawInteger = hasPoint ? text.substr(0, point) : text;
  const std::string_view rawDecimals = hasPoint ? text.substr(point + 1) : std::string_view{};

  // Positions are 1-based and counted in the text as cleaned so far.
  std::string integer;
  for (char c : rawInteger) {
    if (IsDigit(c)) {
      integer += c;
    } else if (k >= static_cast<int>(integer.size()) + 1) {
      --k;
    }
  }
  std::string decimals;
  for (char c : rawDecimals) {
    if (IsDigit(c)) {
      decimals += c;
    } else if (k >= static_cast<int>(decimals.size() + integer.size()) + 2) {
      --k;
    }
  }

  if (AboveHundred(integer)) {
    const int oldLength = static_cast<int>(integer.size());
    k = k <= oldLength ? 3 : k + 3 - oldLength;
    integer = "100";
  } else if (integer.empty() && !decimals.empty()) {
    integer = "0";
    if (k > 0) {
      ++k;
    }
  }
  // An empty box and a lone point are on their way to a number: kept as
  // typed, so that the next digit lands where the caret is.
  if (decimals.size() > 3) {
    decimals.resize(3);
    const int limit = static_cast<int>(integer.size()) + 4;
    if (k > limit) {
      k = limit;
    }
  }

  DensityRatioEntry entry;
  entry.Ratio = DigitsValue(integer) * 1000;
  static constexpr std::array<std::int32_t, 3> kPlaces = {100, 10, 1};
  for (std::size_t i = 0; i < decimals.size() && i < kPlaces.size(); ++i) {
    entry.Ratio += (decimals[i] - '0') * kPlaces[i];
  }
  entry.Text = hasPoint ? integer + "." + decimals : integer;
  entry.Caret = k;
  return entry;
}

std::string DensityRatioText(std::int32_t ratio) {
  const std::int32_t shown = ratio < 1000 ? ratio + 1000 : ratio;
  const std::string digits = std::to_string(shown);
  const std::string last3 = digits.size() >= 3 ? digits.substr(digits.size() - 3) : digits;
  return std::to_string(ratio / 1000) + "." + last3;
}

}  // namespace stmk
