// The yardsticks for the window program's start-up: a bare Qt window of the
// same size (322 x 422) with nothing in it, shown the same way; with --label
// it also shows one line of text, so that the font system is loaded too.

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(322, 422);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    auto* label = new QLabel("Программирование заголовка чека", &window);
    label->move(8, 8);
  }
  window.show();
  return application.exec();
}
