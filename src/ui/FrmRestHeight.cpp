/*
 * A thin shell around RangeDialogBody, to which it forwards each refresh and the editing lock. The
 * body is built with the document, the main window's group selection and the height range kind.
 */
#include "ui/FrmRestHeight.h"

#include <QCloseEvent>

#include "ui/FrmRestRange.h"

namespace stmk {

// mainGroupSelection_ is declared before body_, so it is filled first and the body receives the
// stored callable, not the moved-from argument.
FrmRestHeight::FrmRestHeight(ProfileDocument& document, std::function<int()> mainGroupSelection,
                             QWidget* owner)
    : QDialog(owner),
      mainGroupSelection_(std::move(mainGroupSelection)),
      body_(new RangeDialogBody(this, document, mainGroupSelection_, HeightRangeKind())) {}

void FrmRestHeight::lstHeight_Refresh(int Desired_ListIndex) {
  body_->List_Refresh(Desired_ListIndex);
}

void FrmRestHeight::Height_Refresh() { body_->Range_Refresh(); }

void FrmRestHeight::RestHeight_Refresh() { body_->Rest_Refresh(); }

void FrmRestHeight::SetEditingEnabled(bool on) { body_->SetEditingEnabled(on); }

void FrmRestHeight::closeEvent(QCloseEvent* event) {
  // The close box only hides the dialog; it lives as long as the program.
  event->ignore();
  hide();
}

}  // namespace stmk
