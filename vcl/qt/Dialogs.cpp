// Message boxes as Qt message boxes.

#include "vcl/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "vcl/qt/QtPlatform.h"

void ShowMessageBox(const std::string& text, const std::string& title) {
  if (QApplication::instance() == nullptr) {
    // No windowing yet: the text must still reach someone.
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  // No parent: the box sits in the middle of the screen, not of a form.
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  vcl_qt::ApplyLook(box);
  box.exec();
}
