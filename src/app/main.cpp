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
  return QApplication::exec();
}
