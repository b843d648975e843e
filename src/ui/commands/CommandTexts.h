#pragma once

#include <QString>

namespace stmk::commandtext {

// The names of the edits, as the Edit menu shows them after "Undo " and
// "Redo ".

inline QString AddGroup() { return QStringLiteral("Add Group"); }
inline QString InsertGroup() { return QStringLiteral("Insert Group"); }
inline QString RenameGroup() { return QStringLiteral("Rename Group"); }
inline QString MoveGroup() { return QStringLiteral("Move Group"); }
inline QString DeleteGroup() { return QStringLiteral("Delete Group"); }

inline QString AddFeature() { return QStringLiteral("Add Feature"); }
inline QString RenameFeature() { return QStringLiteral("Rename Feature"); }
inline QString MoveFeature() { return QStringLiteral("Move Feature"); }
inline QString DeleteFeature() { return QStringLiteral("Delete Feature"); }

inline QString ChangeDensityType() { return QStringLiteral("Change Density Type"); }
inline QString ChangeDensity() { return QStringLiteral("Change Density"); }
inline QString EditEdgeRestriction() { return QStringLiteral("Edit Map Edge Restriction"); }

inline QString EditHeightRestriction() { return QStringLiteral("Edit Height Restriction"); }
inline QString EditSlopeRestriction() { return QStringLiteral("Edit Slope Restriction"); }
inline QString EditGroupRestriction() { return QStringLiteral("Edit Group Restriction"); }
inline QString EditLocationRestriction() { return QStringLiteral("Edit Location Restriction"); }

inline QString CreateHeightRange() { return QStringLiteral("Create Height Range"); }
inline QString DeleteHeightRange() { return QStringLiteral("Delete Height Range"); }
inline QString EditHeightRange() { return QStringLiteral("Edit Height Range"); }
inline QString CreateSlopeRange() { return QStringLiteral("Create Slope Range"); }
inline QString DeleteSlopeRange() { return QStringLiteral("Delete Slope Range"); }
inline QString EditSlopeRange() { return QStringLiteral("Edit Slope Range"); }
inline QString CreateLocation() { return QStringLiteral("Create Location"); }
inline QString DeleteLocation() { return QStringLiteral("Delete Location"); }
inline QString EditLocation() { return QStringLiteral("Edit Location"); }

inline QString EditArea() { return QStringLiteral("Edit Area"); }
inline QString LoadHeightmap() { return QStringLiteral("Load Heightmap"); }
inline QString UnloadHeightmap() { return QStringLiteral("Unload Heightmap"); }
inline QString PlacementRun() { return QStringLiteral("Placement run"); }
inline QString EmptyPlacedFeatures() { return QStringLiteral("Empty Placed Features"); }

}  // namespace stmk::commandtext
