#pragma once
// Closing a real modal message box from a timer, the way an operator would
// press its OK button, and telling what the box showed.

#include <QString>
#include <functional>

struct SeenBox {
  bool found = false;
  QString title;
  QString text;
  int icon = -1;  // QMessageBox::Icon
  int buttonCount = 0;
  bool okButton = false;  // its one button is OK
  bool applicationModal = false;
};

// Runs show, which is to open a modal box and wait in it; a timer finds the
// box, records it, runs whileOpen and presses OK. found is false when no box came up.
SeenBox PressOkOnModalBox(const std::function<void()>& show, const std::function<void()>& whileOpen = {});
