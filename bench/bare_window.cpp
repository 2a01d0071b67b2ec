// The yardstick for the window program's start-up: a bare Qt window of the
// same size (322 x 422) with nothing in it, shown the same way.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(322, 422);
  window.show();
  return application.exec();
}
