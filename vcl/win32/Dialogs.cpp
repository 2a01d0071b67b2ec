// Message boxes as the system's own MessageBoxW.

#include "vcl/Dialogs.h"

#include <windows.h>

#include "vcl/Forms.h"
#include "vcl/win32/Win32Peer.h"

namespace {

TShowMessageHook& Hook() {
  static TShowMessageHook hook;
  return hook;
}

}  // namespace

void SetShowMessageHook(TShowMessageHook hook) { Hook() = std::move(hook); }

void ShowMessage(const std::string& text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  const std::string title = Application != nullptr ? Application->Title() : std::string();
  // No owner: the box sits in the middle of the screen. Task-modal: every
  // window of the thread is disabled while it is open, as the original did.
  ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title).c_str(), MB_OK | MB_TASKMODAL);
}
