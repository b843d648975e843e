// The program keeps no settings: a whole session with the real file dialogs
// and message boxes (heightmap, run, implant, OTA text, Save As, New, Open,
// About, close) leaves nothing in a fresh home folder. The session runs in a
// child process of this test program, whose HOME is an empty folder.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "MainWindowFixture.h"
#include "mapfiles/TntMap.h"
#include "support/TestFiles.h"
#include "support/TntBuilder.h"
#include "ui/tabs/AreaTab.h"
#include "ui/tabs/FeaturesTab.h"
#include "ui/tabs/PlacementTab.h"

extern char** environ;

namespace stmk::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSessionFolderVariable = "STMK_SESSION_FOLDER";

/// Answers the real modal dialogs as they open: each file dialog takes the
/// next path (or is cancelled when none is left), each message box is
/// answered Yes or Ok, except the close prompt, answered No.
class DialogAnswerer : public QObject {
 public:
  explicit DialogAnswerer(std::deque<QString> paths) : paths_(std::move(paths)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Answer(); });
    timer_.start(10);
  }
  std::vector<std::string> Shown;  ///< file dialogs and message texts, in order

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      // A dialog still open after its answer (its folder was still being
      // read) is given the same name again.
      if (dialog != current_) {
        current_ = dialog;
        if (paths_.empty()) {
          Shown.emplace_back("file dialog, cancelled");
          dialog->reject();
          return;
        }
        path_ = paths_.front();
        paths_.pop_front();
        Shown.push_back("file dialog: " + path_.toStdString());
      }
      // The name is typed in full, as a user may type it.
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr) {
        // A dialog left open would hold the session for ever.
        ADD_FAILURE() << "the file dialog has no name box";
        dialog->reject();
        return;
      }
      name->setText(path_);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept checks the name
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Shown.push_back(box->text().toStdString());
      const bool closing = box->text().startsWith("Save feature profile");
      QAbstractButton* button = box->button(closing ? QMessageBox::No : QMessageBox::Yes);
      if (button == nullptr) button = box->button(QMessageBox::Ok);
      if (button != nullptr) button->click();
    }
  }

  std::deque<QString> paths_;
  QPointer<QFileDialog> current_;
  QString path_;
  QTimer timer_;
};

/// The session itself; runs only in the child process the test starts.
TEST(FreshHomeSession, DISABLED_Child) {
  const char* folderText = std::getenv(kSessionFolderVariable);
  ASSERT_NE(folderText, nullptr);
  const QDir folder(QString::fromLocal8Bit(folderText));
  TestApp();
  Random random(7);
  frmMain window(random);  // the real message boxes and file dialogs
  window.show();
  QApplication::setActiveWindow(&window);
  DialogAnswerer answers({folder.filePath("map.tnt"), folder.filePath("map.tnt"),
                          folder.filePath("features.txt"), folder.filePath("forest.stmk"),
                          folder.filePath("forest.stmk")});

  window.tabFeatures->txtGroupAdd->setFocus();
  QTest::keyClicks(window.tabFeatures->txtGroupAdd, "Trees");
  QTest::keyClick(window.tabFeatures->txtGroupAdd, Qt::Key_Return);
  QTest::keyClicks(window.tabFeatures->txtFeatureAdd, "Tree1");
  QTest::keyClick(window.tabFeatures->txtFeatureAdd, Qt::Key_Return);
  window.tabFeatures->txtDensity->setFocus();
  window.tabFeatures->txtDensity->selectAll();
  QTest::keyClicks(window.tabFeatures->txtDensity, "20");
  window.tabFeatures->cmdRestHeight->click();
  window.tabArea->cmdHeightmapLoad->click();
  ASSERT_EQ(window.profile().Heightmap.Loaded, 1);
  window.tabPlacement->cmdPlacementStart->click();
  ASSERT_GT(window.profile().PlacedFeatureCount(), 0);
  window.tabPlacement->cmdMappedExportTNT->click();
  window.tabPlacement->cmdMappedExportTXT->click();
  window.mnuFileSaveAs->trigger();
  window.mnuFileNew->trigger();
  window.mnuFileOpen->trigger();
  EXPECT_EQ(window.profile().ProfileTitle, "forest.stmk");
  window.mnuHelpAbout->trigger();
  window.close();
  EXPECT_TRUE(window.ProgramEnded());

  for (const std::string& shown : answers.Shown) std::printf("%s\n", shown.c_str());
  EXPECT_TRUE(fs::exists(folder.filePath("features.txt").toStdString()));
  EXPECT_TRUE(fs::exists(folder.filePath("forest.stmk").toStdString()));
}

/// Every file and folder below `root`, as paths relative to it.
std::vector<std::string> Contents(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    found.push_back(fs::relative(entry.path(), root).string());
  }
  return found;
}

TEST(FreshHome, AWholeSessionLeavesNothingInTheHomeFolder) {
  const fs::path root = fs::temp_directory_path() / ("stmk-fresh-home-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path home = root / "home";
  const fs::path work = root / "work";
  fs::create_directories(home);
  fs::create_directories(work);
  WriteBytes(work / "map.tnt", LayOut(MakeMap(16, 12)));

  // The child sees only the fresh home: no other configuration, cache or
  // data folder is named in its environment.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry(*variable);
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name == kSessionFolderVariable) continue;
    environment.push_back(entry);
  }
  environment.push_back("HOME=" + home.string());
  environment.push_back(std::string(kSessionFolderVariable) + "=" + work.string());
  environment.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=FreshHomeSession.DISABLED_Child";
  std::string disabled = "--gtest_also_run_disabled_tests";
  std::vector<char*> argv = {self.data(), filter.data(), disabled.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  // The session takes a few seconds; one that has not ended in two minutes
  // hangs (a dialog nobody answers) and is ended.
  int status = 0;
  pid_t ended = 0;
  for (int waited = 0; waited < 120 * 50 && ended == 0; ++waited) {
    ended = waitpid(pid, &status, WNOHANG);
    if (ended == 0) usleep(20 * 1000);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    fs::remove_all(root);
    FAIL() << "the session did not end within two minutes";
  }
  ASSERT_EQ(ended, pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the session failed";

  EXPECT_EQ(Contents(home), std::vector<std::string>{});
  std::vector<std::string> written = Contents(work);
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"features.txt", "forest.stmk", "map.tnt"}));
  fs::remove_all(root);
}

}  // namespace
}  // namespace stmk::test
