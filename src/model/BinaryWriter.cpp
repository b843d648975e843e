/*
 * Appends little-endian integers, Windows-1252 strings with a 16-bit length, and array headers to
 * a growing vector. It uses the same layouts that BinaryReader reads back.
 */
#include "model/BinaryWriter.h"

#include <string>

#include "model/TextEncoding.h"

namespace stmk {

void BinaryWriter::Int16(std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  bytes_.push_back(static_cast<std::uint8_t>(v & 0xFFU));
  bytes_.push_back(static_cast<std::uint8_t>(v >> 8U));
}

void BinaryWriter::Int32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (unsigned shift = 0; shift < 32; shift += 8) {
    bytes_.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFFU));
  }
}

void BinaryWriter::String(std::string_view utf8) {
  std::string text = Utf8ToCp1252(utf8);
  // The cut is made after conversion, so it counts the bytes that go into the file rather than the
  // UTF-8 bytes.
  if (text.size() > MaxStringBytes) {
    text.resize(MaxStringBytes);
  }
  // The length goes through uint16, so 65535 is written as FF FF. The reader takes FF FF back as
  // unsigned.
  Int16(static_cast<std::int16_t>(static_cast<std::uint16_t>(text.size())));
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void BinaryWriter::ArrayHeader(std::size_t count) {
  if (count == 0) {
    Int16(0);
    return;
  }
  Int16(1);
  Int32(static_cast<std::int32_t>(count));
  Int32(0);
}

}  // namespace stmk
