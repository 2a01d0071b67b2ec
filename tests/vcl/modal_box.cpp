/*
 * Answers a modal message box while the call that opened it is still waiting inside it. OnModalBox
 * polls from a timer served by the box's own event loop, copies what the box shows into a SeenBox,
 * runs the caller's hook and then presses. The two public functions differ only in how they choose
 * the button. The record comes back once show has returned.
 */
#include "modal_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs show; a timer finds the box it opens, records it, runs whileOpen and then press.
SeenBox OnModalBox(const std::function<void()>& show, const std::function<void()>& whileOpen,
                   const std::function<void(QMessageBox&)>& press) {
  SeenBox seen;
  QTimer timer;
  timer.setInterval(10);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks before the box is up do nothing. Once found is set, later ticks do nothing either, so
    // only the first box that show opens is answered.
    if (box == nullptr || seen.found) {
      return;
    }
    seen.found = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttonCount = static_cast<int>(box->buttons().size());
    seen.okButton = box->button(QMessageBox::Ok) != nullptr;
    seen.applicationModal = box->windowModality() == Qt::ApplicationModal || box->isModal();
    for (QAbstractButton* button : box->buttons()) {
      seen.buttons.append(button->text());
    }
    if (box->defaultButton() != nullptr) {
      seen.defaultButton = box->defaultButton()->text();
    }
    if (whileOpen) {
      whileOpen();
    }
    press(*box);
  });
  timer.start();
  show();
  timer.stop();
  return seen;
}

}  // namespace

SeenBox PressOkOnModalBox(const std::function<void()>& show, const std::function<void()>& whileOpen) {
  return OnModalBox(show, whileOpen, [](QMessageBox& box) {
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
      ok->click();
    } else {
      box.reject();
    }
  });
}

SeenBox PressButtonOnModalBox(const std::function<void()>& show, const QString& text) {
  return OnModalBox(show, {}, [text](QMessageBox& box) {
    for (QAbstractButton* button : box.buttons()) {
      if (button->text() == text) {
        button->click();
        return;
      }
    }
    box.reject();
  });
}
