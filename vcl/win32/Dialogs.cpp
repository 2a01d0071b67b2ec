// Message boxes as the system's own MessageBoxW.

#include <windows.h>

#include <iterator>
#include <string_view>

#include "vcl/MessageBox.h"
#include "vcl/win32/Win32Peer.h"

namespace {

// The question box's buttons carry the operator's language whatever the
// system's is: a hook of this thread renames them when the box first comes
// up, and goes again at once.
HHOOK renameHook = nullptr;

LRESULT CALLBACK RenameQuestionButtons(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = renameHook;
  if (code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t windowClass[16] = {};
    ::GetClassNameW(box, windowClass, static_cast<int>(std::size(windowClass)));
    if (std::wstring_view(windowClass) == L"#32770") {  // the system's dialog class: the box
      ::SetDlgItemTextW(box, IDYES, vcl_win32::Wide("Да").c_str());
      ::SetDlgItemTextW(box, IDNO, vcl_win32::Wide("Нет").c_str());
      ::UnhookWindowsHookEx(hook);
      renameHook = nullptr;
    }
  }
  return ::CallNextHookEx(hook, code, wParam, lParam);
}

// Ends one of the thread's message boxes (the system's dialog class) as «Нет».
BOOL CALLBACK EndBox(HWND window, LPARAM) {
  wchar_t windowClass[16] = {};
  ::GetClassNameW(window, windowClass, static_cast<int>(std::size(windowClass)));
  if (std::wstring_view(windowClass) == L"#32770" && ::IsWindowVisible(window) != FALSE) {
    ::EndDialog(window, IDNO);
  }
  return TRUE;
}

}  // namespace

void EndMessageBoxes() {
  ::EnumThreadWindows(::GetCurrentThreadId(), EndBox, 0);
}

void ShowMessageBox(const std::string& text, const std::string& title) {
  // No owner: the box sits in the middle of the screen. Task-modal: every
  // window of the thread is disabled while it is open, so no click reaches a form meanwhile.
  ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title).c_str(), MB_OK | MB_TASKMODAL);
}

bool AskYesNoBox(const std::string& text, const std::string& title, bool yesIsDefault) {
  renameHook = ::SetWindowsHookExW(WH_CBT, RenameQuestionButtons, nullptr, ::GetCurrentThreadId());
  const UINT flags = MB_YESNO | MB_TASKMODAL | (yesIsDefault ? MB_DEFBUTTON1 : MB_DEFBUTTON2);
  const int pressed =
      ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title).c_str(), flags);
  if (renameHook != nullptr) {  // the box never came up
    ::UnhookWindowsHookEx(renameHook);
    renameHook = nullptr;
  }
  return pressed == IDYES;
}
