// What every platform's forms and application object do alike: the
// application keeps track of its main form and of the form that is active; a
// form runs its activation event once per becoming active, and closing the
// main form ends the application.

#include "vcl/Forms.h"

void TApplication::FormCreated(TForm* form) {
  if (mainForm_ == nullptr) {
    mainForm_ = form;
  }
}

bool TApplication::FormActivated(TForm* form) {
  if (activeForm_ == form) {
    return false;
  }
  activeForm_ = form;
  return true;
}

void TApplication::FormDestroyed(TForm* form) {
  if (mainForm_ == form) {
    mainForm_ = nullptr;
  }
  if (activeForm_ == form) {
    activeForm_ = nullptr;
  }
}

void TForm::Activated() {
  if (Application != nullptr && !Application->FormActivated(this)) {
    return;
  }
  if (onActivate_) {
    onActivate_(this);
  }
}

void TForm::Closed() {
  SetVisible(false);
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  }
}
