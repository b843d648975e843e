#pragma once

// Shared set-up of the main window tests: the real window on the offscreen
// platform, with message boxes and file dialogs answered from a script.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrmRestFixture.h"
#include "model/Random.h"
#include "support/ScriptedAnswers.h"
#include "ui/MainWindow.h"
#include "ui/Prompts.h"
#include "ui/QtHost.h"
#include "ui/tabs/FeaturesTab.h"

namespace stmk::test {

/// Message boxes and file dialogs answered from queues (Answers: the next
/// answers; a box the script leaves open gets Ok, Cancel, or No to a Yes/No
/// question as everywhere in the tests); every question and dialog request
/// is recorded.
class ScriptedPrompts : public Prompts, public AnswerScript<MessageAnswer> {
 public:
  std::deque<std::optional<ChosenFile>> Files;  ///< next dialog results; cancel when empty
  std::vector<Message> Messages;
  std::vector<FileDialogRequest> Dialogs;
  /// Called as each message shows, before it is answered.
  std::function<void(const Message&)> OnMessage;

  MessageAnswer ShowMessage(QWidget* /*owner*/, const Message& message) override {
    Messages.push_back(message);
    if (OnMessage) OnMessage(message);
    return Next(Unscripted(message.Buttons));
  }

  static MessageAnswer Unscripted(MessageButtons buttons) {
    switch (buttons) {
      case MessageButtons::Ok:
        return MessageAnswer::Ok;
      case MessageButtons::YesNo:
        return kYesWhenUnscripted ? MessageAnswer::Yes : MessageAnswer::No;
      case MessageButtons::OkCancel:
      case MessageButtons::YesNoCancel:
        break;
    }
    return MessageAnswer::Cancel;
  }

  /// Texts of all messages shown so far.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : Messages) texts.push_back(m.Text);
    return texts;
  }

  std::optional<ChosenFile> ChooseFile(QWidget* /*owner*/,
                                       const FileDialogRequest& request) override {
    Dialogs.push_back(request);
    if (Files.empty()) {
      return std::nullopt;
    }
    auto file = Files.front();
    Files.pop_front();
    return file;
  }

  std::deque<std::string> Folders;        ///< next folder dialog results; cancel when empty
  std::vector<std::string> FolderStarts;  ///< where each folder dialog started
  std::optional<std::string> ChooseFolder(QWidget* /*owner*/, const std::string& /*title*/,
                                          const std::string& start) override {
    FolderStarts.push_back(start);
    if (Folders.empty()) {
      return std::nullopt;
    }
    std::string folder = Folders.front();
    Folders.pop_front();
    return folder;
  }
};

struct MainWindowFixture : ::testing::Test {
  MainWindowFixture() {
    TestApp();
    auto scripted = std::make_unique<ScriptedPrompts>();
    prompts = scripted.get();
    window = std::make_unique<frmMain>(random, std::move(scripted));
    window->show();
    QApplication::setActiveWindow(window.get());
  }
  ~MainWindowFixture() override {
    // A test may end the program; the window goes away without a question.
    window->EndProgram();
  }

  Profile& profile() { return window->profile(); }

  /// Types a name into a box and presses a key there, as a user does.
  void TypeAndPress(QLineEdit* box, const QString& text, Qt::Key key) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, key);
  }
  void AddGroupNamed(const QString& name) {
    TypeAndPress(window->tabFeatures->txtGroupAdd, name, Qt::Key_Return);
  }
  std::vector<std::string> GroupNames() const {
    std::vector<std::string> names;
    for (const Group& g : window->profile().Groups) names.push_back(g.Name);
    return names;
  }

  Random random{12345};
  ScriptedPrompts* prompts = nullptr;
  std::unique_ptr<frmMain> window;
};

}  // namespace stmk::test
