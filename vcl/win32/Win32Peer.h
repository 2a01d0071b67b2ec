#pragma once
// The Win32 side of a control: the one window it owns. Included by the
// Win32 files of the form library only.
//
// Every control's window exists from the control's construction on: while
// it has no parent it waits, hidden, as a child of one parking window, and
// SetParent moves it. So every property goes straight to the window.
// Texts are UTF-8 in the library and UTF-16 at every system call.

#include <windows.h>

#include <functional>
#include <string>

#include "vcl/Controls.h"

class TForm;

struct TControlPeer {
  TControlPeer(const wchar_t* windowClass, DWORD style, DWORD exStyle);
  TControlPeer(const TControlPeer&) = delete;
  TControlPeer& operator=(const TControlPeer&) = delete;
  ~TControlPeer();

  HWND window = nullptr;
  // The system's own window procedure of a control class, called for
  // everything the peer does not handle itself.
  WNDPROC systemProc = nullptr;
  // Height of the window beyond the control's own: a combo box's dropped-down list.
  int extraHeight = 0;
  // The tooltip window that shows the control's hint, once it has one.
  HWND tooltip = nullptr;
  // Notifications the control's parent received from it (WM_COMMAND codes).
  std::function<void(WORD code)> command;
  // Messages the control handles before the system's procedure; true when handled.
  std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> filter;

  // Re-creates the window with another style, keeping its parent, place, text and state.
  void Recreate(DWORD style, DWORD exStyle);

  // The form's window events, passed on to the form and the application.
  static void Activated(TForm& form);
  static bool CloseAsked(TForm& form);  // true: the window closes now
  static void Closed(TForm& form);
  // The desktop session ends: the form's close runs now, unless a handler runs.
  static void SessionEnds(TForm& form);
  // Runs the close that waits (see TApplication::PostDeliverClose).
  static void DeliverClose();

  // The peer of a window made by the library, or nullptr.
  static TControlPeer* Of(HWND window);

 private:
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent);
  std::wstring windowClass_;
};

namespace vcl_win32 {

// Posted to the parking window: run the close that waits.
constexpr UINT kDeliverClose = WM_APP + 0x10;

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string WindowText(HWND window);

// The hidden window that controls without a parent wait in.
HWND ParkingWindow();
// The window class of forms and of shapes; registered on first use.
const wchar_t* FormClass();
const wchar_t* ShapeClass();
// "MS Sans Serif", 8 points: every control's font.
HFONT UiFont();
// The window a control's window sits in, as its parent control sees it.
HWND ParentWindowOf(const TControl& control);

// Sends a control's notifications on to its form, for holders (group boxes)
// whose system procedure would drop them.
bool ForwardToForm(HWND holder, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace vcl_win32

inline HWND Win32Window(const TControl& control) {
  return control.Peer().window;
}
