// Number boxes: ClampTextBox itself, the density ratio and amount boxes, the
// map-edge fields and the area boxes of the main window.

#include "MainWindowFixture.h"
#include "ui/ClampTextBox.h"
#include "ui/DensityRatioEntry.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

TEST(ClampTextBoxTest, BoundsWritesBackAndRoundsTiesToEven) {
  TestApp();
  struct Case {
    const char* Typed;
    std::int32_t Lower, Upper;
    const char* Shown;
    std::int32_t Value;
  };
  const Case cases[] = {
      {"9000", 0, 8192, "8192", 8192},
      {"-500", -192, 185364, "-192", -192},
      {"-8", -192, 185364, "-8", -8},
      {"6.5", 0, 100, "6.5", 6},
      {"7.5", 0, 100, "7.5", 8},
      {"  42abc", 0, 100, "42", 42},
      {"1e3", 0, 8192, "1000", 1000},
      {"007", 0, 100, "7", 7},
      {"abc", 5, 100, "5", 5},
      // Numbers on their way stay as typed and store what they hold so far.
      {"", 0, 8192, "", 0},
      {"-", -1, 185364, "-", 0},
      {"-.", -1, 185364, "-.", 0},
      {".", 0, 100, ".", 0},
      {"12.", 0, 100, "12.", 12},
      {"", 5, 100, "", 5},  // nothing typed stores the bound nearest 0
      {"-", -192, -10, "-", -10},
      // ... unless the number so far is out of bounds, or its sign is.
      {"300.", 0, 255, "255", 255},
      {"-12.", -1, 185364, "-1", -1},
      {"-", 0, 8192, "0", 0},
  };
  for (const Case& c : cases) {
    QLineEdit box;
    box.setText(c.Typed);
    EXPECT_EQ(ClampTextBox(&box, c.Lower, c.Upper), c.Value) << c.Typed;
    EXPECT_EQ(box.text().toStdString(), c.Shown) << c.Typed;
  }
}

TEST(ClampTextBoxTest, KeepsTheCaretWhereTheUserTypes) {
  TestApp();
  QLineEdit box;
  box.setText("1200");
  box.setCursorPosition(2);
  ClampTextBox(&box, 0, 8192);  // unchanged text: caret untouched
  EXPECT_EQ(box.cursorPosition(), 2);

  box.setText("12x00");  // a letter typed in the middle cuts the number there
  box.setCursorPosition(3);
  ClampTextBox(&box, 0, 8192);
  EXPECT_EQ(box.text(), "12");
  EXPECT_EQ(box.cursorPosition(), 2);

  box.setText("9000");  // caret at the end stays at the end
  ClampTextBox(&box, 0, 8192);
  EXPECT_EQ(box.cursorPosition(), 4);
}

TEST(DensityRatioEntryTest, CleansTheTextAndMovesTheCaretWithIt) {
  struct Case {
    const char* Typed;
    int Caret;
    const char* Shown;
    int ShownCaret;
    std::int32_t Ratio;
  };
  const Case cases[] = {
      {"12.5x", 5, "12.5", 4, 12500},  // a letter typed at the end
      {"1x0.5", 2, "10.5", 1, 10500},  // a letter typed in the middle
      {"150", 3, "100", 3, 100000},
      {"1234.5", 6, "100.5", 5, 100500},  // caret after the point moves with the shorter part
      {"12.3456", 7, "12.345", 6, 12345},
      {".5", 2, "0.5", 3, 500},
      {"100.999", 7, "100.999", 7, 100999},
      {"", 0, "", 0, 0},  // on the way to a number: kept, stores 0
      {".", 1, ".", 1, 0},
      {"1.2.3", 5, "1.23", 4, 1230},
      {"0.005", 5, "0.005", 5, 5},
  };
  for (const Case& c : cases) {
    const DensityRatioEntry entry = CleanDensityRatioText(c.Typed, c.Caret);
    EXPECT_EQ(entry.Text, c.Shown) << c.Typed;
    EXPECT_EQ(entry.Caret, c.ShownCaret) << c.Typed;
    EXPECT_EQ(entry.Ratio, c.Ratio) << c.Typed;
  }
  EXPECT_EQ(DensityRatioText(5), "0.005");
  EXPECT_EQ(DensityRatioText(12345), "12.345");
  EXPECT_EQ(DensityRatioText(100000), "100.000");
  EXPECT_EQ(DensityRatioText(0), "0.000");
}

struct DensityBoxTest : MainWindowFixture {
  DensityBoxTest() { AddGroupNamed("Trees"); }
  Group& group() { return profile().Groups[0]; }
  void ChooseType(int index) {
    // The user picks an entry with the keyboard, which raises activated.
    window->tabFeatures->cmbDensityType->setFocus();
    QTest::keyClick(window->tabFeatures->cmbDensityType, index == 1 ? Qt::Key_Down : Qt::Key_Up);
  }
};

TEST_F(DensityBoxTest, RatioBoxFollowsTheEntryRulesAsTheUserTypes) {
  QLineEdit* box = window->tabFeatures->txtDensity;
  EXPECT_EQ(box->text(), "0.000");
  struct Case {
    const char* Pasted;
    const char* Shown;
    std::int32_t Ratio;
  };
  const Case cases[] = {{"150", "100", 100000},
                        {"12.3456", "12.345", 12345},
                        {".5", "0.5", 500},
                        {"100.999", "100.999", 100999},
                        {"", "", 0},
                        {"1.2.3", "1.23", 1230},
                        {"abc", "", 0}};
  for (const Case& c : cases) {
    Paste(box, c.Pasted);
    EXPECT_EQ(box->text().toStdString(), c.Shown) << c.Pasted;
    EXPECT_EQ(group().DensityRatio, c.Ratio) << c.Pasted;
  }

  Paste(box, "12.5");
  box->setFocus();
  box->end(false);
  QTest::keyClick(box, Qt::Key_X);
  EXPECT_EQ(box->text(), "12.5");
  EXPECT_EQ(box->cursorPosition(), 4);
  box->setCursorPosition(1);
  QTest::keyClick(box, Qt::Key_7);
  EXPECT_EQ(box->text(), "100.5");  // 172 is above 100
  EXPECT_EQ(box->cursorPosition(), 3);
  EXPECT_EQ(group().DensityRatio, 100500);
}

TEST_F(DensityBoxTest, AmountBoxIsBoundedAndEachTypeKeepsItsValue) {
  Paste(window->tabFeatures->txtDensity, "12.5");
  ASSERT_EQ(group().DensityRatio, 12500);

  ChooseType(1);
  EXPECT_EQ(group().DensityType, DensityType::Amount);
  EXPECT_EQ(window->tabFeatures->txtDensity->text(), "0");
  struct Case {
    const char* Pasted;
    const char* Shown;
    std::int32_t Amount;
  };
  const Case cases[] = {
      {"abc", "0", 0}, {"12000000", "9999999", 9999999}, {"2.5", "2.5", 2}, {"350", "350", 350}};
  for (const Case& c : cases) {
    Paste(window->tabFeatures->txtDensity, c.Pasted);
    EXPECT_EQ(window->tabFeatures->txtDensity->text().toStdString(), c.Shown) << c.Pasted;
    EXPECT_EQ(group().DensityAmount, c.Amount) << c.Pasted;
  }

  ChooseType(0);
  EXPECT_EQ(group().DensityType, DensityType::Ratio);
  EXPECT_EQ(window->tabFeatures->txtDensity->text(), "12.500");
  EXPECT_EQ(group().DensityRatio, 12500);
  EXPECT_EQ(group().DensityAmount, 350);
}

TEST_F(DensityBoxTest, EdgeFieldsStoreIntoTheSelectedGroup) {
  ASSERT_EQ(group().RestEdgeUseDistMin, 1);  // a new group keeps off the edge
  ASSERT_TRUE(window->tabFeatures->chkRestEdgeUseDistMin->isChecked());
  window->tabFeatures->chkRestEdgeUseDistMin->click();
  EXPECT_EQ(group().RestEdgeUseDistMin, 0);

  // The minimum distance is taken when the box loses the focus.
  QLineEdit* dist = window->tabFeatures->txtRestEdgeDistMin;
  dist->setFocus();
  Paste(dist, "-500");
  EXPECT_EQ(group().RestEdgeDistMin, 0);
  window->tabFeatures->txtGroupAdd->setFocus();
  EXPECT_EQ(dist->text(), "-192");
  EXPECT_EQ(group().RestEdgeDistMin, -192);
  dist->setFocus();
  Paste(dist, "-8");
  window->tabFeatures->txtGroupAdd->setFocus();
  EXPECT_EQ(group().RestEdgeDistMin, -8);

  Paste(window->tabFeatures->txtRestEdgeDistMinFadeInset, "200000");
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMinFadeInset->text(), "185364");
  EXPECT_EQ(group().RestEdgeDistMinFadeInset, 185364);

  window->tabFeatures->cmbRestEdgeDistMinFadeGrad->setFocus();
  QTest::keyClick(window->tabFeatures->cmbRestEdgeDistMinFadeGrad, Qt::Key_Down);
  EXPECT_EQ(group().RestEdgeDistMinFadeGrad, EdgeFadeGradient::Circular);

  // Another group shows its own values; coming back shows these again.
  AddGroupNamed("Rocks");
  EXPECT_TRUE(window->tabFeatures->chkRestEdgeUseDistMin->isChecked());
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMin->text().toInt(),
            profile().Groups[1].RestEdgeDistMin);
  EXPECT_EQ(profile().Groups[1].RestEdgeDistMinFadeInset, 0);
  ClickRow(window->tabFeatures->lstGroup, 0);
  EXPECT_FALSE(window->tabFeatures->chkRestEdgeUseDistMin->isChecked());
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMin->text(), "-8");
  EXPECT_EQ(window->tabFeatures->txtRestEdgeDistMinFadeInset->text(), "185364");
  EXPECT_EQ(window->tabFeatures->cmbRestEdgeDistMinFadeGrad->currentIndex(), 1);
}

using AreaBoxTest = MainWindowFixture;

TEST_F(AreaBoxTest, AreaBoxesAreBoundedAtOnce) {
  Paste(window->tabArea->txtWidth, "9000");
  EXPECT_EQ(window->tabArea->txtWidth->text(), "8192");
  EXPECT_EQ(profile().Area.Width, 8192);
  Paste(window->tabArea->txtWidth, "");  // left empty while the user types on
  EXPECT_EQ(window->tabArea->txtWidth->text(), "");
  EXPECT_EQ(profile().Area.Width, 0);
  Paste(window->tabArea->txtWidth, "2.5");  // tiles are whole: a point is refused
  EXPECT_EQ(window->tabArea->txtWidth->text(), "");
  EXPECT_EQ(profile().Area.Width, 0);

  Paste(window->tabArea->txtHeight, "64");
  EXPECT_EQ(profile().Area.Height, 64);
  Paste(window->tabArea->txtOffsetHeight, "-3");
  EXPECT_EQ(window->tabArea->txtOffsetHeight->text(), "0");
  Paste(window->tabArea->txtOffsetWidth, "12");
  EXPECT_EQ(profile().Area.OffsetLeft, 12);
  EXPECT_EQ(profile().Area.OffsetTop, 0);
}

}  // namespace
}  // namespace stmk::test
