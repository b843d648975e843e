#pragma once

// Palette files of every form the reader takes, written by hand from 256
// colours (0xFFRRGGBB), for the tests and the fuzz seeds.

#include <cstdint>
#include <string>
#include <vector>

#include "mapfiles/Palette.h"

namespace stmk::test {

using Bytes = std::vector<std::uint8_t>;

inline std::uint8_t Red(std::uint32_t c) { return static_cast<std::uint8_t>(c >> 16U); }
inline std::uint8_t Green(std::uint32_t c) { return static_cast<std::uint8_t>(c >> 8U); }
inline std::uint8_t Blue(std::uint32_t c) { return static_cast<std::uint8_t>(c); }

/// 256 colours unlike each other in every channel, so that a swapped channel,
/// a shifted entry or a lost byte shows.
inline PaletteColours DistinctColours() {
  PaletteColours colours{};
  for (std::uint32_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000U | (i << 16U) | (((i * 7U + 3U) & 0xFFU) << 8U) | ((255U - i) & 0xFFU);
  }
  return colours;
}

inline Bytes RawPalette(const PaletteColours& colours, bool fourBytes) {
  Bytes bytes;
  for (const std::uint32_t c : colours) {
    bytes.insert(bytes.end(), {Red(c), Green(c), Blue(c)});
    if (fourBytes) bytes.push_back(0x5A);  // the unused byte, never read
  }
  return bytes;
}

inline Bytes TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

/// JASC-PAL with `count` colours from the start of `colours` (CR LF lines).
inline std::string JascText(const PaletteColours& colours, std::size_t count = 256) {
  std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = colours[i % colours.size()];
    text += std::to_string(Red(c)) + " " + std::to_string(Green(c)) + " " +
            std::to_string(Blue(c)) + "\r\n";
  }
  return text;
}

/// A GIMP palette with a name, columns, comments and colour names (LF lines).
inline std::string GimpText(const PaletteColours& colours, std::size_t count = 256) {
  std::string text = "GIMP Palette\nName: Test\nColumns: 16\n#\n# generated\n";
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = colours[i % colours.size()];
    text += std::to_string(Red(c)) + "\t" + std::to_string(Green(c)) + "  " +
            std::to_string(Blue(c)) + "\tIndex " + std::to_string(i) + "\n";
  }
  return text;
}

inline std::string Le32(std::uint32_t v) {
  std::string bytes(4, '\0');
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
  return bytes;
}

/// A RIFF PAL file: an odd-sized chunk before "data" (padded), then the
/// data chunk with version 0x0300 and `count` entries of R, G, B, flags.
inline Bytes RiffPalette(const PaletteColours& colours, std::size_t count = 256) {
  std::string body = "PAL INFO" + Le32(3) + std::string("abc\0", 4);  // 3 bytes and the pad
  body += "data" + Le32(static_cast<std::uint32_t>(4 + 4 * count));
  body += std::string("\0\3", 2) + Le32(static_cast<std::uint32_t>(count)).substr(0, 2);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = colours[i % colours.size()];
    body += std::string{static_cast<char>(Red(c)), static_cast<char>(Green(c)),
                        static_cast<char>(Blue(c)), '\0'};
  }
  return TextBytes("RIFF" + Le32(static_cast<std::uint32_t>(body.size())) + body);
}

}  // namespace stmk::test
