#pragma once
// Closing a real modal message box from a timer, the way an operator would
// press its OK button, and telling what the box showed.

#include <QString>
#include <QStringList>
#include <functional>

struct SeenBox {
  bool found = false;
  QString title;
  QString text;
  int icon = -1;  // QMessageBox::Icon
  int buttonCount = 0;
  bool okButton = false;  // its one button is OK
  bool applicationModal = false;
  QStringList buttons;    // the buttons' texts, as laid out
  QString defaultButton;  // the text of the button Return presses
};

// Runs show, which is to open a modal box and wait in it; a timer finds the
// box, records it, runs whileOpen and presses OK. found is false when no box came up.
SeenBox PressOkOnModalBox(const std::function<void()>& show, const std::function<void()>& whileOpen = {});

// As PressOkOnModalBox, for a box with several buttons: presses the one with
// that text (none has it: closes the box as Escape does).
SeenBox PressButtonOnModalBox(const std::function<void()>& show, const QString& button);
