// What every platform's forms and application object do alike: the
// application keeps track of its main form and of the form that is active; a
// form runs its activation event once per becoming active, and closing the
// main form ends the application. A close that the platform asks for waits
// until no event handler and no message box runs, so that it never cuts into
// the middle of a handler's work (an exchange with a device, say).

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

void TApplication::CloseRequested(TForm* form) {
  closeWaiting_ = form;
  if (busy_ == 0) {
    PostDeliverClose();
  }
}

void TApplication::DeliverClose() {
  if (busy_ != 0 || closeWaiting_ == nullptr) {
    return;
  }
  TForm* form = closeWaiting_;
  closeWaiting_ = nullptr;
  if (form->onClose_) {
    FireEvent(form->onClose_, form);
  } else {
    form->Close();
  }
}

void TApplication::FormDestroyed(TForm* form) {
  if (closeWaiting_ == form) {
    closeWaiting_ = nullptr;
  }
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
  FireEvent(onActivate_, this);
}

bool TForm::CloseAsked() {
  if (closing_) {
    return true;
  }
  if (Application != nullptr) {
    Application->CloseRequested(this);
    return false;
  }
  return onClose_ == nullptr;
}

void TForm::Closed() {
  SetVisible(false);
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  }
}

TEventScope::TEventScope() : application_(Application) {
  if (application_ != nullptr) {
    ++application_->busy_;
  }
}

TEventScope::~TEventScope() {
  if (application_ != nullptr && --application_->busy_ == 0 && application_->closeWaiting_ != nullptr) {
    application_->PostDeliverClose();
  }
}

void FireEvent(const TNotifyEvent& handler, TObject* sender) {
  if (handler) {
    const TEventScope scope;
    handler(sender);
  }
}

namespace {
TScreen theScreen;
}  // namespace

TScreen* Screen = &theScreen;
