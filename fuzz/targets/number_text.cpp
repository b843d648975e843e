// Number boxes: whatever is typed, the value stays within the bounds and
// writing the text back is stable.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/NumberText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) {
    return 0;
  }
  std::int32_t a = 0;
  std::int32_t b = 0;
  std::memcpy(&a, data, 4);
  std::memcpy(&b, data + 4, 4);
  const std::int32_t lower = a < b ? a : b;
  const std::int32_t upper = a < b ? b : a;
  const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
  const stmk::ClampedNumber first = stmk::ClampNumberText(text, lower, upper);
  if (first.Value < lower || first.Value > upper) {
    std::abort();
  }
  const stmk::ClampedNumber second = stmk::ClampNumberText(first.Text, lower, upper);
  if (second.Text != first.Text || second.Value != first.Value) {
    std::abort();
  }
  // The same while the user types, where a number on its way is kept.
  const stmk::ClampedNumber typed = stmk::EnterNumberText(text, lower, upper);
  if (typed.Value < lower || typed.Value > upper) {
    std::abort();
  }
  const stmk::ClampedNumber retyped = stmk::EnterNumberText(typed.Text, lower, upper);
  if (retyped.Text != typed.Text || retyped.Value != typed.Value) {
    std::abort();
  }
  return 0;
}
