#pragma once

#include <cstdint>
#include <vector>

#include "mapfiles/TntMap.h"

namespace stmk {

/// Merges identical tile graphics and returns the number of merges.
///
/// The outcome is that of this loop over slots l < m (T = graphics count):
/// when graphic m equals graphic l, the last graphic is copied over slot m and
/// dropped, MapData entries equal to m become l and those equal to the old
/// last slot become m; m then advances, so the graphic just moved into slot m
/// is not compared with l. Graphics A, B, A, A thus give one merge and A, B, A.
///
/// Equal graphics are found through a hash of their bytes and the slot moves
/// are applied to MapData once at the end, so the cost grows with the number
/// of graphics and cells, not with their product.
std::int32_t MergeIdenticalTileGraphics(std::vector<TileGraphic>& graphics,
                                        std::vector<std::uint16_t>& mapData);

/// The same merge written as the plain loop: every pair compared in full and
/// MapData rewritten on every merge. The reference for tests and benchmarks.
std::int32_t MergeIdenticalTileGraphicsLiteral(std::vector<TileGraphic>& graphics,
                                               std::vector<std::uint16_t>& mapData);

}  // namespace stmk
