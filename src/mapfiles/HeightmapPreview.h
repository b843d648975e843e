#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/Profile.h"

namespace stmk {

inline constexpr std::int32_t PreviewSide = 156;

/// The gray preview of a heightmap: Columns × Rows pixels, row after row.
struct PreviewImage {
  std::int32_t Columns = 0;  ///< d
  std::int32_t Rows = 0;     ///< c
  std::int32_t MarginTop = 0;
  std::int32_t MarginLeft = 0;
  std::vector<std::uint8_t> Gray;  ///< Gray[y * Columns + x]
};

struct PixelRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Preview of a loaded heightmap (running mean rounded half to even after
/// every cell); empty image when none is loaded.
PreviewImage BuildHeightmapPreview(const Heightmap& heightmap);
/// Where picHeightmap stands in its frame and its outer size (border
/// included): the home box of 160 × 160 when nothing is loaded.
PixelRect PreviewBoxGeometry(const PreviewImage& image);
/// The red area rectangle in preview-image pixels; none when no heightmap.
std::optional<PixelRect> AreaRectangleGeometry(const Profile& profile);

}  // namespace stmk
