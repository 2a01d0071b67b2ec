/*
 * Switches the screen's cursor by scope: a BusyWindow holds the hourglass from its constructor to
 * its destructor, and the two message functions lift it for as long as their box is up.
 */
#include "app/BusyWindow.h"

BusyWindow::BusyWindow(TForm& form) {
  if (Screen != nullptr) {
    Screen->SetCursor(crHourGlass);
  }
  form.Repaint();
}

BusyWindow::~BusyWindow() {
  if (Screen != nullptr) {
    Screen->SetCursor(crDefault);
  }
}

namespace {

// The normal cursor while it lives, the one before back after it.
class NormalCursor {
 public:
  // With no Screen, was_ is crDefault, and that value also keeps the destructor from using the
  // null pointer.
  NormalCursor() : was_(Screen != nullptr ? Screen->Cursor() : crDefault) {
    if (was_ != crDefault) {
      Screen->SetCursor(crDefault);
    }
  }
  ~NormalCursor() {
    if (was_ != crDefault) {
      Screen->SetCursor(was_);
    }
  }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;

 private:
  TCursor was_;
};

}  // namespace

void ShowOperatorMessage(const std::string& text) {
  const NormalCursor normal;
  ShowMessage(text);
}

TModalResult AskOperator(const std::string& text, TModalResult defaultButton) {
  const NormalCursor normal;
  return AskYesNo(text, defaultButton);
}
