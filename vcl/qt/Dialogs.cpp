// Message boxes as Qt message boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "vcl/MessageBox.h"
#include "vcl/qt/QtPlatform.h"

namespace {

// The texts of the question's two buttons: the operator's language, not the system's.
constexpr const char* kYes = "Да";
constexpr const char* kNo = "Нет";

// The boxes open now, innermost last: EndMessageBoxes closes them.
std::vector<QPointer<QMessageBox>>& OpenBoxes() {
  static std::vector<QPointer<QMessageBox>> boxes;
  return boxes;
}

// Runs the box's own loop, listed among the open boxes meanwhile.
int Run(QMessageBox& box) {
  OpenBoxes().emplace_back(&box);
  const int pressed = box.exec();
  std::erase_if(OpenBoxes(), [&box](const QPointer<QMessageBox>& open) { return open == &box || open.isNull(); });
  return pressed;
}

}  // namespace

void EndMessageBoxes() {
  for (const QPointer<QMessageBox>& box : OpenBoxes()) {
    if (!box.isNull()) {
      box->reject();  // exec returns; a question's answer is then not «Да»
    }
  }
}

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
  Run(box);
}

bool AskYesNoBox(const std::string& text, const std::string& title, bool yesIsDefault) {
  if (QApplication::instance() == nullptr) {
    // No windowing: nobody can answer, and a question not answered is a no.
    std::fprintf(stderr, "%s\n", text.c_str());
    return false;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No);
  box.setTextFormat(Qt::PlainText);
  box.button(QMessageBox::Yes)->setText(QString::fromUtf8(kYes));
  box.button(QMessageBox::No)->setText(QString::fromUtf8(kNo));
  box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  vcl_qt::ApplyLook(box);
  return Run(box) == QMessageBox::Yes;
}
