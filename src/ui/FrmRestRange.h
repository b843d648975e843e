#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Profile.h"
#include "ui/ProfileDocument.h"
#include "ui/RestrictionEditor.h"

class QGroupBox;
class QListWidget;
class QPushButton;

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
/// range's edit frame and the "Selected Group Restriction" frame. A modeless
/// tool window owned by the main window, created hidden at start-up and
/// hidden, never destroyed, by its close box. Edits go to the document; the
/// dialog refreshes itself from the document's signals.
class FrmRestRange : public QDialog {
  Q_OBJECT

 public:
  FrmRestRange(ProfileDocument& document, RangeKind kind, QWidget* owner);

  /// lstHeight_Refresh / lstSlope_Refresh.
  void List_Refresh(int Desired_ListIndex);
  /// Height_Refresh / Slope_Refresh: the selected range's edit frame.
  void Range_Refresh();
  /// RestHeight_Refresh / RestSlope_Refresh: the group's restriction frame.
  void Rest_Refresh();
  /// This dialog's share of the document's editing lock.
  void SetEditingEnabled(bool on);

  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateNew();
  void DeleteSelected();
  void EditRange(int field, std::int32_t value);
  void EditRestriction(int field, std::int32_t value);
  /// The restriction of the main window's group towards the selected range,
  /// or nullptr when either is unselected.
  DistanceRestriction* SelectedRestriction();
  /// After a change of entry `entry` of `group`'s restrictions: selects the
  /// range and shows the stored values (the document has selected the group
  /// by now).
  void ShowRestriction(int group, int entry);

  ProfileDocument& document_;
  Profile& profile_;
  RangeKind kind_;
  QListWidget* list_ = nullptr;
  QPushButton* cmdNew_ = nullptr;
  RestrictionEditor* edit_ = nullptr;
  RestrictionEditor* rest_ = nullptr;
};

}  // namespace stmk
