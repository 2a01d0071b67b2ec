// The yardstick for the window program's start-up: a Qt Widgets window of the
// same size (322 x 422) showing one text label, so that it loads the font
// system as the window program does. Built with the same compiler flags.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("label window");
  window.setFixedSize(322, 422);
  auto* label = new QLabel("Программирование заголовка чека", &window);
  label->move(8, 8);
  window.show();
  return application.exec();
}
