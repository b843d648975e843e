// Every restriction dialog shows all of its captions whole with this
// platform's fonts: no control sticks out of its frame or the window, and no
// caption is narrower than its text.

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>

#include "FrmRestFixture.h"
#include "ui/FrmRestGroup.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"

namespace stmk::test {
namespace {

// No members of its own; the document handed to every dialog comes from DialogFixture.
struct FrmRestLayoutTest : DialogFixture {};

// Checks only widgets placed directly on the dialog or on a group box; the inner parts of lists
// and combo boxes are skipped.
void ExpectNothingClipped(QDialog& dialog) {
  SCOPED_TRACE(dialog.objectName().toStdString());
  // Equal minimum and maximum sizes mean the dialog cannot be resized, so the checks below cover
  // the only size it has.
  EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed size";
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    const bool framed =
        qobject_cast<QGroupBox*>(w->parentWidget()) != nullptr || w->parentWidget() == &dialog;
    if (!framed) continue;  // inner parts of lists and boxes
    const std::string name =
        (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName()).toStdString();
    // The parent's rect and the child's geometry are both in the parent's coordinates, so contains
    // compares like with like.
    const QRect inside = w->parentWidget()->rect();
    EXPECT_TRUE(inside.contains(w->geometry())) << name;
    // Each overlapping pair of visible siblings is reported twice, once from each side; hidden
    // siblings may share space.
    for (QWidget* sibling : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (sibling != w && sibling->isVisibleTo(&dialog) && w->isVisibleTo(&dialog)) {
        EXPECT_FALSE(w->geometry().intersects(sibling->geometry()))
            << name << " overlaps " << sibling->objectName().toStdString() << " "
            << sibling->metaObject()->className();
      }
    }
    // "New" buttons must keep 72 x 16 pixels, which can be smaller than their size hint, so they
    // take their own text check and skip the caption check. For text 60 pixels wide, the width
    // must be at least 68.
    if (w->objectName().endsWith("New")) {
      // "Create New" keeps its 72 x 16 pixels, inside the frame below its
      // caption, and its caption fits.
      auto* button = qobject_cast<QPushButton*>(w);
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->size(), QSize(72, 16));
      EXPECT_TRUE(button->parentWidget()->contentsRect().contains(button->geometry()));
      const QFontMetrics metrics(button->font());
      EXPECT_LE(metrics.horizontalAdvance(button->text()) + 8, button->width());
      EXPECT_LE(metrics.height(), button->height());
      continue;
    }
    // Captions must reach their size hint both ways; for line edits and combo boxes only the
    // height is checked.
    const bool caption =
        qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QPushButton*>(w);
    if (caption) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << name;
      EXPECT_GE(w->height(), w->sizeHint().height()) << name;
    }
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
      EXPECT_GE(w->height(), w->sizeHint().height()) << name;
    }
  }
}

// The four dialogs share one document, and each must be a non-modal tool window. The height list
// must also use a fixed 13-pixel "Liberation Mono" font.
TEST_F(FrmRestLayoutTest, EveryDialogShowsAllItsControlsWhole) {
  FrmRestRange height(document, HeightRangeKind(), nullptr);
  FrmRestRange slope(document, SlopeRangeKind(), nullptr);
  FrmRestLocation location(document, nullptr);
  FrmRestGroup group(document, nullptr);
  for (QDialog* dialog : std::initializer_list<QDialog*>{&height, &slope, &location, &group}) {
    ExpectNothingClipped(*dialog);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(dialog->isModal());
  }
  EXPECT_EQ(Child<QListWidget>(&height, "lstHeight")->font().family(), "Liberation Mono");
  EXPECT_EQ(Child<QListWidget>(&height, "lstHeight")->font().pixelSize(), 13);
}

}  // namespace
}  // namespace stmk::test
