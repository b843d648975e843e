#pragma once

#include "ui/RestrictionDialog.h"

namespace stmk {

/// The group restriction dialog (objectName frmRestGroup): edits the
/// restriction between the main window's selected group and its own.
class FrmRestGroup : public RestrictionDialog {
  Q_OBJECT

 public:
  FrmRestGroup(ProfileDocument& document, QWidget* owner);

  void lstGroup_Refresh(int Desired_ListIndex);
  void RestGroup_Refresh();

  int PairGroupHigh = -1;
  int PairGroupLow = -1;

 private:
  void SelectionShown() override { RestGroup_Refresh(); }
  /// The stored restriction between the paired groups, as the group with
  /// the higher index holds it; nullptr when no pair is made.
  const DistanceRestriction* PairRestriction() const;
  /// Writes one field into both copies of the pair's restriction.
  void EditPair(int field, std::int32_t value);
  /// After a change of the restriction between groups `high` and `low`:
  /// pairs them (the main window has selected one of them by now) and shows
  /// the stored values.
  void ShowPair(int high, int low);
};

}  // namespace stmk
