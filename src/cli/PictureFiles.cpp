/*
 * Turns pictures into file bytes. EncodePng uses libpng's simplified write API when the build
 * defines STMK_HAVE_PNG and otherwise returns nothing. EncodeChancePgm writes a 16-bit binary PGM
 * of per-tile chances without any library.
 */
#include "cli/PictureFiles.h"

#ifdef STMK_HAVE_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

namespace stmk::cli {

std::optional<std::vector<std::uint8_t>> EncodePng(const RgbPicture& picture) {
#ifndef STMK_HAVE_PNG
  (void)picture;
  return std::nullopt;  // a build without libpng writes no PNG
#else
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.Width);
  image.height = static_cast<png_uint_32>(picture.Height);
  image.format = PNG_FORMAT_RGB;
  // Rows are packed with 3 bytes a pixel and no padding, so Bytes must hold Width × Height × 3
  // bytes.
  const png_int_32 stride = picture.Width * 3;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.Bytes.data(), stride, nullptr) ==
      0) {
    png_image_free(&image);
    return std::nullopt;
  }
  // The second call fills the buffer and sets `size` to the length written, hence the resize.
  std::vector<std::uint8_t> bytes(size);
  if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.Bytes.data(), stride,
                                nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
#endif
}

std::vector<std::uint8_t> EncodeChancePgm(std::int32_t width, std::int32_t height,
                                          const std::vector<float>& chance) {
  const std::string header =
      "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n65535\n";
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  // Negative dimensions count as zero samples, though the header still shows them as given.
  const std::size_t samples =
      static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
  bytes.reserve(bytes.size() + samples * 2);
  for (std::size_t i = 0; i < samples; ++i) {
    // Samples past the end of `chance` are written as 0, and values are clamped to 0..1; 0.5 gives
    // nearbyint(32767.5) = 32768 under the default rounding.
    const double p =
        std::clamp(static_cast<double>(i < chance.size() ? chance[i] : 0.0F), 0.0, 1.0);
    const auto v = static_cast<std::uint16_t>(std::nearbyint(65535.0 * p));
    // High byte first: 32768 is written as 0x80 then 0x00.
    bytes.push_back(static_cast<std::uint8_t>(v >> 8U));
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFFU));
  }
  return bytes;
}

}  // namespace stmk::cli
