#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stmk {

class FileSystem;

/// The 256 colours of a map's palette, 0xFFRRGGBB each, by palette index.
using PaletteColours = std::array<std::uint32_t, 256>;

/// The forms of palette file the reader takes.
enum class PaletteForm {
  Raw1024,  ///< 256 entries of 4 bytes (R, G, B, unused): the game's own form
  Raw768,   ///< 256 entries of 3 bytes (R, G, B)
  JascPal,  ///< "JASC-PAL" text
  RiffPal,  ///< a RIFF file of form "PAL " with a "data" chunk
  Gimp,     ///< a GIMP palette (.gpl) text
};

/// How reading a palette ended.
enum class PaletteStatus {
  Read,
  FileUnreadable,  ///< the file could not be read from the disk
  NotPalette,      ///< the bytes are no palette of 256 colours the reader takes
};

struct PaletteResult {
  PaletteStatus Status = PaletteStatus::Read;
  /// Why the file was not taken, for a message that names the file before it
  /// ("1000 bytes, not 768 or 1024, and no JASC-PAL, RIFF or GIMP header");
  /// empty when read.
  std::string Details;
  PaletteForm Form = PaletteForm::Raw1024;
  PaletteColours Colours{};
};

/// The palette in a file's bytes. A file that starts with a JASC-PAL, RIFF or
/// GIMP header is read as that form and must hold exactly 256 colours; any
/// other file must be a raw palette of 1024 or 768 bytes. Nothing else is
/// taken and nothing is guessed.
PaletteResult ReadPalette(std::span<const std::uint8_t> bytes);

/// The same for the file at `path`, read through `files`.
PaletteResult ReadPaletteFile(FileSystem& files, const std::string& path);

/// The name of the palette file looked for when none is picked.
inline constexpr std::string_view kPaletteFileName = "palette.pal";

/// Where a palette is looked for when none is picked, in this order: a
/// kPaletteFileName in the program's folder, then one beside the map. An empty
/// folder or map path is left out; the map's folder is left out when it is the
/// program's.
std::vector<std::string> PaletteCandidates(const std::string& programFolder,
                                           const std::string& mapPath);

/// The first of the candidates that exists, and every place looked at.
struct PaletteSearch {
  std::vector<std::string> Looked;
  std::string Found;  ///< empty when none exists
};
PaletteSearch FindPalette(FileSystem& files, const std::string& programFolder,
                          const std::string& mapPath);

}  // namespace stmk
