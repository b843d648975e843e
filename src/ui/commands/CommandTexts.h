/*
 * Builds the names that the Edit menu shows for undo steps. List and placement edits use fixed
 * names. Field edits compose a name from the record's label and a field name. BoundFieldName
 * splits a bound field index into a side and a part, and the Edit*Field helpers choose the label
 * that matches the record's kind.
 */
#pragma once

#include <QString>
#include <array>

#include "ui/ProfileDocument.h"

namespace stmk::commandtext {

// The names of the edits, as the Edit menu shows them after "Undo " and
// "Redo ".

inline QString AddGroup() { return QStringLiteral("Add Group"); }
inline QString InsertGroup() { return QStringLiteral("Insert Group"); }
inline QString RenameGroup() { return QStringLiteral("Rename Group"); }
inline QString MoveGroup() { return QStringLiteral("Move Group"); }
inline QString DeleteGroup() { return QStringLiteral("Delete Group"); }

inline QString AddFeature() { return QStringLiteral("Add Feature"); }
/// Names picked from the feature library, added together.
inline QString AddFeatureNames(int count, const QString& group) {
  // A count of 1 gives "Add 1 feature name to group 'Trees'" and a count of 3 gives "Add 3 feature
  // names to group 'Trees'". Each chained arg fills the lowest remaining marker, so count fills %1
  // and the group fills %2.
  return count == 1 ? QStringLiteral("Add 1 feature name to group '%1'").arg(group)
                    : QStringLiteral("Add %1 feature names to group '%2'").arg(count).arg(group);
}
inline QString RenameFeature() { return QStringLiteral("Rename Feature"); }
inline QString MoveFeature() { return QStringLiteral("Move Feature"); }
inline QString DeleteFeature() { return QStringLiteral("Delete Feature"); }

inline QString CreateHeightRange() { return QStringLiteral("Create Height Range"); }
inline QString DeleteHeightRange() { return QStringLiteral("Delete Height Range"); }
inline QString CreateSlopeRange() { return QStringLiteral("Create Slope Range"); }
inline QString DeleteSlopeRange() { return QStringLiteral("Delete Slope Range"); }
inline QString CreateLocation() { return QStringLiteral("Create Location"); }
inline QString DeleteLocation() { return QStringLiteral("Delete Location"); }

inline QString LoadHeightmap() { return QStringLiteral("Load Heightmap"); }
inline QString UnloadHeightmap() { return QStringLiteral("Unload Heightmap"); }
inline QString PlacementRun() { return QStringLiteral("Placement run"); }
inline QString EmptyPlacedFeatures() { return QStringLiteral("Empty Placed Features"); }

// A field edit names what it changed: the record and the field, as the
// window labels them ("Trees → Rocks Minimum Distance", "Height Range 2
// Minimum Fade Inset", "Use Heightmap").

/// Field `field` of a bound pair (BoundField order) whose bounds are `noun`
/// ("Distance", "Height", "Slope").
inline QString BoundFieldName(int field, const QString& noun) {
  // Fields 0 to 3 are the minimum side and fields 4 to 7 the maximum side, and the remainder picks
  // the part. Field 5 gives "Maximum Distance" and field 6 gives "Maximum Fade Inset".
  const QString side = field < 4 ? QStringLiteral("Minimum") : QStringLiteral("Maximum");
  switch (field % 4) {
    case 0:
      return QStringLiteral("Use %1 %2").arg(side, noun);
    case 1:
      return QStringLiteral("%1 %2").arg(side, noun);
    case 2:
      return QStringLiteral("%1 Fade Inset").arg(side);
    default:
      return QStringLiteral("%1 Fade Gradient").arg(side);
  }
}

/// A range or location as the dialogs list it.
inline QString SourceName(RestrictionKind kind, int index) {
  // Map Features has no number, so the index is ignored for it. Any kind other than Height, Slope
  // or MapFeatures is labelled as a location.
  switch (kind) {
    case RestrictionKind::Height:
      return QStringLiteral("Height Range %1").arg(index);
    case RestrictionKind::Slope:
      return QStringLiteral("Slope Range %1").arg(index);
    case RestrictionKind::MapFeatures:
      return QStringLiteral("Map Features");
    default:
      return QStringLiteral("Location %1").arg(index);
  }
}

inline QString EditRestrictionField(const QString& group, const QString& source, int field) {
  // The noun is always "Distance" here: group "Trees", source "Rocks" and field 1 give "Trees →
  // Rocks Minimum Distance".
  return QStringLiteral("%1 → %2 %3").arg(group, source, BoundFieldName(field, "Distance"));
}

inline QString EditRangeField(RangeList list, int range, int field) {
  const QString noun =
      list == RangeList::Height ? QStringLiteral("Height") : QStringLiteral("Slope");
  // Height list, range 2 and field 2 give "Height Range 2 Minimum Fade Inset". Range lists use
  // their own noun in the use and bound fields, as in "Slope Range 1 Use Maximum Slope".
  return QStringLiteral("%1 Range %2 %3").arg(noun).arg(range).arg(BoundFieldName(field, noun));
}

inline QString EditLocationField(int location, LocationField field) {
  // The enum's underlying value indexes this array directly, so the names must stay in the order
  // of LocationField's values 0 to 2.
  const std::array<QString, 3> names = {QStringLiteral("X"), QStringLiteral("Y"),
                                        QStringLiteral("Adjust For Height")};
  return QStringLiteral("Location %1 %2").arg(location).arg(names[static_cast<std::size_t>(field)]);
}

inline QString EditAreaField(AreaField field) {
  // As with locations, these five names are indexed by AreaField's underlying value and must
  // follow its order.
  const std::array<QString, 5> names = {QStringLiteral("Area Height"), QStringLiteral("Area Width"),
                                        QStringLiteral("Area Top Offset"),
                                        QStringLiteral("Area Left Offset"),
                                        QStringLiteral("Use Heightmap")};
  return names[static_cast<std::size_t>(field)];
}

inline QString EditGroupField(const QString& group, GroupField field) {
  switch (field) {
    case GroupField::DensityType:
      return group + QStringLiteral(" Density Type");
    case GroupField::DensityRatio:
    // Ratio and amount are two ways to state one density, so both get the same name.
    case GroupField::DensityAmount:
      return group + QStringLiteral(" Density");
    case GroupField::RestEdgeUseDistMin:
      return group + QStringLiteral(" Map Edge Use Minimum Distance");
    case GroupField::RestEdgeDistMin:
      return group + QStringLiteral(" Map Edge Minimum Distance");
    case GroupField::RestEdgeDistMinFadeInset:
      return group + QStringLiteral(" Map Edge Fade Inset");
    case GroupField::RestEdgeDistMinFadeGrad:
      return group + QStringLiteral(" Map Edge Fade Gradient");
  }
  // Reached only for a value outside the listed enumerators; it names the group alone.
  return group;
}

}  // namespace stmk::commandtext
