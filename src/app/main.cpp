#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel window("Strewmark v6: the main window is on its way.");
  window.setWindowTitle("Strewmark v6");
  window.show();
  return QApplication::exec();
}
