/*
 * Reads the profile file's little-endian integers, length-prefixed strings and counted-array
 * headers from a span, moving one cursor forward. Every read goes through Take, which checks the
 * remaining bytes before it moves the position, so a short file raises FileFormatError naming the
 * file's size instead of reading past the end. Count and ArrayHeader both hand their number to
 * CheckedCount, which rejects negative counts and counts that the remaining bytes could not hold,
 * before any caller sizes a container from them.
 */
#include "model/BinaryReader.h"

#include <string_view>

#include "model/NumberText.h"
#include "model/TextEncoding.h"

namespace stmk {

// When this throws, the position is unchanged. The pointer it returns points into the caller's
// buffer, so it is valid only as long as those bytes are.
const std::uint8_t* BinaryReader::Take(std::size_t count) {
  if (count > Remaining()) {
    throw FileFormatError("the file ends at byte " +
                          GroupedNumber(static_cast<std::int64_t>(bytes_.size())));
  }
  const std::uint8_t* p = bytes_.data() + position_;
  position_ += count;
  return p;
}

std::uint8_t BinaryReader::Byte() { return *Take(1); }

std::int16_t BinaryReader::Int16() {
  const std::uint8_t* p = Take(2);
  // The low byte comes first. For example, bytes 34 12 give 0x1234, and FF FF give -1 once the
  // value is cast to signed.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8U)));
}

std::int32_t BinaryReader::Int32() {
  const std::uint8_t* p = Take(4);
  const std::uint32_t v =
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8U) |
      (static_cast<std::uint32_t>(p[2]) << 16U) | (static_cast<std::uint32_t>(p[3]) << 24U);
  return static_cast<std::int32_t>(v);
}

std::string BinaryReader::String() {
  // The length is read as signed, then taken back as unsigned, so lengths from 32768 to 65535
  // survive. Bytes FF FF mean 65535 bytes, not -1.
  const auto length = static_cast<std::uint16_t>(Int16());
  const std::uint8_t* p = Take(length);
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length));
}

std::size_t BinaryReader::CheckedCount(std::int64_t count, std::size_t at,
                                       std::size_t minElementSize, std::string_view what) const {
  if (count < 0) {
    throw FileFormatError("the count " + GroupedNumber(count) + " at byte " +
                          GroupedNumber(static_cast<std::int64_t>(at)) + " is negative");
  }
  const auto n = static_cast<std::size_t>(count);
  // Dividing instead of multiplying keeps n * minElementSize from overflowing. With 10 bytes left
  // and 4 bytes per element, at most 2 fit, so a count of 3 fails. A minElementSize of 0 skips the
  // check.
  if (minElementSize > 0 && n > Remaining() / minElementSize) {
    throw FileFormatError("the file ends at byte " +
                          GroupedNumber(static_cast<std::int64_t>(bytes_.size())) +
                          ", too soon for the " + GroupedNumber(count) + " " + std::string(what) +
                          " counted at byte " + GroupedNumber(static_cast<std::int64_t>(at)));
  }
  return n;
}

std::size_t BinaryReader::Count(std::size_t minElementSize, std::string_view what) {
  // The position is taken before the Int32 is read, so the error names the first byte of the
  // count.
  const std::size_t at = position_;
  return CheckedCount(Int32(), at, minElementSize, what);
}

std::size_t BinaryReader::ArrayHeader(std::size_t minElementSize) {
  const std::int16_t dimensions = Int16();
  if (dimensions == 0) {
    return 0;
  }
  if (dimensions != 1) {
    throw FileFormatError("an array at byte " +
                          GroupedNumber(static_cast<std::int64_t>(position_) - 2) + " has " +
                          std::to_string(dimensions) + " dimensions");
  }
  const std::size_t at = position_;
  const std::int32_t count = Int32();
  // The lower bound follows the count. Any value other than 0 is refused before the count is
  // checked.
  if (Int32() != 0) {
    throw FileFormatError("the array at byte " + GroupedNumber(static_cast<std::int64_t>(at) - 2) +
                          " does not start at index 0");
  }
  return CheckedCount(count, at, minElementSize, "entries");
}

std::span<const std::uint8_t> BinaryReader::Bytes(std::size_t count) {
  return {Take(count), count};
}

void BinaryReader::Skip(std::size_t count) { Take(count); }

}  // namespace stmk
