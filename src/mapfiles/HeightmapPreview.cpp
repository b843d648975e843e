#include "mapfiles/HeightmapPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace stmk {
namespace {

// Position of picHeightmap in its frame when it stands at its home, and its
// outer size with no heightmap; the border adds 2 pixels on each side.
constexpr std::int32_t kHomeLeft = 8;
constexpr std::int32_t kHomeTop = 56;
constexpr std::int32_t kEmptySide = 160;
constexpr std::int32_t kBorders = 4;

std::int32_t RoundHalfUp(double x) { return static_cast<std::int32_t>(std::floor(x + 0.5)); }

// (v + mean × (n − 1)) / n rounded to the nearest integer, halves to even.
std::uint8_t RunningMean(std::uint8_t mean, std::uint8_t v, std::int64_t n) {
  const std::int64_t sum = v + static_cast<std::int64_t>(mean) * (n - 1);
  std::int64_t q = sum / n;
  const std::int64_t twiceRest = 2 * (sum % n);
  if (twiceRest > n || (twiceRest == n && q % 2 != 0)) ++q;
  return static_cast<std::uint8_t>(q);
}

bool HasUsableHeightmap(const Heightmap& h) {
  return h.Loaded == 1 && h.Width > 0 && h.Height > 0 &&
         h.Cells.size() == static_cast<std::size_t>(h.Width) * static_cast<std::size_t>(h.Height);
}

}  // namespace

PreviewImage BuildHeightmapPreview(const Heightmap& heightmap) {
  PreviewImage image;
  if (!HasUsableHeightmap(heightmap)) return image;
  const std::int32_t w = heightmap.Width;
  const std::int32_t h = heightmap.Height;
  // Never larger than the map; the shorter side follows the longer one's
  // scale. A side that would round to no pixel keeps one.
  std::int32_t c = 0;
  std::int32_t d = 0;
  double fx = 0;
  double fy = 0;
  if (w < h) {
    c = std::min(h, PreviewSide);
    fy = static_cast<double>(c) / h;
    d = std::max(1, RoundHalfUp(w * fy));
    fx = static_cast<double>(d) / w;
  } else {
    d = std::min(w, PreviewSide);
    fx = static_cast<double>(d) / w;
    c = std::max(1, RoundHalfUp(h * fx));
    fy = static_cast<double>(c) / h;
  }
  image.Columns = d;
  image.Rows = c;
  image.MarginTop = (PreviewSide - c) / 2;
  image.MarginLeft = (PreviewSide - d) / 2;
  image.Gray.assign(static_cast<std::size_t>(c) * static_cast<std::size_t>(d), 0);
  std::vector<std::int64_t> count(image.Gray.size(), 0);

  // Column and row of the preview pixel of each map column and row.
  std::vector<std::int32_t> pxOf(static_cast<std::size_t>(w));
  for (std::int32_t j = 0; j < w; ++j) {
    pxOf[static_cast<std::size_t>(j)] =
        std::min(d - 1, static_cast<std::int32_t>(std::floor(j * fx)));
  }
  for (std::int32_t i = 0; i < h; ++i) {
    const std::int32_t py = std::min(c - 1, static_cast<std::int32_t>(std::floor(i * fy)));
    const std::uint8_t* row = heightmap.Cells.data() + static_cast<std::size_t>(i) * w;
    for (std::int32_t j = 0; j < w; ++j) {
      const std::size_t at = static_cast<std::size_t>(py) * d +
                             static_cast<std::size_t>(pxOf[static_cast<std::size_t>(j)]);
      const std::int64_t n = ++count[at];
      image.Gray[at] = RunningMean(image.Gray[at], row[j], n);
    }
  }
  return image;
}

PixelRect PreviewBoxGeometry(const PreviewImage& image) {
  if (image.Columns <= 0 || image.Rows <= 0) {
    return {kHomeLeft, kHomeTop, kEmptySide, kEmptySide};
  }
  return {kHomeLeft + image.MarginLeft, kHomeTop + image.MarginTop, image.Columns + kBorders,
          image.Rows + kBorders};
}

std::optional<PixelRect> AreaRectangleGeometry(const Profile& profile) {
  const Heightmap& h = profile.Heightmap;
  if (h.Loaded != 1) return std::nullopt;
  const std::int32_t longest = std::max(h.Width, h.Height);
  if (longest <= 0) return std::nullopt;
  const double s = static_cast<double>(std::min(longest, PreviewSide)) / longest;
  const PlacementArea& a = profile.Area;
  // The dotted border runs one pixel outside the area's pixels on every side.
  // An area from a damaged file may be as large as int32 allows: the sums are
  // taken in 64 bits and held within int32.
  const auto pixels = [s](std::int32_t tiles, std::int64_t border) {
    const std::int64_t v = static_cast<std::int64_t>(std::floor(tiles * s + 0.5)) + border;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return PixelRect{pixels(a.OffsetLeft, -1), pixels(a.OffsetTop, -1), pixels(a.Width, 2),
                   pixels(a.Height, 2)};
}

}  // namespace stmk
