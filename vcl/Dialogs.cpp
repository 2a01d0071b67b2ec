// ShowMessage and AskYesNo as every platform has them: a test may take the
// text instead of the box; otherwise the platform's box, titled with the
// application's title.

#include "vcl/Dialogs.h"

#include <utility>

#include "vcl/Forms.h"
#include "vcl/MessageBox.h"

namespace {

TShowMessageHook& MessageHook() {
  static TShowMessageHook hook;
  return hook;
}

TAskYesNoHook& QuestionHook() {
  static TAskYesNoHook hook;
  return hook;
}

// A program asked to end shows nobody a box: a question not answered is a no.
bool Ending() {
  return Application != nullptr && Application->Ending();
}

std::string Title() {
  return Application != nullptr ? Application->Title() : std::string();
}

}  // namespace

void SetShowMessageHook(TShowMessageHook hook) {
  MessageHook() = std::move(hook);
}

void ShowMessage(const std::string& text) {
  const TEventScope box;  // a close asked for meanwhile waits until the box is gone
  if (Ending()) {
    return;
  }
  if (MessageHook()) {
    MessageHook()(text);
    return;
  }
  ShowMessageBox(text, Title());
}

void SetAskYesNoHook(TAskYesNoHook hook) {
  QuestionHook() = std::move(hook);
}

TModalResult AskYesNo(const std::string& text, TModalResult defaultButton) {
  const TEventScope box;
  if (Ending()) {
    return mrNo;
  }
  if (QuestionHook()) {
    return QuestionHook()(text, defaultButton);
  }
  return AskYesNoBox(text, Title(), defaultButton == mrYes) ? mrYes : mrNo;
}
