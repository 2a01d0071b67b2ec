// Message boxes as Qt message boxes.

#include "vcl/Dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "vcl/Forms.h"

namespace {

TShowMessageHook& Hook() {
  static TShowMessageHook hook;
  return hook;
}

}  // namespace

void SetShowMessageHook(TShowMessageHook hook) { Hook() = std::move(hook); }

void ShowMessage(const std::string& text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  if (QApplication::instance() == nullptr) {
    // No windowing yet: the text must still reach someone.
    std::fprintf(stderr, "%s\n", text.c_str());
    return;
  }
  const std::string title = Application != nullptr ? Application->Title() : std::string();
  // No parent: the box sits in the middle of the screen, not of a form.
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}
