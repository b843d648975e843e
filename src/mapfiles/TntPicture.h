#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapfiles/Palette.h"
#include "mapfiles/TntMap.h"

namespace stmk {

/// Map pixels a cell a side: a cell (a tile of the profile) is 16 × 16
/// pixels, a tile graphic 32 × 32 pixels over 2 × 2 cells.
inline constexpr std::int32_t kCellPixels = 16;

/// Void cells are hatched: every map pixel on a diagonal line, two pixels
/// of every kVoidHatchPeriod across, takes kVoidHatchColour.
inline constexpr std::uint32_t kVoidHatchColour = 0xFFD2D2D2;
inline constexpr std::int32_t kVoidHatchPeriod = 8;
/// A tile index past the tile graphics draws squares of kBadTileSquare map
/// pixels in kBadTileColour and kBadTileMarkColour by turns.
inline constexpr std::uint32_t kBadTileColour = 0xFFFF00FF;
inline constexpr std::uint32_t kBadTileMarkColour = 0xFF000000;
inline constexpr std::int32_t kBadTileSquare = 4;

/// What a TNT map's own picture is drawn from: which tile graphic paints
/// each 2 × 2 cells, the graphics, and which cells are void.
struct TntPicture {
  std::int32_t Width = 0;   ///< in cells
  std::int32_t Height = 0;  ///< in cells
  std::vector<std::uint16_t> MapData;
  std::vector<TileGraphic> TileGraphics;
  /// 1 for each void cell (TileAttribute::FeatureVoid), row after row.
  std::vector<std::uint8_t> Void;
  /// MapData entries that name no tile graphic (drawn in the error colour).
  std::int64_t BadTileIndices = 0;

  [[nodiscard]] bool Empty() const { return Width <= 0 || Height <= 0; }
};

/// The picture's parts of a map read whole; MapData and TileGraphics are
/// moved out of `map`.
TntPicture TakePicture(TntMap& map);

/// What one cell shows: a quarter of a tile graphic, or the error squares,
/// hatched or not. Cells of the same look have the same 16 × 16 pixels,
/// because the hatch and the error squares repeat every 8 map pixels.
using CellLook = std::uint32_t;
inline constexpr CellLook kVoidLookBit = 0x80000000U;
/// The look of cell (row, column), which lies on the map: graphic × 4 +
/// quarter, or TileGraphics.size() × 4 for an index past the graphics, with
/// kVoidLookBit for a void cell.
CellLook LookOf(const TntPicture& picture, std::int64_t row, std::int64_t col);

/// The 16 × 16 map pixels of a look, 0xFFRRGGBB, row after row.
using CellPixels = std::array<std::uint32_t, kCellPixels * kCellPixels>;
void LookPixels(const TntPicture& picture, const PaletteColours& palette, CellLook look,
                CellPixels& pixels);

/// A cell's pixels at `scale` picture pixels a side, into `out` (`stride`
/// pixels from one line to the next). At 16 one picture pixel per map pixel;
/// below, each picture pixel is the mean of the map pixels it covers, per
/// channel rounded half up (picture pixel p of a cell covers map pixels
/// ⌊16p / scale⌋ to ⌊16(p + 1) / scale⌋ − 1); above, each map pixel is the
/// square of picture pixels p with ⌊16p / scale⌋ on it.
void DrawCell(const CellPixels& pixels, std::int32_t scale, std::uint32_t* out,
              std::ptrdiff_t stride);

/// Cells `rows` × `cols` from (row0, col0) at `scale` picture pixels a cell,
/// 0xFFRRGGBB into `out` (`stride` pixels from line to line); cells off the
/// map take `outside`.
void DrawTntPicture(const TntPicture& picture, const PaletteColours& palette, std::int32_t scale,
                    std::int64_t row0, std::int64_t col0, std::int64_t rows, std::int64_t cols,
                    std::uint32_t outside, std::uint32_t* out, std::ptrdiff_t stride);

}  // namespace stmk
