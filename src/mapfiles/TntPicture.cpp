/*
 * Renders a TNT map's own picture. TakePicture pulls the tile indices and graphics out of a map
 * that was read whole, and marks void cells from the attributes. LookOf reduces a cell to one
 * number naming the quarter of the graphic it shows and whether it is void. LookPixels turns a
 * look into 16 × 16 colours, and DrawCell scales those to the requested size. DrawTntPicture runs
 * these over a window of cells, reusing the previous pixels while consecutive cells share a look.
 */
#include "mapfiles/TntPicture.h"

#include <algorithm>
#include <utility>

namespace stmk {

// MapData and TileGraphics are moved out of `map`, so the caller must not rely on those two
// afterwards; Attributes are only read.
TntPicture TakePicture(TntMap& map) {
  TntPicture picture;
  picture.Width = map.Header.Width;
  picture.Height = map.Header.Height;
  picture.MapData = std::move(map.MapData);
  picture.TileGraphics = std::move(map.TileGraphics);
  const std::size_t cells = map.Attributes.size() / 4;
  picture.Void.resize(cells);
  for (std::size_t i = 0; i < cells; ++i) {
    // Bytes 1 and 2 of each attribute hold the feature value, low byte first; only FeatureVoid
    // (0xFFFC) marks a void cell.
    const auto value =
        static_cast<std::uint16_t>(map.Attributes[4 * i + 1] | (map.Attributes[4 * i + 2] << 8U));
    picture.Void[i] = value == TileAttribute::FeatureVoid ? 1 : 0;
  }
  // Entries that name no graphic are counted here and are still drawn, as the error squares.
  for (const std::uint16_t index : picture.MapData) {
    if (index >= picture.TileGraphics.size()) {
      ++picture.BadTileIndices;
    }
  }
  return picture;
}

CellLook LookOf(const TntPicture& picture, std::int64_t row, std::int64_t col) {
  // size × 4 divides back to graphic index size in LookPixels; no graphic has that index, so the
  // error squares are drawn.
  const auto bad = static_cast<CellLook>(picture.TileGraphics.size() * 4);
  const std::int64_t graphicsWide = picture.Width / 2;
  // Example: with Width 4, row 3 and col 2, graphicsWide is 2 and entry is 1 × 2 + 1 = 3. With
  // index 5 there, the quarter is (3 % 2) × 2 + 2 % 2 = 2, so the look is 22.
  const std::int64_t entry = (row / 2) * graphicsWide + col / 2;
  CellLook look = bad;
  // If MapData is shorter than the cells need, those cells keep the bad look.
  if (col / 2 < graphicsWide && entry < static_cast<std::int64_t>(picture.MapData.size())) {
    const std::uint16_t index = picture.MapData[static_cast<std::size_t>(entry)];
    if (index < picture.TileGraphics.size()) {
      look = static_cast<CellLook>(index) * 4 + static_cast<CellLook>((row % 2) * 2 + col % 2);
    }
  }
  const auto cell = static_cast<std::size_t>(row * picture.Width + col);
  // A Void shorter than the map leaves the remaining cells unhatched.
  if (cell < picture.Void.size() && picture.Void[cell] != 0) {
    look |= kVoidLookBit;
  }
  return look;
}

void LookPixels(const TntPicture& picture, const PaletteColours& palette, CellLook look,
                CellPixels& pixels) {
  constexpr std::size_t kSide = kCellPixels;
  constexpr std::size_t kGraphicSide = 2 * kSide;
  const CellLook base = look & ~kVoidLookBit;
  const std::size_t graphic = base / 4;
  if (graphic < picture.TileGraphics.size()) {
    // Quarters are 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right. Look 22 is quarter
    // 2, so top is 16 and left is 0, within a graphic 32 pixels wide.
    const std::size_t top = (base % 4) / 2 * kSide;
    const std::size_t left = (base % 2) * kSide;
    const TileGraphic& source = picture.TileGraphics[graphic];
    for (std::size_t y = 0; y < kSide; ++y) {
      for (std::size_t x = 0; x < kSide; ++x) {
        // Each graphic byte is an index into the palette.
        pixels[y * kSide + x] = palette[source[(top + y) * kGraphicSide + left + x]];
      }
    }
  } else {
    constexpr std::size_t kSquare = kBadTileSquare;
    for (std::size_t y = 0; y < kSide; ++y) {
      for (std::size_t x = 0; x < kSide; ++x) {
        // A checkerboard of 4-pixel squares, 4 × 4 of them across the cell.
        const bool mark = ((y / kSquare + x / kSquare) % 2) != 0;
        pixels[y * kSide + x] = mark ? kBadTileMarkColour : kBadTileColour;
      }
    }
  }
  if ((look & kVoidLookBit) != 0) {
    for (std::size_t y = 0; y < kSide; ++y) {
      for (std::size_t x = 0; x < kSide; ++x) {
        // Pixels with (x + y) % 8 of 0 or 1 form diagonal lines two pixels wide; 16 is a multiple
        // of 8, so the hatch joins from cell to cell.
        if ((x + y) % kVoidHatchPeriod < 2) {
          pixels[y * kSide + x] = kVoidHatchColour;
        }
      }
    }
  }
}

void DrawCell(const CellPixels& pixels, std::int32_t scale, std::uint32_t* out,
              std::ptrdiff_t stride) {
  constexpr std::ptrdiff_t kSide = kCellPixels;
  const std::ptrdiff_t s = scale;
  // At 16 and above, each picture pixel takes the nearest map pixel: at scale 32, picture pixel 5
  // takes map pixel 16 × 5 / 32 = 2.
  if (s >= kSide) {
    for (std::ptrdiff_t py = 0; py < s; ++py) {
      const std::uint32_t* line = pixels.data() + (py * kSide / s) * kSide;
      std::uint32_t* target = out + py * stride;
      for (std::ptrdiff_t px = 0; px < s; ++px) {
        target[px] = line[px * kSide / s];
      }
    }
    return;
  }
  for (std::ptrdiff_t py = 0; py < s; ++py) {
    // Below 16, each picture pixel averages a box. At scale 5, pixel 0 covers map rows 0–2 and
    // pixel 4 covers rows 12–15, so a box spans 3 or 4 pixels a side and is never empty.
    const std::ptrdiff_t y0 = py * kSide / s;
    const std::ptrdiff_t y1 = (py + 1) * kSide / s;
    std::uint32_t* target = out + py * stride;
    for (std::ptrdiff_t px = 0; px < s; ++px) {
      const std::ptrdiff_t x0 = px * kSide / s;
      const std::ptrdiff_t x1 = (px + 1) * kSide / s;
      std::uint32_t r = 0;
      std::uint32_t g = 0;
      std::uint32_t b = 0;
      for (std::ptrdiff_t y = y0; y < y1; ++y) {
        for (std::ptrdiff_t x = x0; x < x1; ++x) {
          const std::uint32_t c = pixels[static_cast<std::size_t>(y * kSide + x)];
          r += (c >> 16U) & 0xFFU;
          g += (c >> 8U) & 0xFFU;
          b += c & 0xFFU;
        }
      }
      // Rounded half up: ⌊sum / n + 1/2⌋ = ⌊(2 sum + n) / 2n⌋.
      const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      // Example: a sum of 5 over n = 2 gives (10 + 2) / 4 = 3.
      const auto mean = [n](std::uint32_t sum) { return (2 * sum + n) / (2 * n); };
      // Alpha is set to 0xFF whatever the palette entries held.
      target[px] = 0xFF000000U | (mean(r) << 16U) | (mean(g) << 8U) | mean(b);
    }
  }
}

void DrawTntPicture(const TntPicture& picture, const PaletteColours& palette, std::int32_t scale,
                    std::int64_t row0, std::int64_t col0, std::int64_t rows, std::int64_t cols,
                    std::uint32_t outside, std::uint32_t* out, std::ptrdiff_t stride) {
  // Nothing is drawn at a scale below 1.
  if (scale < 1) {
    return;
  }
  CellPixels pixels{};
  // `any` records whether `pixels` holds a look yet, since 0 is itself a valid look.
  CellLook drawn = 0;
  bool any = false;
  for (std::int64_t r = 0; r < rows; ++r) {
    for (std::int64_t c = 0; c < cols; ++c) {
      // `out` must hold rows × scale lines of at least cols × scale pixels each.
      std::uint32_t* target = out + r * scale * stride + c * scale;
      const std::int64_t row = row0 + r;
      const std::int64_t col = col0 + c;
      // Cells off the map are filled with `outside` and never reach LookOf, which expects a cell
      // on the map.
      if (row < 0 || col < 0 || row >= picture.Height || col >= picture.Width) {
        for (std::int32_t y = 0; y < scale; ++y) {
          std::fill(target + y * stride, target + y * stride + scale, outside);
        }
        continue;
      }
      // Neighbouring cells often share a look (the same void, the same
      // ground): its pixels are looked up once.
      const CellLook look = LookOf(picture, row, col);
      if (!any || look != drawn) {
        LookPixels(picture, palette, look, pixels);
        drawn = look;
        any = true;
      }
      DrawCell(pixels, scale, target, stride);
    }
  }
}

}  // namespace stmk
