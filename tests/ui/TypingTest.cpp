// Values typed into the real boxes one key at a time, as a user types them:
// what each box shows and what it has stored after every key, and what it
// shows once it loses the focus. Name boxes after Enter and with characters
// the files cannot hold.

#include <QKeyEvent>
#include <QToolTip>
#include <functional>

#include "MainWindowFixture.h"
#include "ui/FrmRestLocation.h"
#include "ui/FrmRestRange.h"
#include "ui/NameBox.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {
namespace {

/// '\b' in a key sequence stands for Backspace.
constexpr char kBackspace = '\b';

// Every test starts with one group, Trees, one height range and one location, so each range,
// restriction and location box has something to edit.
struct TypingTest : MainWindowFixture {
  TypingTest() {
    AddGroupNamed("Trees");
    Child<QPushButton>(window->frmRestHeight, "cmdHeightNew")->click();
    Child<QPushButton>(window->frmRestLocation, "cmdLocationNew")->click();
  }

  Group& trees() { return profile().Groups[0]; }
  HeightRange& range() { return profile().HeightRanges[0]; }

  /// The box's window is made the active one and the box takes the focus;
  /// everything in it is selected, so that the first key replaces it.
  static void Focus(QLineEdit* box) {
    box->window()->show();
    QApplication::setActiveWindow(box->window());
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
  }
  /// The box loses the focus to another control of its window.
  static void Leave(QLineEdit* box) {
    // Moves the focus to the next widget in the chain; clearFocus covers the case where the box
    // still has it, so leaving always takes the focus away.
    QWidget* other = box->nextInFocusChain();
    other->setFocus(Qt::TabFocusReason);
    if (box->hasFocus()) box->clearFocus();
  }
  /// Types text as a keyboard does, one character per key press.
  static void TypeText(QLineEdit* box, const QString& text) {
    // Iterating UCS-4 code points makes a character beyond the Basic Multilingual Plane, such as
    // an emoji, one key press instead of two surrogate halves.
    for (const char32_t c : text.toUcs4()) {
      const QString one = QString::fromUcs4(&c, 1);
      // QTest::keyClick takes a single char, which cannot carry ł or €, so the events are built by
      // hand with the text set and no key code.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
      QApplication::sendEvent(box, &press);
      QApplication::sendEvent(box, &release);
    }
  }
  static void Type(QLineEdit* box, char key) {
    if (key == kBackspace) {
      QTest::keyClick(box, Qt::Key_Backspace);
    } else {
      QTest::keyClick(box, key);
    }
  }
};

TEST_F(TypingTest, EachKeystrokeShowsAndStoresAsTyped) {
  struct Step {
    const char* Shown;
    std::int32_t Stored;
  };
  struct Row {
    const char* What;
    // A getter rather than a stored pointer; it is called again after every key.
    std::function<QLineEdit*()> Box;
    std::function<std::int32_t()> Stored;
    std::function<void()> SetUp;
    std::string Keys;
    std::vector<Step> After;  // one step per key
    Step Left;                // once the box has lost the focus
  };
  // Boxes of the height dialog are found by object name each time the getter runs.
  auto restBox = [this](const char* name) {
    return [this, name] { return Child<QLineEdit>(window->frmRestHeight, name); };
  };
  // Range boxes live in the same dialog as the restriction boxes, so the same getter serves both.
  auto editBox = restBox;
  const auto amount = [this] {
    ChooseEntry(window->tabFeatures->cmbDensityType, DensityType::Amount);
  };
  const auto ratio = [this] {
    ChooseEntry(window->tabFeatures->cmbDensityType, DensityType::Ratio);
  };
  // Reads whichever density field the current type uses, so one Stored getter fits both amount and
  // ratio rows.
  const auto density = [this] {
    return trees().DensityType == DensityType::Amount ? trees().DensityAmount
                                                      : trees().DensityRatio;
  };
  // Worked rows: "-5" into DistMax shows "-" and stores 0, then shows "-1" and stores -1, its
  // lower bound; "300" into HeightMin shows 255 on the third key; "12" into the ratio box stores
  // 12000, the typed value times 1000.
  const Row rows[] = {
      {"-1 into a fade inset box",
       restBox("txtRestHeightDistMinFadeInset"),
       [this] { return trees().RestHeight[0].DistMinFadeInset; },
       {},
       "-1",
       {{"-", 0}, {"-1", -1}},
       {"-1", -1}},
      {"-5 into a box bounded at -1",
       restBox("txtRestHeightDistMax"),
       [this] { return trees().RestHeight[0].DistMax; },
       {},
       "-5",
       {{"-", 0}, {"-1", -1}},
       {"-1", -1}},
      {"a lone minus sign, then the box is left",
       restBox("txtRestHeightDistMin"),
       [this] { return trees().RestHeight[0].DistMin; },
       {},
       "-",
       {{"-", 0}},
       {"0", 0}},
      {"-. then a digit",
       restBox("txtRestHeightDistMin"),
       [this] { return trees().RestHeight[0].DistMin; },
       {},
       "-.4",
       {{"-", 0}, {"-.", 0}, {"-0.4", 0}},
       {"-0.4", 0}},
      {"2.5 into the density amount box",
       [this] { return window->tabFeatures->txtDensity; },
       density,
       amount,
       "2.5",
       {{"2", 2}, {"2.", 2}, {"2.5", 2}},
       {"2.5", 2}},
      {"12 into a cleared density ratio box",
       [this] { return window->tabFeatures->txtDensity; },
       density,
       ratio,
       "\b12",
       {{"", 0}, {"1", 1000}, {"12", 12000}},
       {"12", 12000}},
      {"a cleared density ratio box is left",
       [this] { return window->tabFeatures->txtDensity; },
       density,
       ratio,
       "\b",
       {{"", 0}},
       {"0.000", 0}},
      {"a point into the density ratio box",
       [this] { return window->tabFeatures->txtDensity; },
       density,
       ratio,
       ".5",
       {{".", 0}, {"0.5", 500}},
       {"0.5", 500}},
      {"a point into an integer box",
       [this] { return window->tabArea->txtWidth; },
       [this] { return profile().Area.Width; },
       {},
       "1.",
       {{"1", 1}, {"1", 1}},
       {"1", 1}},
      {"a point into a location box",
       [this] { return Child<QLineEdit>(window->frmRestLocation, "txtX"); },
       [this] { return std::int32_t{profile().Locations[0].X}; },
       {},
       "7.",
       {{"7", 7}, {"7", 7}},
       {"7", 7}},
      {"a cleared location box, which the list line follows",
       [this] { return Child<QLineEdit>(window->frmRestLocation, "txtY"); },
       [this] { return std::int32_t{profile().Locations[0].Y}; },
       {},
       "\b",
       {{"", 0}},
       {"0", 0}},
      {"300 into a height box",
       editBox("txtHeightMin"),
       [this] { return std::int32_t{range().HeightMin}; },
       {},
       "300",
       {{"3", 3}, {"30", 30}, {"255", 255}},
       {"255", 255}},
      {"12. into a height box, which the list line follows",
       editBox("txtHeightMax"),
       [this] { return std::int32_t{range().HeightMax}; },
       {},
       "12.",
       {{"1", 1}, {"12", 12}, {"12.", 12}},
       {"12", 12}},
      {"a minus sign into a box without negative numbers",
       editBox("txtHeightMinFadeInset"),
       [this] { return std::int32_t{range().HeightMinFadeInset}; },
       {},
       "-",
       {{"0", 0}},
       {"0", 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    if (row.SetUp) row.SetUp();
    // Row 0 is selected so the boxes edit the single range and Trees' restriction on it; the
    // location dialog gets the same below.
    if (row.Box()->window() == window->frmRestHeight) {
      ClickRow(Child<QListWidget>(window->frmRestHeight, "lstHeight"), 0);
    }
    if (row.Box()->window() == window->frmRestLocation) {
      ClickRow(Child<QListWidget>(window->frmRestLocation, "lstLocation"), 0);
    }
    QLineEdit* box = row.Box();
    ASSERT_TRUE(box->isEnabled());
    // Guards the table itself: every key needs exactly one expected step.
    ASSERT_EQ(row.Keys.size(), row.After.size());
    Focus(box);
    for (std::size_t k = 0; k < row.Keys.size(); ++k) {
      Type(box, row.Keys[k]);
      // Fetched again after every key, so the checks read whatever widget the getter finds at that
      // point.
      box = row.Box();
      EXPECT_EQ(box->text().toStdString(), row.After[k].Shown) << "after key " << k;
      EXPECT_EQ(row.Stored(), row.After[k].Stored) << "after key " << k;
    }
    // Leaving is where some boxes reformat: a lone "-" turns into "0", a cleared ratio box into
    // "0.000", "12." into "12".
    Leave(box);
    EXPECT_FALSE(box->hasFocus());
    EXPECT_EQ(box->text().toStdString(), row.Left.Shown) << "after leaving the box";
    EXPECT_EQ(row.Stored(), row.Left.Stored) << "after leaving the box";
  }
  // The location line follows the stored position, not the empty box.
  EXPECT_EQ(Lines(Child<QListWidget>(window->frmRestLocation, "lstLocation")),
            std::vector<std::string>{"y:0,x:7^"});
}

TEST_F(TypingTest, TheEdgeDistanceTakesATypedNegativeNumberWhenLeft) {
  QLineEdit* box = window->tabFeatures->txtRestEdgeDistMin;
  Focus(box);
  // While typing the box shows -8; the value is checked as stored only after the box is left.
  for (char key : std::string("-8")) Type(box, key);
  EXPECT_EQ(box->text(), "-8");
  Leave(box);
  EXPECT_EQ(trees().RestEdgeDistMin, -8);

  Focus(box);
  // A lone minus sign left behind is read as 0, replacing the stored -8.
  Type(box, '-');
  Leave(box);
  EXPECT_EQ(box->text(), "0");
  EXPECT_EQ(trees().RestEdgeDistMin, 0);
}

TEST_F(TypingTest, AfterEnterOrInsertTheNameIsSelectedSoTheNextNameReplacesIt) {
  QLineEdit* groups = window->tabFeatures->txtGroupAdd;
  Focus(groups);
  QTest::keyClicks(groups, "Alpha");
  // Enter adds the group and selects the name, so the keys for Beta replace Alpha instead of
  // extending it.
  QTest::keyClick(groups, Qt::Key_Return);
  EXPECT_EQ(groups->selectedText(), "Alpha");
  QTest::keyClicks(groups, "Beta");
  QTest::keyClick(groups, Qt::Key_Return);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Trees", "Alpha", "Beta"}));
  QTest::keyClicks(groups, "Gamma");
  QTest::keyClick(groups, Qt::Key_Insert);  // renames Beta
  EXPECT_EQ(groups->selectedText(), "Gamma");
  QTest::keyClicks(groups, "Delta");
  // The renamed group is still selected at index 2, so Delta renames Gamma in place.
  QTest::keyClick(groups, Qt::Key_Insert);
  EXPECT_EQ(GroupNames(), (std::vector<std::string>{"Trees", "Alpha", "Delta"}));

  QLineEdit* features = window->tabFeatures->txtFeatureAdd;
  Focus(features);
  // Features go into the group selected in the main window, Delta at index 2.
  for (const char* name : {"Tree1", "Tree2"}) {
    QTest::keyClicks(features, name);
    QTest::keyClick(features, Qt::Key_Return);
    EXPECT_EQ(features->selectedText(), name);
  }
  QTest::keyClicks(features, "Pine");
  // Insert renames the selected feature, Tree2, the one just added, so the list reads Tree1, Pine.
  QTest::keyClick(features, Qt::Key_Insert);
  EXPECT_EQ(features->selectedText(), "Pine");
  EXPECT_EQ(profile().Groups[2].Features, (std::vector<std::string>{"Tree1", "Pine"}));
}

TEST_F(TypingTest, NameBoxesRefuseCharactersTheFilesCannotHold) {
  for (QLineEdit* box : {window->tabFeatures->txtGroupAdd, window->tabFeatures->txtFeatureAdd}) {
    SCOPED_TRACE(box->objectName().toStdString());
    Focus(box);
    // Windows-1252 holds é, € and ß; it has no place for ł, ω or an emoji.
    TypeText(box, QString::fromUtf8("Fichte-ł-é€ß"));
    // Only ł is dropped; é, € and ß all arrive.
    EXPECT_EQ(box->text(), QString::fromUtf8("Fichte--é€ß"));
    // The refusal is reported as a tooltip with the kNameCharacterRefused text.
    EXPECT_EQ(QToolTip::text(), QString::fromLatin1(kNameCharacterRefused));
    Paste(box, QString::fromUtf8("Kiefer ω 🌲"));  // a paste holding one is refused whole
    EXPECT_EQ(box->text(), QString::fromUtf8("Fichte--é€ß"));
    // Hidden so the next box's check does not see this tooltip.
    QToolTip::hideText();
  }
  // The rule the boxes apply: all of these fit, Ś does not.
  EXPECT_TRUE(FitsMapFiles(QString::fromUtf8("Äpfel & Birnen ‰ Œ ™")));
  EXPECT_FALSE(FitsMapFiles(QString::fromUtf8("Ś")));
}

}  // namespace
}  // namespace stmk::test
