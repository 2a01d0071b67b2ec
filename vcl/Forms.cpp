// What every platform's application object does alike: it keeps track of
// its main form and of the form that is active.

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
