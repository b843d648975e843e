#include <QApplication>

#include "model/Random.h"
#include "ui/MainWindow.h"
#include "ui/ProgramLook.h"
#include "ui/Prompts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Strewmark");
  QApplication::setApplicationVersion("6");
  QApplication::setDesktopFileName("strewmark");
  stmk::ApplyProgramLook();
  // No settings: nothing is kept between runs but what the user saves.
  stmk::KeepToolkitSettingsOffDisk();

  // The one seeding of the program's generator.
  stmk::Random random = stmk::Random::FromClock();
  stmk::frmMain window(random);
  window.show();
  // `--features DIR` chooses the feature library for this session (never
  // stored). The one argument left: a profile to open (a desktop opens one
  // this way on a double-click). Qt's own options are taken out of the list
  // already.
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  QString featureFolder;
  for (qsizetype i = 0; i < arguments.size();) {
    if (arguments[i] == "--features" && i + 1 < arguments.size()) {
      featureFolder = arguments[i + 1];
      arguments.remove(i, 2);
    } else if (arguments[i].startsWith("--features=")) {
      featureFolder = arguments[i].mid(QStringLiteral("--features=").size());
      arguments.removeAt(i);
    } else {
      ++i;
    }
  }
  if (!featureFolder.isEmpty()) {
    window.UseFeatureFolder(featureFolder.toStdString());
  }
  window.OpenProgramArguments(arguments);
  return QApplication::exec();
}
