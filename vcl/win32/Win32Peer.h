#pragma once
// The Win32 side of a control: the one window it owns. Included by the
// Win32 files of the form library and by tests that look at the windows.
//
// Every control's window exists from the control's construction on: while
// it has no parent it waits, hidden, as a child of one parking window, and
// SetParent moves it. So every property goes straight to the window.
// Texts are UTF-8 in the library and UTF-16 at every system call.

#include <windows.h>

#include <functional>
#include <string>

#include "vcl/Controls.h"
#include "vcl/Peers.h"

namespace vcl_win32 {

std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);
std::string WindowText(HWND window);

// The form's property that keeps the control with the focus while another window is active.
constexpr wchar_t kFocusProperty[] = L"TivlanFocus";

// Posted to the parking window: run the close that waits.
constexpr UINT kDeliverClose = WM_APP + 0x10;
// Posted to the parking window: run the work that waited for the main form's first paint.
constexpr UINT kRunAfterFirstPaint = WM_APP + 0x11;

// The hidden window that controls without a parent wait in.
HWND ParkingWindow();
// The window class of forms and of shapes; registered on first use.
const wchar_t* FormClass();
const wchar_t* ShapeClass();
// "MS Sans Serif", 8 points: every control's font.
HFONT UiFont();

// The notifications a control sends to the window it sits in.
bool IsNotification(UINT message);
// Sends a notification on to target (the form, or the control's parent now); false without one.
bool ForwardNotification(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// Fills the window's client area as its parent paints behind its controls.
void FillParentBackground(HWND window, HDC dc);

}  // namespace vcl_win32

// What every Win32 peer holds: its window, and how the library's window
// procedure treats it.
class Win32Peer {
 public:
  Win32Peer(const wchar_t* windowClass, DWORD style, DWORD exStyle);
  Win32Peer(const Win32Peer&) = delete;
  Win32Peer& operator=(const Win32Peer&) = delete;
  virtual ~Win32Peer();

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

  // The peer of a window made by the library, or nullptr.
  static Win32Peer* Of(HWND window);

 private:
  void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent);
  std::wstring windowClass_;
};

// A peer of the interface Peer over a window: what every control does.
template <class Peer>
class Win32PeerOf : public Peer, public Win32Peer {
 public:
  Win32PeerOf(const wchar_t* windowClass, DWORD style, DWORD exStyle)
      : Win32Peer(windowClass, style, exStyle) {}

  void SetParent(TControlPeer* parent) override {
    ::ShowWindow(window, SW_HIDE);
    ::SetParent(window,
                parent != nullptr ? dynamic_cast<Win32Peer&>(*parent).window : vcl_win32::ParkingWindow());
    if (parent != nullptr) {
      ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  void SetBounds(const TRect& bounds) override {
    ::MoveWindow(window, bounds.left, bounds.top, bounds.width, bounds.height + extraHeight, TRUE);
  }
  void SetEnabled(bool enabled) override { ::EnableWindow(window, enabled ? TRUE : FALSE); }
  bool Usable() const override { return ::IsWindowEnabled(window) != FALSE; }
  void SetVisible(bool visible) override { ::ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE); }
  void SetText(const std::string& text) override { ::SetWindowTextW(window, vcl_win32::Wide(text).c_str()); }
  void Repaint() override {
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  void Invalidate() override { ::InvalidateRect(window, nullptr, FALSE); }
  void SetTabStop(bool tabStop) override {
    LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
    if ((style & WS_CHILD) != 0) {
      style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
      ::SetWindowLongPtrW(window, GWL_STYLE, style);
    }
  }
  void SetFocus() override { ::SetFocus(window); }
  bool Focused() const override { return ::GetFocus() == window; }
  bool HoldsFocus() const override {
    const HWND form = ::GetAncestor(window, GA_ROOT);
    const HWND focus = ::GetFocus();
    if (focus != nullptr && ::GetAncestor(focus, GA_ROOT) == form) {
      return focus == window;
    }
    // The form is not active: the control it gives the focus back to (vcl/win32/Forms.cpp).
    return static_cast<HWND>(::GetPropW(form, vcl_win32::kFocusProperty)) == window;
  }
};

inline Win32Peer& Win32PeerOfControl(const TControl& control) {
  return dynamic_cast<Win32Peer&>(control.Peer());
}

inline HWND Win32Window(const TControl& control) {
  return Win32PeerOfControl(control).window;
}
