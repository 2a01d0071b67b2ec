#pragma once
// The window at work: from a button's press until its exchanges end the
// platform's busy cursor shows, and the window is drawn at once, so that the
// buttons the handler has just disabled look disabled before the first byte
// goes out. While a message box is up, the box has the normal cursor.

#include <string>

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

class BusyWindow {
 public:
  explicit BusyWindow(TForm& form);
  ~BusyWindow();
  BusyWindow(const BusyWindow&) = delete;
  BusyWindow& operator=(const BusyWindow&) = delete;
};

// ShowMessage with the normal cursor over the box, the busy one back after it.
void ShowOperatorMessage(const std::string& text);

// AskYesNo with the normal cursor over the box, the busy one back after it.
TModalResult AskOperator(const std::string& text, TModalResult defaultButton);
