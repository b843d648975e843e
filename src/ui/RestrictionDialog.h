#pragma once

#include <QDialog>
#include <QRect>
#include <QString>
#include <QStringList>

#include "model/Profile.h"
#include "model/RestrictionKinds.h"
#include "ui/ProfileDocument.h"

class QGroupBox;
class QListWidget;
class QPushButton;

namespace stmk {

class RestrictionEditor;

/// The body the restriction dialogs are built on: a fixed-size modeless tool
/// window owned by the main window, created hidden at start-up and hidden,
/// never destroyed, by its close box; a framed list of the kind's sources or
/// groups (with "Create New" and the Delete key where the user makes and
/// deletes them) and the "Selected Group Restriction" frame. It follows the
/// document's editing lock and, for a list of sources, shows the restriction
/// of the main window's group towards the selected source.
class RestrictionDialog : public QDialog {
  Q_OBJECT

 public:
  /// The selection of the dialog's list (-1 none).
  [[nodiscard]] int CurrentSelection() const;
  /// This dialog's share of the document's editing lock: locked, the list
  /// selects nothing and the frames are cleared.
  void SetEditingEnabled(bool on);
  /// For a list of sources: the restriction frame from the stored values.
  void Rest_Refresh();

 protected:
  /// `right` and `bottom` (twips): what the client area holds.
  RestrictionDialog(ProfileDocument& document, RestrictionKind kind, QWidget* owner,
                    const QString& objectName, const QString& caption, int right, int bottom);

  /// The list's frame (geometry in twips) with its list. `createNewName`
  /// names a "Create New" button, none when empty; a list of sources is in
  /// the restriction lists' font and deletes its selection on Delete.
  struct ListSetup {
    QString FrameCaption;
    QRect Frame;
    QString ListName;
    QRect List;
    QString CreateNewName;
  };
  void BuildList(const ListSetup& setup);
  /// The "Selected Group Restriction" frame (controls named with `prefix`)
  /// at `top` twips.
  void BuildRestrictionFrame(const QString& prefix, int top);

  /// Rewrites the lines and selects `select`; shows the selection.
  void ShowLines(const QStringList& lines, int select);

  /// The list's selection goes to the document and is shown.
  void ShowSelection();
  /// What the list's selection shows: the frames of the selected entry.
  virtual void SelectionShown() = 0;
  virtual void CreateNew() {}
  virtual void DeleteSelected() {}

  // For a list of sources (ranges, locations).
  /// The restriction of the main window's group towards the selected source,
  /// nullptr when either is unselected.
  const DistanceRestriction* SelectedRestriction() const;
  /// After a change of entry `entry` of `group`'s restrictions of the kind:
  /// selects the source and shows the stored values (the document has
  /// selected the group by now).
  void ShowRestriction(int group, int entry);

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  ProfileDocument& document_;
  /// The profile as the windows show it: a run's own copy while it is under way.
  [[nodiscard]] const Profile& profile() const { return document_.profile(); }
  RestrictionKind kind_;
  QListWidget* list_ = nullptr;
  QPushButton* cmdNew_ = nullptr;
  RestrictionEditor* rest_ = nullptr;
};

}  // namespace stmk
