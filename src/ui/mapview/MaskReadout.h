#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/Profile.h"
#include "ui/mapview/MaskCalculator.h"

namespace stmk {

/// The engine's chance computation, as the map view calls it.
ChanceFunction MaskChanceFunction();

/// What the mask legend says it shows for group g and these stage bits.
QString MaskCaption(const Profile& profile, std::int32_t group, std::uint32_t stages);

/// For area tile (i, j), a line each: the chance, then each stage's weight
/// from the masks and the restriction that decides it, e.g. "edge 0.250
/// (edge distance 40, in the fade band 32 to 64 px)".
QStringList StageReadout(const Profile& profile, const GroupMasks& masks, std::int32_t i,
                         std::int32_t j);

}  // namespace stmk
