#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stmk {

/// Raised while reading a file whose bytes do not form what was expected.
class FileFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Reads little-endian values from a byte buffer. Every read is checked
/// against the bytes that remain; running short raises FileFormatError.
/// Counts are checked against the remaining bytes before anyone allocates.
class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t Byte();
  std::int16_t Int16();
  std::int32_t Int32();
  /// A 16-bit length and that many bytes of Windows-1252 text, as UTF-8.
  std::string String();

  /// A top-level list's int32 count. Negative counts, and counts that the
  /// remaining bytes cannot hold at `minElementSize` bytes each, are errors;
  /// `what` names the elements in the error ("groups").
  std::size_t Count(std::size_t minElementSize, std::string_view what = "entries");
  /// The header of a counted array: int16 dimensions (0 = empty, 1 = one
  /// dimension followed by the int32 element count and the int32 lower bound,
  /// which must be 0). Returns the element count, checked like Count().
  std::size_t ArrayHeader(std::size_t minElementSize);

  /// The next `count` bytes as they are.
  std::span<const std::uint8_t> Bytes(std::size_t count);
  void Skip(std::size_t count);
  [[nodiscard]] std::size_t Remaining() const { return bytes_.size() - position_; }
  [[nodiscard]] std::size_t Position() const { return position_; }

 private:
  const std::uint8_t* Take(std::size_t count);
  /// `count`, read at byte `at`, checked as Count() says.
  std::size_t CheckedCount(std::int64_t count, std::size_t at, std::size_t minElementSize,
                           std::string_view what) const;

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace stmk
