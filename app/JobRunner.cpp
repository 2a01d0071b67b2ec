// The window's job plumbing, which the connect (Connection.cpp) and the
// line jobs (HeaderLines.cpp) both use and which uses neither: the window as
// the job's front end, the exchange scope that disables the controls and
// gives them back, and the states the window returns to.
//
// While an exchange runs every button and list is disabled, and a platform
// moves the keyboard focus off a control it disables (Qt onto line 1, its
// text selected, where the next key would replace it). So the scope keeps
// the control that had the focus and gives it back once the controls are
// usable again: the pressed button, or «Подключить»/«Отключить» when that
// button is disabled now.

#include <initializer_list>
#include <string>

#include "app/PortHints.h"
#include "app/WindowTexts.h"
#include "app/Unit1.h"

job::FrontEnd TForm1::JobFrontEnd() {
  job::FrontEnd frontEnd;
  frontEnd.results = PrinterResults;
  frontEnd.beforeExchange = [this] { ErrorCount = 0; };
  frontEnd.failed = [this](const job::Exchange&) { return ErrorCount > 0; };
  return frontEnd;
}

TForm1::Exchanging::Exchanging(TForm1& form) : form_(form) {
  if (form.exchanging_++ == 0) {
    form.focusBefore_ = form.ActiveControl();  // before the disabling moves it
  }
  for (TControl* control : std::initializer_list<TControl*>{form.Button1, form.Button2, form.Button3,
                                                            form.Button4, form.ComboBox1, form.ComboBox2}) {
    control->SetEnabled(false);
  }
  busy_.emplace(form);  // drawn disabled before the first byte goes out
}

TForm1::Exchanging::~Exchanging() {
  busy_.reset();
  if (--form_.exchanging_ == 0) {
    form_.ShowReady();
    form_.GiveFocusBack();
  }
}

void TForm1::GiveFocusBack() {
  TWinControl* const before = focusBefore_;
  focusBefore_ = nullptr;
  for (TWinControl* control : {before, static_cast<TWinControl*>(Button4), static_cast<TWinControl*>(Button1)}) {
    if (control != nullptr && control->Enabled()) {
      control->SetFocus();
      return;
    }
  }
}

void TForm1::ShowReady() {
  if (exchanging_ > 0) {
    return;
  }
  const bool connected = Shape1->Brush().Color() != clRed;
  Button1->SetEnabled(true);
  Button2->SetEnabled(connected);
  Button3->SetEnabled(connected);
  Button4->SetEnabled(connected || (ComboBox1->ItemIndex() >= 0 && ComboBox2->ItemIndex() >= 0));
  ComboBox1->SetEnabled(!connected);
  ComboBox2->SetEnabled(!connected);
}

void TForm1::ShowDisconnected() {
  Shape1->Brush().SetColor(clRed);
  Button4->SetCaption(std::string(i18n::Tr(texts::kConnect)));
  ShowReady();
  PortHandle = 0;
  ShowPortTargets();  // the lists are usable again: show where each COM leads now
}

void TForm1::StopAfterLineError() {
  (void)ClosePort();  // the link lets the port go even when closing reports a failure
  ShowDisconnected();
}
