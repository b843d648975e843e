/*
 * Reads a 256-colour palette from a file's bytes in one of five forms, and lists and probes the
 * places where a default palette file is looked for. ReadPalette picks a reader from the leading
 * bytes (a JASC-PAL or GIMP header, each with or without a UTF-8 byte order mark, or "RIFF"), and
 * otherwise from an exact size of 1024 or 768 bytes. Each reader either fills a PaletteResult with
 * 0xFFRRGGBB colours or returns a NotPalette result through Refused, with a reason. The two text
 * readers share Lines, Trimmed, NextNumber and ColourLine. ReadPaletteFile puts a FileSystem read
 * in front of ReadPalette, and FindPalette probes PaletteCandidates in order.
 */
#include "mapfiles/Palette.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <utility>

#include "model/FileSystem.h"

namespace stmk {

namespace {

constexpr std::size_t kColourCount = 256;

std::uint32_t Colour(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Alpha is always 0xFF, so r=1, g=2, b=3 gives 0xFF010203; every caller passes values from 0 to
  // 255, so no channel spills into its neighbour.
  return 0xFF000000U | (r << 16U) | (g << 8U) | b;
}

PaletteResult Refused(std::string details) {
  PaletteResult result;
  result.Status = PaletteStatus::NotPalette;
  result.Details = std::move(details);
  return result;
}

// Only a count of exactly 1 takes the singular: 0 gives "0 colours".
std::string CountText(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A span shorter than the text gives false rather than a read past its end, so callers may pass
// short or empty spans.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Little-endian: the bytes 0x10 0x00 0x00 0x00 give 16. The caller must make sure that bytes at
// through at + 3 exist.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8U) |
         (static_cast<std::uint32_t>(bytes[at + 2]) << 16U) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24U);
}

std::uint32_t Le16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8U);
}

/// A text file's lines without their line ends (LF, CR LF or CR), a leading
/// UTF-8 byte order mark dropped.
std::vector<std::string_view> Lines(std::span<const std::uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    // CR LF counts as one line end, and a lone CR or LF as one each, so "a\r\n\r\nb" gives "a", ""
    // and "b". A final line end adds no empty last line, because the loop stops once the text is
    // empty.
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    const std::size_t next =
        text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return lines;
}

// Only space and tab count as blanks; any other character ends a number or a trimmed line.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

/// The next whole number of `line` after blanks, moving past it; none when
/// the line holds no number there or one that does not fit.
std::optional<std::int64_t> NextNumber(std::string_view& line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  std::int64_t value = 0;
  // from_chars takes a leading '-' but not '+', and a value that does not fit in 64 bits is an
  // error. It stops at the first non-digit, so "12abc" yields 12, and the caller judges what
  // follows.
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (error != std::errc{} || end == line.data()) {
    return std::nullopt;
  }
  line.remove_prefix(static_cast<std::size_t>(end - line.data()));
  return value;
}

/// "R G B" at the start of a line, each 0 to 255, followed by a blank or the
/// line's end; `rest` is what follows.
std::optional<std::uint32_t> ColourLine(std::string_view line, std::string_view& rest) {
  std::array<std::int64_t, 3> rgb{};
  for (std::int64_t& value : rgb) {
    const auto number = NextNumber(line);
    // Each number must be followed by a blank or the line's end, so "255,0,0" and "1 2 3x" are
    // refused, and so are negative or larger values.
    if (!number || *number < 0 || *number > 255 || (!line.empty() && !IsBlank(line.front()))) {
      return std::nullopt;
    }
    value = *number;
  }
  // rest keeps its leading blank. JASC then demands that it be blank, while GIMP lets a colour
  // name stand there.
  rest = line;
  return Colour(static_cast<std::uint32_t>(rgb[0]), static_cast<std::uint32_t>(rgb[1]),
                static_cast<std::uint32_t>(rgb[2]));
}

// lineIndex counts from 0 in the split lines, so the message gives it plus one.
std::string LineProblem(std::string_view form, std::size_t lineIndex) {
  return std::string(form) + " file whose line " + std::to_string(lineIndex + 1) +
         " is not a colour of three numbers from 0 to 255";
}

PaletteResult ReadJasc(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = Lines(bytes);
  // ReadPalette only calls this when the bytes start with the header, so lines is never empty
  // here, and a mismatch can only mean extra text on the first line.
  if (Trimmed(lines[0]) != "JASC-PAL") {
    return Refused("JASC-PAL file whose first line holds more than \"JASC-PAL\"");
  }
  // The size test comes first, so lines[1] and, below, lines[2] always exist.
  if (lines.size() < 3 || Trimmed(lines[1]) != "0100") {
    return Refused("JASC-PAL file without the version line \"0100\"");
  }
  std::string_view countLine = lines[2];
  const auto count = NextNumber(countLine);
  // The count line must hold a single number and nothing else: "256 " passes, "256x" is refused.
  if (!count || !Trimmed(countLine).empty() || *count < 0) {
    return Refused("JASC-PAL file whose third line is not its number of colours");
  }
  if (*count != static_cast<std::int64_t>(kColourCount)) {
    return Refused("JASC-PAL file of " + std::to_string(*count) + " colours, not 256");
  }
  PaletteResult result;
  result.Form = PaletteForm::JascPal;
  for (std::size_t i = 0; i < kColourCount; ++i) {
    const std::size_t at = 3 + i;
    // A file holding 100 colour lines gives "ends after 100 colours of its 256".
    if (at >= lines.size()) {
      return Refused("JASC-PAL file that ends after " + CountText(i, "colour", "colours") +
                     " of its 256");
    }
    std::string_view rest;
    const auto colour = ColourLine(lines[at], rest);
    if (!colour || !Trimmed(rest).empty()) {
      return Refused(LineProblem("JASC-PAL", at));
    }
    result.Colours[i] = *colour;
  }
  // Blank lines after the 256 colours are allowed; any other text is refused.
  for (std::size_t at = 3 + kColourCount; at < lines.size(); ++at) {
    if (!Trimmed(lines[at]).empty()) {
      return Refused("JASC-PAL file with more lines after its 256 colours");
    }
  }
  return result;
}

PaletteResult ReadGimp(std::span<const std::uint8_t> bytes) {
  const std::vector<std::string_view> lines = Lines(bytes);
  if (Trimmed(lines[0]) != "GIMP Palette") {
    return Refused("GIMP file whose first line holds more than \"GIMP Palette\"");
  }
  PaletteResult result;
  result.Form = PaletteForm::Gimp;
  std::size_t count = 0;
  for (std::size_t at = 1; at < lines.size(); ++at) {
    const std::string_view line = Trimmed(lines[at]);
    // Comments, blank lines and the header's "Name:" and "Columns:" lines.
    if (line.empty() || line.front() == '#' ||
        (count == 0 && (line.starts_with("Name:") || line.starts_with("Columns:")))) {
      continue;
    }
    std::string_view rest;
    const auto colour = ColourLine(line, rest);  // a colour's name may follow
    if (!colour) {
      return Refused(LineProblem("GIMP palette", at));
    }
    // Counting goes on past 256 without writing past the array, so 300 colour lines report "GIMP
    // palette of 300 colours, not 256".
    if (count < kColourCount) {
      result.Colours[count] = *colour;
    }
    ++count;
  }
  if (count != kColourCount) {
    return Refused("GIMP palette of " + CountText(count, "colour", "colours") + ", not 256");
  }
  return result;
}

PaletteResult ReadRiff(std::span<const std::uint8_t> bytes) {
  // The header is "RIFF", a 4-byte size that is never read, and the 4-byte form name at offset 8.
  if (bytes.size() < 12) {
    return Refused("RIFF file cut short in its header");
  }
  if (!StartsWith(bytes.subspan(8), "PAL ")) {
    return Refused("RIFF file of another form than \"PAL \"");
  }
  // The chunks after the form, each padded to an even size; the colours are
  // in the first "data" chunk.
  std::size_t at = 12;
  // Each chunk starts with an 8-byte header: a 4-byte name, then a 4-byte little-endian body size.
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = Le32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The test is written as a subtraction so that body + size cannot overflow; the loop condition
    // keeps body within the span.
    if (size > bytes.size() - body) {
      return Refused("RIFF PAL file whose chunk at byte " + std::to_string(at) +
                     " reaches past its end");
    }
    if (StartsWith(bytes.subspan(at), "data")) {
      if (size < 4) {
        return Refused("RIFF PAL file whose data chunk is too short for its header");
      }
      // The count is the 16-bit value at body + 2, which the size check above keeps inside the
      // chunk; the two bytes before it are not read.
      const std::uint32_t count = Le16(bytes, body + 2);
      if (count != kColourCount) {
        return Refused("RIFF PAL file of " + std::to_string(count) + " colours, not 256");
      }
      // 4 header bytes plus 256 entries of 4 bytes: 1028 bytes at least.
      if (size < 4 + 4 * kColourCount) {
        return Refused("RIFF PAL file whose data chunk is too short for its 256 colours");
      }
      PaletteResult result;
      result.Form = PaletteForm::RiffPal;
      for (std::size_t i = 0; i < kColourCount; ++i) {
        const std::size_t entry = body + 4 + 4 * i;
        // Entries are R, G, B and a fourth byte that is not read.
        result.Colours[i] = Colour(bytes[entry], bytes[entry + 1], bytes[entry + 2]);
      }
      return result;
    }
    // An odd size takes one pad byte: a chunk at 12 with size 5 puts the next one at 20 + 5 + 1 =
    // 26.
    at = body + size + (size & 1U);
  }
  return Refused("RIFF PAL file without a data chunk");
}

// The caller has already checked that the span holds exactly 256 entries of entrySize bytes; the
// fourth byte of a 4-byte entry is not read.
PaletteResult ReadRaw(std::span<const std::uint8_t> bytes, std::size_t entrySize) {
  PaletteResult result;
  result.Form = entrySize == 4 ? PaletteForm::Raw1024 : PaletteForm::Raw768;
  for (std::size_t i = 0; i < kColourCount; ++i) {
    const std::size_t at = entrySize * i;
    result.Colours[i] = Colour(bytes[at], bytes[at + 1], bytes[at + 2]);
  }
  return result;
}

}  // namespace

PaletteResult ReadPalette(std::span<const std::uint8_t> bytes) {
  // Headers are checked before sizes, so a 768-byte file that starts with "RIFF" is judged as
  // RIFF, and refused if it is not valid RIFF, rather than read as raw.
  if (StartsWith(bytes, "JASC-PAL") || StartsWith(bytes, "\xEF\xBB\xBFJASC-PAL")) {
    return ReadJasc(bytes);
  }
  if (StartsWith(bytes, "GIMP Palette") || StartsWith(bytes, "\xEF\xBB\xBFGIMP Palette")) {
    return ReadGimp(bytes);
  }
  if (StartsWith(bytes, "RIFF")) {
    return ReadRiff(bytes);
  }
  if (bytes.size() == 4 * kColourCount) {
    return ReadRaw(bytes, 4);
  }
  if (bytes.size() == 3 * kColourCount) {
    return ReadRaw(bytes, 3);
  }
  // A 1000-byte file with no header gives "1000 bytes, not 768 or 1024, and no JASC-PAL, RIFF or
  // GIMP header".
  return Refused(CountText(bytes.size(), "byte", "bytes") +
                 ", not 768 or 1024, and no JASC-PAL, RIFF or GIMP header");
}

PaletteResult ReadPaletteFile(FileSystem& files, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  bool read = false;
  try {
    read = files.ReadAll(path, bytes, error);
  } catch (const std::bad_alloc&) {
    error = "there is not enough memory for the file";
  } catch (const std::exception&) {
    read = false;  // e.g. a size the vector cannot take
  }
  if (!read) {
    std::string problem = DescribeFileProblem(path, false);
    PaletteResult result;
    result.Status = PaletteStatus::FileUnreadable;
    // A description of the file on disk, when DescribeFileProblem has one, replaces the reader's
    // own error.
    result.Details = problem.empty() ? error : std::move(problem);
    return result;
  }
  return ReadPalette(bytes);
}

std::vector<std::string> PaletteCandidates(const std::string& programFolder,
                                           const std::string& mapPath) {
  std::vector<std::string> candidates;
  const std::filesystem::path name = PathFromText(std::string(kPaletteFileName));
  std::filesystem::path program;
  if (!programFolder.empty()) {
    program = PathFromText(programFolder);
    candidates.push_back(TextFromPath(program / name));
  }
  if (!mapPath.empty()) {
    const std::filesystem::path folder = PathFromText(mapPath).parent_path();
    // Both paths get a trailing separator and are normalised, so "maps" and "maps/" compare equal.
    // The comparison is lexical only and never consults the disk.
    const auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
      return (a / "").lexically_normal() == (b / "").lexically_normal();
    };
    // A map path with no folder part, such as "map.tnt", is compared as "."; when no program
    // folder is given, the map's folder is always added.
    if (programFolder.empty() || !same(folder.empty() ? "." : folder, program)) {
      candidates.push_back(TextFromPath(folder / name));
    }
  }
  return candidates;
}

PaletteSearch FindPalette(FileSystem& files, const std::string& programFolder,
                          const std::string& mapPath) {
  PaletteSearch search;
  search.Looked = PaletteCandidates(programFolder, mapPath);
  // The first existing candidate wins, and Looked still lists every candidate so that the caller
  // can show all the places it tried.
  for (const std::string& path : search.Looked) {
    if (files.Exists(path)) {
      search.Found = path;
      break;
    }
  }
  return search;
}

}  // namespace stmk
