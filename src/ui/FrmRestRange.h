#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"
#include "ui/RestrictionDialog.h"
#include "ui/RestrictionEditor.h"

namespace stmk {

/// What tells the height dialog from the slope dialog: names and captions;
/// the records and the groups' restrictions towards them are the
/// restriction kind's (see RestrictionKinds.h).
struct RangeKind {
  QString Noun;                        ///< "Height" or "Slope": lstHeight, cmdHeightNew, ...
  QString FormCaption;                 ///< "Height Restriction"
  QString ListCaption;                 ///< "Height Ranges"
  QString EditCaption;                 ///< "Edit Height Range"
  RangeList List = RangeList::Height;  ///< the list in the document
  RestrictionKind Restriction = RestrictionKind::Height;  ///< the kind of the ranges

  [[nodiscard]] std::int32_t Count(const Profile& profile) const {
    return KindInfo(Restriction).SourceCount(profile);
  }
  [[nodiscard]] BoundFields Fields(const Profile& profile, std::int32_t range) const {
    return RangeFields(profile, Restriction, range).value_or(BoundFields{});
  }
};

RangeKind HeightRangeKind();
RangeKind SlopeRangeKind();

/// The list line of a range: "10(5l - 3w)200", "< - >", "40(0c - >".
QString RangeLine(const BoundFields& fields);

/// The "Height" and the "Slope" restriction dialogs (objectNames
/// frmRestHeight, frmRestSlope): the range list with "Create New", the
/// range's edit frame and the "Selected Group Restriction" frame. Edits go to
/// the document; the dialog refreshes itself from the document's signals.
class FrmRestRange : public RestrictionDialog {
  Q_OBJECT

 public:
  FrmRestRange(ProfileDocument& document, RangeKind kind, QWidget* owner);

  /// lstHeight_Refresh / lstSlope_Refresh.
  void List_Refresh(int Desired_ListIndex);
  /// Height_Refresh / Slope_Refresh: the selected range's edit frame.
  void Range_Refresh();

 private:
  void SelectionShown() override;
  void CreateNew() override;
  void DeleteSelected() override;
  void EditRange(int field, std::int32_t value);

  RangeKind range_;
  RestrictionEditor* edit_ = nullptr;
};

}  // namespace stmk
