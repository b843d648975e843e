#include "model/BinaryReader.h"

#include <string_view>

#include "model/TextEncoding.h"

namespace stmk {

const std::uint8_t* BinaryReader::Take(std::size_t count) {
  if (count > Remaining()) {
    throw FileFormatError("the file ends at byte " + std::to_string(bytes_.size()) + " where " +
                          std::to_string(count) + " more bytes were expected");
  }
  const std::uint8_t* p = bytes_.data() + position_;
  position_ += count;
  return p;
}

std::uint8_t BinaryReader::Byte() { return *Take(1); }

std::int16_t BinaryReader::Int16() {
  const std::uint8_t* p = Take(2);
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
  const auto length = static_cast<std::uint16_t>(Int16());
  const std::uint8_t* p = Take(length);
  return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p), length));
}

std::size_t BinaryReader::CheckedCount(std::int64_t count, std::size_t minElementSize) const {
  if (count < 0) {
    throw FileFormatError("negative count " + std::to_string(count) + " at byte " +
                          std::to_string(position_));
  }
  const auto n = static_cast<std::size_t>(count);
  if (minElementSize > 0 && n > Remaining() / minElementSize) {
    throw FileFormatError("count " + std::to_string(count) + " at byte " +
                          std::to_string(position_) + " exceeds the rest of the file");
  }
  return n;
}

std::size_t BinaryReader::Count(std::size_t minElementSize) {
  return CheckedCount(Int32(), minElementSize);
}

std::size_t BinaryReader::ArrayHeader(std::size_t minElementSize) {
  const std::int16_t dimensions = Int16();
  if (dimensions == 0) {
    return 0;
  }
  if (dimensions != 1) {
    throw FileFormatError("an array with " + std::to_string(dimensions) + " dimensions");
  }
  const std::int32_t count = Int32();
  if (Int32() != 0) {
    throw FileFormatError("an array whose lower bound is not 0");
  }
  return CheckedCount(count, minElementSize);
}

std::span<const std::uint8_t> BinaryReader::Bytes(std::size_t count) {
  return {Take(count), count};
}

void BinaryReader::Skip(std::size_t count) { Take(count); }

}  // namespace stmk
