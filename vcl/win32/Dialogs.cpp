// Message boxes as the system's own MessageBoxW.

#include "vcl/MessageBox.h"

#include <windows.h>

#include "vcl/win32/Win32Peer.h"

void ShowMessageBox(const std::string& text, const std::string& title) {
  // No owner: the box sits in the middle of the screen. Task-modal: every
  // window of the thread is disabled while it is open, so no click reaches a form meanwhile.
  ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title).c_str(), MB_OK | MB_TASKMODAL);
}
