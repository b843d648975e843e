#include "ui/FrmRestSlope.h"

#include <QCloseEvent>

#include "ui/FrmRestRange.h"

namespace stmk {

FrmRestSlope::FrmRestSlope(ProfileDocument& document, std::function<int()> mainGroupSelection,
                           QWidget* owner)
    : QDialog(owner),
      mainGroupSelection_(std::move(mainGroupSelection)),
      body_(new RangeDialogBody(this, document, mainGroupSelection_, SlopeRangeKind())) {}

void FrmRestSlope::lstSlope_Refresh(int Desired_ListIndex) {
  body_->List_Refresh(Desired_ListIndex);
}

void FrmRestSlope::Slope_Refresh() { body_->Range_Refresh(); }

void FrmRestSlope::RestSlope_Refresh() { body_->Rest_Refresh(); }

void FrmRestSlope::SetEditingEnabled(bool on) { body_->SetEditingEnabled(on); }

void FrmRestSlope::closeEvent(QCloseEvent* event) {
  // The close box only hides the dialog; it lives as long as the program.
  event->ignore();
  hide();
}

}  // namespace stmk
