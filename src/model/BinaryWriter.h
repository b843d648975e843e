#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace stmk {

/// Appends little-endian values to a byte buffer, in the encodings of the
/// profile file (strings with a 16-bit length, counted-array headers).
class BinaryWriter {
 public:
  /// Longest string the 16-bit length can describe, in bytes of the file.
  static constexpr std::size_t MaxStringBytes = 0xFFFF;

  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Bytes(std::span<const std::uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  }
  void Int16(std::int16_t value);
  void Int32(std::int32_t value);
  /// UTF-8 text as Windows-1252 with a 16-bit length. Text beyond
  /// MaxStringBytes is cut; savers check for that first.
  void String(std::string_view utf8);
  /// 00 00 for an empty array, else 01 00, the int32 count and the lower bound 0.
  void ArrayHeader(std::size_t count);

  [[nodiscard]] std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace stmk
