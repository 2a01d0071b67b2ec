// ShowMessage as every platform has it: a test may take the text instead of
// the box; otherwise the platform's box, titled with the application's title.

#include "vcl/Dialogs.h"

#include <utility>

#include "vcl/Forms.h"
#include "vcl/MessageBox.h"

namespace {

TShowMessageHook& Hook() {
  static TShowMessageHook hook;
  return hook;
}

}  // namespace

void SetShowMessageHook(TShowMessageHook hook) {
  Hook() = std::move(hook);
}

void ShowMessage(const std::string& text) {
  const TEventScope box;  // a close asked for meanwhile waits until the box is gone
  if (Hook()) {
    Hook()(text);
    return;
  }
  ShowMessageBox(text, Application != nullptr ? Application->Title() : std::string());
}
