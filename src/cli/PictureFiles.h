#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mapfiles/MapPicture.h"

namespace stmk::cli {

/// The picture as PNG file bytes (8-bit RGB); nothing when encoding fails.
std::optional<std::vector<std::uint8_t>> EncodePng(const RgbPicture& picture);

/// A binary PGM (P5, maxval 65535, big-endian samples) of width × height
/// samples, each round(65535 · p) for the chance p of that tile.
std::vector<std::uint8_t> EncodeChancePgm(std::int32_t width, std::int32_t height,
                                          const std::vector<float>& chance);

}  // namespace stmk::cli
