// The palette reader on any bytes: never crashes; a refusal says why; a
// palette it takes has 256 opaque colours, which read back the same from the
// game's own raw form.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "mapfiles/Palette.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const stmk::PaletteResult result = stmk::ReadPalette(std::span<const std::uint8_t>(data, size));
  if (result.Status != stmk::PaletteStatus::Read) {
    if (result.Status != stmk::PaletteStatus::NotPalette || result.Details.empty()) std::abort();
    return 0;
  }
  if (!result.Details.empty()) std::abort();
  std::vector<std::uint8_t> raw;
  for (const std::uint32_t colour : result.Colours) {
    if ((colour >> 24U) != 0xFFU) std::abort();
    raw.insert(raw.end(),
               {static_cast<std::uint8_t>(colour >> 16U), static_cast<std::uint8_t>(colour >> 8U),
                static_cast<std::uint8_t>(colour), 0});
  }
  const stmk::PaletteResult again = stmk::ReadPalette(raw);
  if (again.Status != stmk::PaletteStatus::Read || again.Colours != result.Colours) std::abort();
  return 0;
}
