// Every number box shows every value it can hold whole, in the window's own
// font, with the whole value in its tooltip; a text wider than its box is
// drawn smaller until it fits.

#include <QFontMetrics>
#include <limits>

#include "MainWindowFixture.h"
#include "ui/DensityRatioEntry.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/NumberBox.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

/// Whether the box shows all of its text: moving the caret from the start
/// to the end of the text crosses its whole width, without scrolling.
int CaretX(QLineEdit* box) {
  return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

void ExpectWhole(QLineEdit* box) {
  SCOPED_TRACE(box->objectName().toStdString() + " " + box->text().toStdString());
  box->home(false);
  const int start = CaretX(box);
  box->end(false);
  const int end = CaretX(box);
  EXPECT_EQ(end - start, QFontMetrics(box->font()).horizontalAdvance(box->text()));
  box->home(false);
  EXPECT_EQ(CaretX(box), start) << "the text scrolled";
  EXPECT_EQ(box->toolTip(), box->text());
}

struct NumberBoxFitTest : MainWindowFixture {
  NumberBoxFitTest() { AddGroupNamed("Trees"); }
};

TEST_F(NumberBoxFitTest, EveryBoxShowsTheWidestValueItCanHoldInTheWindowsFont) {
  const QString int32 = QString::number(std::numeric_limits<std::int32_t>::min());
  const QString int16 = QString::number(std::numeric_limits<std::int16_t>::min());
  const QString ratio =
      QString::fromStdString(DensityRatioText(std::numeric_limits<std::int32_t>::min()));
  ASSERT_EQ(ratio, "-2147483.648");
  std::vector<std::pair<QLineEdit*, QString>> boxes = {
      {window->tabFeatures->txtDensity, int32},
      {window->tabFeatures->txtDensity, ratio},
      {window->tabFeatures->txtRestEdgeDistMin, int32},
      {window->tabFeatures->txtRestEdgeDistMinFadeInset, int32},
      {window->tabArea->txtHeight, int32},
      {window->tabArea->txtWidth, int32},
      {window->tabArea->txtOffsetHeight, int16},
      {window->tabArea->txtOffsetWidth, int16},
  };
  for (QDialog* dialog :
       std::initializer_list<QDialog*>{window->frmRestHeight, window->frmRestSlope,
                                       window->frmRestGroup, window->frmRestLocation}) {
    for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
      const QString name = box->objectName();
      const bool position = name == "txtX" || name == "txtY";
      const bool range = !name.startsWith("txtRest") && !position;  // bytes
      boxes.emplace_back(box, position ? int16 : range ? QStringLiteral("255") : int32);
    }
  }
  ASSERT_EQ(boxes.size(), 8u + 8u + 8u + 4u + 6u);
  for (auto& [box, widest] : boxes) {
    box->setText(widest);
    EXPECT_EQ(box->font(), box->parentWidget()->font()) << box->objectName().toStdString();
    ExpectWhole(box);
  }
}

TEST_F(NumberBoxFitTest, ATextWiderThanTheBoxIsDrawnSmallerUntilItFits) {
  QWidget frame;
  frame.setFont(window->font());
  QLineEdit box(&frame);
  box.setGeometry(0, 0, 40, 20);
  MakeNumberBox(&box, -1, 185364);
  box.setText("0.0000125");  // a typed fraction is kept as typed
  EXPECT_LT(box.font().pixelSize(), frame.font().pixelSize());
  ExpectWhole(&box);
  box.setText("7");
  EXPECT_EQ(box.font(), frame.font());
  EXPECT_EQ(box.toolTip(), "7");
}

}  // namespace
}  // namespace stmk::test
