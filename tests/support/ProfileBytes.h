#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace stmk::test {

/// Writes the little-endian items of a profile file by hand, for the older
/// versions that the program reads but no longer writes.
class ProfileBytes {
 public:
  ProfileBytes& I32(std::int32_t v) { return Put(static_cast<std::uint32_t>(v), 4); }
  ProfileBytes& I16(std::int16_t v) { return Put(static_cast<std::uint16_t>(v), 2); }
  ProfileBytes& U8(std::uint8_t v) { return Put(v, 1); }
  ProfileBytes& Str(const std::string& s) {
    I16(static_cast<std::int16_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  ProfileBytes& EmptyArray() { return I16(0); }
  /// The header of a counted array with `count` elements.
  ProfileBytes& ArrayHeader(std::int32_t count) { return I16(1).I32(count).I32(0); }
  ProfileBytes& Restriction(std::int32_t distMin) {
    return U8(1).I32(distMin).I32(0).U8(0).U8(0).I32(0).I32(0).U8(0);
  }
  [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  ProfileBytes& Put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
};

/// Version 5: two groups "Trees" and "Rocks" with an asymmetric group
/// matrix (0→1 stored as 100, 1→0 as 200), edge flag set, area 20 × 30 with
/// left offset 3 and top offset 5.
inline std::vector<std::uint8_t> Version5File() {
  ProfileBytes b;
  b.I32(5).I32(2);
  const char* names[] = {"Trees", "Rocks"};
  const std::int32_t matrix[2][2] = {{16, 100}, {200, 16}};
  for (int g = 0; g < 2; ++g) {
    b.Str(names[g]).ArrayHeader(1).Str(g == 0 ? "tree1" : "rock1").I32(1);
    b.U8(0).I32(5000).I32(0);
    b.EmptyArray().EmptyArray();
    b.ArrayHeader(2).Restriction(matrix[g][0]).Restriction(matrix[g][1]);
    b.EmptyArray();
  }
  b.I32(0).I32(0).I32(0);                             // ranges, locations
  b.I32(20).I32(30).I16(3).I16(5).U8(0).U8(1).U8(0);  // area
  b.U8(0).I32(0).I32(0).EmptyArray();                 // heightmap
  b.I32(0);                                           // placed features
  return b.Bytes();
}

/// Version 4: one group "Old" at 2.5 % over a 40 × 20 area, group distance
/// 31, one feature name "bush".
inline std::vector<std::uint8_t> Version4File() {
  ProfileBytes b;
  b.I32(4).I32(1);
  b.Str("Old").I32(250).U8(0).U8(255).U8(255).I16(0).I16(0).I16(0);
  b.ArrayHeader(1).I16(31);
  b.ArrayHeader(1).Str("bush").I32(1);
  b.EmptyArray().U8(0).I16(0);
  b.I32(0);                                       // locations
  b.I32(40).I32(20).I16(0).I16(0).I16(0).I16(0);  // area: width, height
  b.I16(0).I32(0).I32(0).EmptyArray();            // heightmap
  return b.Bytes();
}

}  // namespace stmk::test
