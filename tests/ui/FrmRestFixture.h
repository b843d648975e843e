#pragma once

// Shared set-up of the restriction dialog tests: one QApplication on the
// offscreen platform, a profile document (which holds the main window's
// group selection), and helpers that type, paste and click like a user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/Profile.h"
#include "model/ProfileOperations.h"
#include "ui/ProfileDocument.h"

namespace stmk::test {

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "test_ui";
  static char* argv[] = {name, nullptr};
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    return *app;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // Never destroyed: a QApplication torn down by the exit handlers, after
  // Qt's own statics, crashes the test program at exit.
  static auto* app = new QApplication(argc, argv);
  return *app;
}

/// The child of `parent` with this objectName; fails the test when missing.
template <typename W>
W* Child(QWidget* parent, const char* name) {
  W* w = parent->findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << "no control named " << name;
  return w;
}

/// Replaces a box's text at once, as a paste does.
inline void Paste(QLineEdit* box, const QString& text) {
  box->selectAll();
  box->insert(text);
}

/// Picks a drop-down entry as the user's pick from the list does: the entry
/// is set, then activated is raised. Setting an entry from code alone stores
/// nothing.
inline void ChooseEntry(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

/// Selects a list row with the mouse.
inline void ClickRow(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  ASSERT_NE(item, nullptr);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    list->visualItemRect(item).center());
}

inline std::vector<std::string> Lines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) {
    lines.push_back(list->item(i)->text().toStdString());
  }
  return lines;
}

inline int Selected(const QListWidget* list) {
  const auto items = list->selectedItems();
  return items.isEmpty() ? -1 : list->row(items.first());
}

/// A profile document with the named groups; the test selects the main
/// window's group through the document.
struct DialogFixture : ::testing::Test {
  DialogFixture() { TestApp(); }

  void AddGroups(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      AddGroup(profile, name, profile.GroupCount());
    }
  }

  ProfileDocument document;
  Profile& profile = document.profile();
};

/// The state of the eight controls of an edit or restriction frame.
struct FrameState {
  std::vector<bool> Enabled;
  std::vector<std::string> Shown;  ///< "1"/"0" checks, box texts, combo indices
  bool operator==(const FrameState&) const = default;
};

inline FrameState ReadFrame(QWidget* dialog, const std::vector<std::string>& names) {
  FrameState state;
  for (const std::string& name : names) {
    QWidget* w = Child<QWidget>(dialog, name.c_str());
    if (w == nullptr) continue;
    state.Enabled.push_back(w->isEnabled());
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
      state.Shown.push_back(c->isChecked() ? "1" : "0");
    } else if (auto* b = qobject_cast<QLineEdit*>(w)) {
      state.Shown.push_back(b->text().toStdString());
    } else if (auto* d = qobject_cast<QComboBox*>(w)) {
      state.Shown.push_back(std::to_string(d->currentIndex()));
    }
  }
  return state;
}

/// The eight control names of a frame; '%' in each pattern becomes `infix`.
inline std::vector<std::string> FrameNames(const char* infix,
                                           std::initializer_list<const char*> patterns) {
  std::vector<std::string> names;
  for (const char* part : patterns) {
    std::string name(part);
    name.replace(name.find('%'), 1, infix);
    names.push_back(name);
  }
  return names;
}

inline std::vector<std::string> RestrictionNames(const char* prefix) {
  return FrameNames(
      prefix, {"chk%UseDistMin", "txt%DistMin", "txt%DistMinFadeInset", "cmb%DistMinFadeGrad",
               "chk%UseDistMax", "txt%DistMax", "txt%DistMaxFadeInset", "cmb%DistMaxFadeGrad"});
}

inline std::vector<std::string> RangeNames(const char* noun) {
  return FrameNames(noun, {"chkUse%Min", "txt%Min", "txt%MinFadeInset", "cmb%MinFadeGrad",
                           "chkUse%Max", "txt%Max", "txt%MaxFadeInset", "cmb%MaxFadeGrad"});
}

/// A cleared frame: all eight disabled, unchecked, empty, no entry.
inline FrameState ClearedFrame() {
  return {std::vector<bool>(8, false), {"0", "", "", "-1", "0", "", "", "-1"}};
}

}  // namespace stmk::test
