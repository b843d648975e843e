#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace stmk {

/// What the density ratio box shows after a keystroke, and what it stores.
struct DensityRatioEntry {
  std::string Text;        ///< the cleaned text written back
  int Caret = 0;           ///< caret position in characters from the start
  std::int32_t Ratio = 0;  ///< thousandths of a percent, 0 to 100999
};

/// The entry rules of the density ratio box: digits only, one point, an
/// integer part not above 100 and at most three decimals. `caret` is the end
/// of the selection in the box as typed; it moves with the characters that the
/// rules remove or add. An empty text and a lone point stay as they are (the
/// user is on the way to a number) and give 0.
DensityRatioEntry CleanDensityRatioText(std::string_view text, int caret);

/// The ratio as the box shows it: 12345 as "12.345", 5 as "0.005".
std::string DensityRatioText(std::int32_t ratio);

}  // namespace stmk
