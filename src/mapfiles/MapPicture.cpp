/*
 * Renders a profile's map as an RGB picture at S × S pixels a tile and supplies the colour helpers
 * it uses. RenderMapPicture sizes the picture from MapExtentOf and fills its base either from the
 * TNT map's own picture (FillFromMapPicture) or from hill-shaded heights (ShadeTiles, then
 * FillFromTiles). Both paths lay the tile layers from ForEachTileLayer over that base. Distance
 * circles, the area outline and the location markers are then drawn pixel by pixel through
 * PixelCanvas. The order of these steps decides what covers what: each later one paints over the
 * earlier.
 */
#include "mapfiles/MapPicture.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace stmk {

namespace {

// Twelve colours; GroupColour wraps group indices onto them, so group 12 looks like group 0.
constexpr std::array<Rgb, 12> kGroupPalette = {
    0xFFE6194B, 0xFF3CB44B, 0xFF4363D8, 0xFFF58231, 0xFF911EB4, 0xFF42D4F4,
    0xFFF032E6, 0xFFBFEF45, 0xFFFABED4, 0xFF469990, 0xFFFFE119, 0xFF9A6324,
};

/// Stops of the chance ramp at 0, 0.25, 0.5, 0.75 and 1.
constexpr std::array<std::array<int, 3>, 5> kRamp = {{
    {68, 1, 84},
    {59, 82, 139},
    {33, 145, 140},
    {94, 201, 98},
    {253, 231, 37},
}};

// Components must already lie in 0..255, as a larger one would spill into the neighbouring byte;
// the callers round interpolations between in-range values, which stay in range.
Rgb MakeRgb(int r, int g, int b) {
  return 0xFF000000U | (static_cast<Rgb>(r) << 16U) | (static_cast<Rgb>(g) << 8U) |
         static_cast<Rgb>(b);
}

/// Sets pixels of a finished picture; pixels outside it are left out.
class PixelCanvas {
 public:
  explicit PixelCanvas(RgbPicture& picture) : picture_(picture) {}

  // The bounds check lets callers pass coordinates beyond any edge. The byte offset relies on
  // Bytes holding Width × Height × 3, as RenderMapPicture sizes it.
  void Set(std::int64_t y, std::int64_t x, Rgb colour) {
    if (y < 0 || x < 0 || y >= picture_.Height || x >= picture_.Width) {
      return;
    }
    std::uint8_t* p = picture_.Bytes.data() + (y * picture_.Width + x) * 3;
    p[0] = static_cast<std::uint8_t>(colour >> 16U);
    p[1] = static_cast<std::uint8_t>(colour >> 8U);
    p[2] = static_cast<std::uint8_t>(colour);
  }

  /// The pixels from x0 to x1 (both included) of row y.
  void Row(std::int64_t y, std::int64_t x0, std::int64_t x1, Rgb colour) {
    // The loop bounds are clamped to the picture, so a row reaching far past it costs only the
    // visible pixels; Set still rejects a y outside it.
    for (std::int64_t x = std::max<std::int64_t>(x0, 0);
         x <= std::min<std::int64_t>(x1, picture_.Width - 1); ++x) {
      Set(y, x, colour);
    }
  }

  /// The pixels from y0 to y1 (both included) of column x.
  void Column(std::int64_t x, std::int64_t y0, std::int64_t y1, Rgb colour) {
    for (std::int64_t y = std::max<std::int64_t>(y0, 0);
         y <= std::min<std::int64_t>(y1, picture_.Height - 1); ++y) {
      Set(y, x, colour);
    }
  }

 private:
  RgbPicture& picture_;
};

/// Where a pixel lies around a centre, as a number that grows from 0 to 4
/// once round the circle (a quarter turn each): exact arithmetic only, so
/// that every system draws the same dashes.
double TurnOf(double y, double x) {
  if (y == 0.0 && x == 0.0) {
    return 0.0;
  }
  if (y >= 0.0) {
    return x >= 0.0 ? y / (x + y) : 1.0 + (-x) / (y - x);
  }
  return x < 0.0 ? 2.0 + (-y) / (-x - y) : 3.0 + x / (x - y);
}

/// A circle's line, 1.5 pixels wide, centred on `radius` pixels around
/// (cy, cx) in picture pixels (a pixel's centre lies at its index + 0.5).
/// Dashed as the Map View's dash line: 6 pixels drawn, 3 left out.
void DrawCircle(PixelCanvas& canvas, std::int64_t height, std::int64_t width, double cy, double cx,
                double radius, Rgb colour, bool dashed) {
  constexpr double kHalfWidth = 0.75;
  constexpr double kDash = 6.0;
  constexpr double kDashPeriod = 9.0;
  // Turn × π/2 × radius approximates the arc length from the start, since a full turn of 4 gives
  // 2π·radius. For radius 10 at turn 0.5 the length is about 7.85, and 7.85 mod 9 ≥ 6 puts that
  // pixel in a gap.
  constexpr double kQuarterTurn = 1.5707963267948966;
  // The negated test also turns away NaN, not just zero and negative radii.
  if (!(radius > 0.0)) {
    return;
  }
  const double outer = radius + kHalfWidth;
  // For radii below 0.75 the inner edge is clamped at 0, so the line becomes a filled disc.
  const double inner = std::max(radius - kHalfWidth, 0.0);
  const double outer2 = outer * outer;
  const double inner2 = inner * inner;
  // Rows are clamped to the picture before the cast, so only visible rows are scanned.
  const auto y0 = static_cast<std::int64_t>(std::max(std::floor(cy - outer), 0.0));
  const auto y1 =
      static_cast<std::int64_t>(std::min(std::ceil(cy + outer), static_cast<double>(height - 1)));
  const auto drawSpan = [&](std::int64_t y, double dy, std::int64_t x0, std::int64_t x1) {
    for (std::int64_t x = std::max<std::int64_t>(x0, 0); x <= std::min(x1, width - 1); ++x) {
      const double dx = static_cast<double>(x) + 0.5 - cx;
      const double d2 = dy * dy + dx * dx;
      if (d2 > outer2 || d2 < inner2) {
        continue;
      }
      if (dashed && std::fmod(TurnOf(dy, dx) * kQuarterTurn * radius, kDashPeriod) >= kDash) {
        continue;
      }
      canvas.Set(y, x, colour);
    }
  };
  for (std::int64_t y = y0; y <= y1; ++y) {
    const double dy = static_cast<double>(y) + 0.5 - cy;
    if (dy * dy > outer2) {
      continue;
    }
    // The pixels between the outer and the inner edge, left and right of the
    // centre, one pixel wider on each side for rounding.
    const double reach = std::sqrt(outer2 - dy * dy);
    const double hole = dy * dy < inner2 ? std::sqrt(inner2 - dy * dy) : 0.0;
    // The spans are widened by a pixel outside and narrowed by a pixel inside the hole, and the
    // exact distance test in drawSpan decides each pixel. With cx = 10.5, reach 3 and hole 1.5,
    // pixels 6..9 and 12..15 are tested, while 10 and 11, whose centres lie within the hole, are
    // skipped.
    const auto left = static_cast<std::int64_t>(std::floor(cx - reach)) - 1;
    const auto right = static_cast<std::int64_t>(std::ceil(cx + reach)) + 1;
    const auto holeLeft = static_cast<std::int64_t>(std::ceil(cx - hole)) + 1;
    const auto holeRight = static_cast<std::int64_t>(std::floor(cx + hole)) - 1;
    // When the hole is too narrow to skip any pixel, the whole chord is scanned once rather than
    // as two overlapping spans.
    if (holeLeft > holeRight) {
      drawSpan(y, dy, left, right);
    } else {
      drawSpan(y, dy, left, holeLeft - 1);
      drawSpan(y, dy, holeRight + 1, right);
    }
  }
}

/// Where a location's marker and circles are centred, in picture pixels: its
/// point in tiles plus half a tile each way, as the Map View places it.
std::pair<double, double> LocationCentre(const AreaPixel& point, const PlacementArea& area,
                                         std::int32_t scale) {
  // Area pixels over 16 give area tiles, and the area's offset moves them onto the map. For point
  // (32, 8), offset (10, 5) and scale 4: row 2 + 10 + 0.5 = 12.5, so 50 px; column 0.5 + 5 + 0.5 =
  // 6, so 24 px.
  const double row = static_cast<double>(point.Y) / 16.0 + area.OffsetTop + 0.5;
  const double col = static_cast<double>(point.X) / 16.0 + area.OffsetLeft + 0.5;
  return {row * scale, col * scale};
}

void DrawDistanceCircles(PixelCanvas& canvas, const RgbPicture& picture, const Profile& profile,
                         const std::vector<AreaPixel>& points, std::int32_t groupIndex,
                         std::int32_t scale) {
  if (groupIndex < 0 || groupIndex >= profile.GroupCount()) {
    return;
  }
  const Group& group = profile.Groups[static_cast<std::size_t>(groupIndex)];
  // The smallest of the three sizes bounds k, so lists of unequal length are never read past any
  // end.
  const std::size_t count =
      std::min({points.size(), profile.Locations.size(), group.RestLocation.size()});
  for (std::size_t k = 0; k < count; ++k) {
    const DistanceRestriction& r = group.RestLocation[k];
    const auto centre = LocationCentre(points[k], profile.Area, scale);
    // Distances are in area pixels, 16 to a tile.
    const auto circle = [&](double distance, Rgb colour, bool dashed) {
      // For a distance of 64 area pixels at scale 3: 64 / 16 × 3 = 12 pixels of radius.
      DrawCircle(canvas, picture.Height, picture.Width, centre.first, centre.second,
                 distance / 16.0 * scale, colour, dashed);
    };
    // Only exactly 1 switches a circle on.
    if (r.UseDistMin == 1) {
      circle(r.DistMin, kCircleMinColour, false);
      if (r.DistMinFadeInset > 0) {
        circle(static_cast<double>(r.DistMin) + r.DistMinFadeInset, kCircleMinColour, true);
      }
    }
    if (r.UseDistMax == 1) {
      circle(r.DistMax, kCircleMaxColour, false);
      if (r.DistMaxFadeInset > 0) {
        // A maximum minus an inset at or below zero gives a radius that DrawCircle declines to
        // draw.
        circle(static_cast<double>(r.DistMax) - r.DistMaxFadeInset, kCircleMaxColour, true);
      }
    }
  }
}

void DrawLocations(PixelCanvas& canvas, const Profile& profile,
                   const std::vector<AreaPixel>& points, std::int32_t scale) {
  constexpr double kDotRadius = 3.5;
  constexpr double kRingRadius = 4.5;
  const std::size_t count = std::min(points.size(), profile.Locations.size());
  for (std::size_t k = 0; k < count; ++k) {
    const auto [cy, cx] = LocationCentre(points[k], profile.Area, scale);
    // The 10 × 10 box from floor(centre − 4.5) holds every pixel whose centre lies within 4.5 of
    // the marker's centre. A later marker paints over an earlier one where they overlap.
    const auto y0 = static_cast<std::int64_t>(std::floor(cy - kRingRadius));
    const auto x0 = static_cast<std::int64_t>(std::floor(cx - kRingRadius));
    for (std::int64_t y = y0; y <= y0 + 9; ++y) {
      for (std::int64_t x = x0; x <= x0 + 9; ++x) {
        const double dy = static_cast<double>(y) + 0.5 - cy;
        const double dx = static_cast<double>(x) + 0.5 - cx;
        const double d2 = dy * dy + dx * dx;
        if (d2 <= kDotRadius * kDotRadius) {
          canvas.Set(y, x, kLocationColour);
        } else if (d2 <= kRingRadius * kRingRadius) {
          canvas.Set(y, x, kLocationRingColour);
        }
      }
    }
  }
}

/// The area's outline on the outermost pixels of its outermost tiles, so
/// that an area covering the whole map keeps its outline in the picture.
void DrawAreaOutline(PixelCanvas& canvas, const PlacementArea& area, std::int32_t scale) {
  // An empty area has no outline.
  if (area.Height <= 0 || area.Width <= 0) {
    return;
  }
  const std::int64_t top = std::int64_t{area.OffsetTop} * scale;
  const std::int64_t left = std::int64_t{area.OffsetLeft} * scale;
  // The −1 keeps the outline on the last pixel of the last tile: OffsetTop 2, Height 3 and scale 4
  // give rows 8 and 19. Edges beyond the picture are dropped by the canvas.
  const std::int64_t bottom = (std::int64_t{area.OffsetTop} + area.Height) * scale - 1;
  const std::int64_t right = (std::int64_t{area.OffsetLeft} + area.Width) * scale - 1;
  canvas.Row(top, left, right, kAreaColour);
  canvas.Row(bottom, left, right, kAreaColour);
  canvas.Column(left, top, bottom, kAreaColour);
  canvas.Column(right, top, bottom, kAreaColour);
}

}  // namespace

// The heightmap counts only when it is loaded. The area's far corner is summed in 64 bits and
// negative ends give 0: a 100-row heightmap with an area at offset 90, 20 rows high, gives 110
// rows.
MapExtent MapExtentOf(const Profile& profile) {
  const Heightmap& map = profile.Heightmap;
  const PlacementArea& area = profile.Area;
  MapExtent extent;
  if (map.Loaded != 0) {
    extent.Height = std::max(map.Height, 0);
    extent.Width = std::max(map.Width, 0);
  }
  const std::int64_t bottom = std::int64_t{area.OffsetTop} + area.Height;
  const std::int64_t right = std::int64_t{area.OffsetLeft} + area.Width;
  extent.Height = std::max(extent.Height, std::max<std::int64_t>(0, bottom));
  extent.Width = std::max(extent.Width, std::max<std::int64_t>(0, right));
  return extent;
}

bool IsDrawable(MapExtent extent) {
  return extent.Height <= kMaxDrawableSide && extent.Width <= kMaxDrawableSide;
}

Rgb GroupColour(std::int32_t group) {
  const auto n = static_cast<std::int32_t>(kGroupPalette.size());
  // The double modulo keeps negative groups in range: −1 gives palette entry 11.
  return kGroupPalette[static_cast<std::size_t>(((group % n) + n) % n)];
}

Rgb ChanceColour(float p) {
  // i is capped at 3, so p = 1 (t = 4) takes the last stop at f = 1. For p = 0.6, t is 2.4, i is 2
  // and f is 0.4, giving (57, 167, 123).
  const double t = std::clamp(static_cast<double>(p), 0.0, 1.0) * 4.0;
  const auto i = std::min(static_cast<std::size_t>(t), std::size_t{3});
  const double f = t - static_cast<double>(i);
  std::array<int, 3> c{};
  for (std::size_t k = 0; k < 3; ++k) {
    c[k] = static_cast<int>(std::lround(kRamp[i][k] + (kRamp[i + 1][k] - kRamp[i][k]) * f));
  }
  return MakeRgb(c[0], c[1], c[2]);
}

// Each channel is mixed linearly, with share 0 giving `under` and share 1 giving `over`; alpha is
// dropped and the result is opaque.
Rgb BlendColour(Rgb under, Rgb over, double share) {
  const auto mix = [&](unsigned shift) {
    const auto a = static_cast<double>((under >> shift) & 0xFFU);
    const auto b = static_cast<double>((over >> shift) & 0xFFU);
    return static_cast<int>(std::lround(a + (b - a) * share));
  };
  return MakeRgb(mix(16), mix(8), mix(0));
}

Rgb ShadeTile(const Heightmap& map, std::int32_t row, std::int32_t col) {
  // Tiles off the heightmap, or beyond a Cells vector shorter than Height × Width, get
  // kNoHeightColour.
  if (map.Loaded == 0 || row < 0 || col < 0 || row >= map.Height || col >= map.Width ||
      static_cast<std::size_t>(row) * static_cast<std::size_t>(map.Width) +
              static_cast<std::size_t>(col) >=
          map.Cells.size()) {
    return kNoHeightColour;
  }
  const auto at = [&](std::int32_t r, std::int32_t c) {
    r = std::clamp(r, 0, map.Height - 1);
    c = std::clamp(c, 0, map.Width - 1);
    const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(map.Width) +
                          static_cast<std::size_t>(c);
    // Neighbours are clamped to the edge, so an edge tile compares with itself on that side.
    return i < map.Cells.size() ? int{map.Cells[i]} : int{map.Cells[0]};
  };
  const int h = at(row, col);
  // A surface rising towards the upper left faces the light.
  const int facing = (at(row, col - 1) - at(row, col + 1)) + (at(row - 1, col) - at(row + 1, col));
  const int light = 256 + std::clamp(facing * 8, -115, 115);
  const int gray = std::clamp(((48 * 256 + h * 200) * light) >> 16, 0, 255);
  return MakeRgb(gray, gray, gray);
}

std::vector<Rgb> ShadeTiles(const Profile& profile, MapExtent extent) {
  // The caller must keep the extent drawable, as its product sizes the vector.
  std::vector<Rgb> tiles(static_cast<std::size_t>(extent.Height) *
                         static_cast<std::size_t>(extent.Width));
  for (std::int64_t r = 0; r < extent.Height; ++r) {
    Rgb* row = tiles.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(extent.Width);
    for (std::int64_t c = 0; c < extent.Width; ++c) {
      row[c] =
          ShadeTile(profile.Heightmap, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c));
    }
  }
  return tiles;
}

namespace {

/// The tile layers in their order: the mask, the map's own features, the
/// placed and the previewed features. `blend(r, c, colour, share)` lays a
/// colour over tile (r, c) with a share, `set(r, c, colour)` covers it.
template <typename Blend, typename Set>
void ForEachTileLayer(const Profile& profile, MapExtent extent, const PictureLayers& layers,
                      Blend&& blend, Set&& set) {
  const auto onMap = [&](std::int64_t r, std::int64_t c) {
    return r >= 0 && c >= 0 && r < extent.Height && c < extent.Width;
  };
  const PlacementArea& area = profile.Area;
  // A mask whose size differs from Area.Height × Area.Width is ignored rather than read out of
  // step.
  if (layers.Mask != nullptr &&
      layers.Mask->size() == static_cast<std::size_t>(std::max(0, area.Height)) *
                                 static_cast<std::size_t>(std::max(0, area.Width))) {
    for (std::int32_t i = 0; i < area.Height; ++i) {
      for (std::int32_t j = 0; j < area.Width; ++j) {
        const std::int64_t r = std::int64_t{i} + area.OffsetTop;
        const std::int64_t c = std::int64_t{j} + area.OffsetLeft;
        // Only tiles with negative map coordinates need skipping: MapExtentOf covers the area's
        // far corner, so r and c stay below the extent. FillFromMapPicture's per-row index relies
        // on this.
        if (r < 0 || c < 0) {
          continue;
        }
        const float p = (*layers.Mask)[static_cast<std::size_t>(i) * area.Width + j];
        blend(r, c, ChanceColour(p), layers.MaskOpacity);
      }
    }
  }
  // Map features cover the mask, and placed features drawn after them cover both.
  if (layers.MapFeatures != nullptr) {
    for (const MapFeature& f : *layers.MapFeatures) {
      if (onMap(f.Row, f.Column)) {
        set(f.Row, f.Column, kMapFeatureColour);
      }
    }
  }
  const auto colourOf = [&](std::int32_t group) {
    const std::vector<Rgb>* colours = layers.GroupColours;
    return colours != nullptr && group >= 0 && static_cast<std::size_t>(group) < colours->size()
               ? (*colours)[static_cast<std::size_t>(group)]
               : GroupColour(group);
  };
  // OnlyGroup hides every other group. Groups past the end of ShownGroups, or negative, count as
  // shown.
  const auto shown = [&](std::int32_t group) {
    if (layers.OnlyGroup && group != *layers.OnlyGroup) {
      return false;
    }
    return layers.ShownGroups == nullptr || group < 0 ||
           static_cast<std::size_t>(group) >= layers.ShownGroups->size() ||
           (*layers.ShownGroups)[static_cast<std::size_t>(group)];
  };
  if (layers.Features) {
    for (const PlacedFeature& f : profile.PlacedFeatures) {
      if (shown(f.GroupIndex) && onMap(f.TileY, f.TileX)) {
        set(f.TileY, f.TileX, colourOf(f.GroupIndex));
      }
    }
  }
  if (layers.PreviewFeatures != nullptr) {
    for (const PlacedFeature& f : *layers.PreviewFeatures) {
      if (shown(f.GroupIndex) && onMap(f.TileY, f.TileX)) {
        blend(f.TileY, f.TileX, colourOf(f.GroupIndex), kPreviewOpacity);
      }
    }
  }
}

/// The picture's pixels from one colour per tile, each a block of S × S.
void FillFromTiles(const std::vector<Rgb>& tiles, MapExtent extent, std::int32_t scale,
                   RgbPicture& picture) {
  std::uint8_t* out = picture.Bytes.data();
  // One pixel row is built per tile row and copied `scale` times. An extent 3 wide at scale 2
  // gives a line of 6 pixels (18 bytes), written twice.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(picture.Width) * 3);
  for (std::int64_t r = 0; r < extent.Height; ++r) {
    std::uint8_t* p = line.data();
    for (std::int64_t c = 0; c < extent.Width; ++c) {
      const Rgb colour = tiles[static_cast<std::size_t>(r * extent.Width + c)];
      for (std::int32_t k = 0; k < scale; ++k) {
        *p++ = static_cast<std::uint8_t>(colour >> 16U);
        *p++ = static_cast<std::uint8_t>(colour >> 8U);
        *p++ = static_cast<std::uint8_t>(colour);
      }
    }
    for (std::int32_t k = 0; k < scale; ++k) {
      out = std::copy(line.begin(), line.end(), out);
    }
  }
}

/// The map's own picture with the tile layers laid on each tile's block of
/// pixels, drawn a band of tile rows at a time.
void FillFromMapPicture(const Profile& profile, MapExtent extent, std::int32_t scale,
                        const PictureLayers& layers, RgbPicture& picture) {
  const auto width = static_cast<std::size_t>(picture.Width);
  const auto s = static_cast<std::int64_t>(scale);
  // The layers of each tile, gathered first so that each band is laid once.
  std::vector<std::vector<std::pair<std::int64_t, std::pair<Rgb, double>>>> byRow(
      static_cast<std::size_t>(extent.Height));
  // No real share reaches 2, so it marks a layer that overwrites instead of blending. Each row's
  // layers keep their gathered order, so later layers still win.
  constexpr double kCover = 2.0;  // share meaning "covers"
  ForEachTileLayer(
      profile, extent, layers,
      [&](std::int64_t r, std::int64_t c, Rgb colour, double share) {
        byRow[static_cast<std::size_t>(r)].push_back({c, {colour, share}});
      },
      [&](std::int64_t r, std::int64_t c, Rgb colour) {
        byRow[static_cast<std::size_t>(r)].push_back({c, {colour, kCover}});
      });
  // The band holds `scale` pixel rows of the full picture width, one tile row at a time.
  std::vector<std::uint32_t> band(width * static_cast<std::size_t>(scale));
  for (std::int64_t r = 0; r < extent.Height; ++r) {
    DrawTntPicture(*layers.MapPicture, *layers.Palette, scale, r, 0, 1, extent.Width,
                   kNoHeightColour, band.data(), static_cast<std::ptrdiff_t>(width));
    for (const auto& [c, layer] : byRow[static_cast<std::size_t>(r)]) {
      for (std::int64_t y = 0; y < s; ++y) {
        std::uint32_t* p =
            band.data() + static_cast<std::size_t>(y) * width + static_cast<std::size_t>(c * s);
        for (std::int64_t x = 0; x < s; ++x) {
          p[x] =
              layer.second == kCover ? layer.first : BlendColour(p[x], layer.first, layer.second);
        }
      }
    }
    // Tile row r starts at pixel row r × s; the band's 0xAARRGGBB words become three bytes each.
    std::uint8_t* out = picture.Bytes.data() + static_cast<std::size_t>(r * s) * width * 3;
    for (const std::uint32_t colour : band) {
      *out++ = static_cast<std::uint8_t>(colour >> 16U);
      *out++ = static_cast<std::uint8_t>(colour >> 8U);
      *out++ = static_cast<std::uint8_t>(colour);
    }
  }
}

}  // namespace

std::optional<RgbPicture> RenderMapPicture(const Profile& profile, std::int32_t scale,
                                           const PictureLayers& layers) {
  const MapExtent extent = MapExtentOf(profile);
  // A scale below 1, an empty extent or a side past kMaxDrawableSide gives no picture.
  if (scale < 1 || extent.Height <= 0 || extent.Width <= 0 || !IsDrawable(extent)) {
    return std::nullopt;
  }
  const std::int64_t width = extent.Width * scale;
  const std::int64_t height = extent.Height * scale;
  // For example, 32768 × 32768 tiles at scale 1 are 2^30 pixels, past the 2^28 limit.
  if (width * height > kMaxPicturePixels || width > INT32_MAX || height > INT32_MAX) {
    return std::nullopt;
  }
  const PlacementArea& area = profile.Area;
  RgbPicture picture;
  picture.Width = static_cast<std::int32_t>(width);
  picture.Height = static_cast<std::int32_t>(height);
  picture.Bytes.resize(static_cast<std::size_t>(width * height * 3));
  // The map's own picture is the base only when both it and a palette are given.
  if (layers.MapPicture != nullptr && layers.Palette != nullptr) {
    FillFromMapPicture(profile, extent, scale, layers, picture);
  } else {
    std::vector<Rgb> tiles = ShadeTiles(profile, extent);
    const auto tileAt = [&](std::int64_t r, std::int64_t c) -> Rgb& {
      return tiles[static_cast<std::size_t>(r * extent.Width + c)];
    };
    ForEachTileLayer(
        profile, extent, layers,
        [&](std::int64_t r, std::int64_t c, Rgb colour, double share) {
          tileAt(r, c) = BlendColour(tileAt(r, c), colour, share);
        },
        [&](std::int64_t r, std::int64_t c, Rgb colour) { tileAt(r, c) = colour; });
    FillFromTiles(tiles, extent, scale, picture);
  }

  // Circles, then the outline, then the markers, so that location markers stay on top.
  PixelCanvas canvas(picture);
  if (layers.CirclesOfGroup && layers.LocationPoints != nullptr) {
    DrawDistanceCircles(canvas, picture, profile, *layers.LocationPoints, *layers.CirclesOfGroup,
                        scale);
  }
  if (layers.Area) {
    DrawAreaOutline(canvas, area, scale);
  }
  if (layers.Locations && layers.LocationPoints != nullptr) {
    DrawLocations(canvas, profile, *layers.LocationPoints, scale);
  }
  return picture;
}

}  // namespace stmk
