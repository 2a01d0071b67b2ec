#include "app/BusyWindow.h"

#include "vcl/Dialogs.h"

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

void ShowOperatorMessage(const std::string& text) {
  const TCursor was = Screen != nullptr ? Screen->Cursor() : crDefault;
  if (was != crDefault) {
    Screen->SetCursor(crDefault);
  }
  ShowMessage(text);
  if (was != crDefault) {
    Screen->SetCursor(was);
  }
}
