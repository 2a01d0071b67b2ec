// The Win32 peers' windows: their procedure, the parking window, the
// library's window classes and font, and texts between UTF-8 and UTF-16.

#include "vcl/Forms.h"
#include "vcl/win32/Win32Peer.h"

namespace {

// Each peer's window carries a pointer to its peer as a window property and runs PeerProc in front
// of its class's own procedure. Messages go to the peer's filter first and, if it declines, on to
// that saved procedure. Child controls start out in a hidden parking window, which passes their
// notifications to the parent they have now. Destruction may start from the peer or from the
// parent window; either way WM_NCDESTROY cuts the link, so a peer's window may be null.
constexpr wchar_t kPeerProperty[] = L"TivlanPeer";

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32Peer* peer = Win32Peer::Of(window);
  if (peer == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  const WNDPROC systemProc = peer->systemProc;
  if (message == WM_NCDESTROY) {
    // Destroyed with its parent: the peer's window is gone.
    ::RemovePropW(window, kPeerProperty);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc));
    // The destructor and Recreate test this for null, so a window that died with its parent is not
    // destroyed twice.
    peer->window = nullptr;
    return ::CallWindowProcW(systemProc, window, message, wParam, lParam);
  }
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && Screen->Cursor() == crHourGlass) {
    // Busy: the hourglass over every window of the library, whatever their own cursor.
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    return TRUE;
  }
  // A filter that returns true has answered the message through result; otherwise the system
  // procedure still gets it.
  if (peer->filter) {
    LRESULT result = 0;
    if (peer->filter(message, wParam, lParam, result)) {
      return result;
    }
  }
  return ::CallWindowProcW(systemProc, window, message, wParam, lParam);
}

// For the library's own classes this is the procedure PeerProc falls back on, so what sets such a
// window apart comes from its peer's filter.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Some controls (combo boxes among them) take the window they were made in as
// the one to notify for good: what they send to the parking window goes on
// to the parent they sit in now.
LRESULT CALLBACK ParkingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case vcl_win32::kDeliverClose:
      TPeerEvents::DeliverClose();
      return 0;
    case vcl_win32::kRunAfterFirstPaint:
      TPeerEvents::RunAfterFirstPaint();
      return 0;
    default:
      break;
  }
  // In all the messages IsNotification accepts, lParam is the control's handle; a menu's
  // WM_COMMAND has 0 there, which gives no parent and falls through to the default.
  const HWND parent =
      vcl_win32::IsNotification(message) ? ::GetParent(reinterpret_cast<HWND>(lParam)) : nullptr;
  // A control still parked has this window as its parent; forwarding then would send the message
  // back here without end.
  if (LRESULT result = 0;
      parent != window && vcl_win32::ForwardNotification(parent, message, wParam, lParam, result)) {
    return result;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

const wchar_t* RegisterPlainClass(const wchar_t* name, UINT style, HBRUSH background) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = PlainProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = background;
  windowClass.lpszClassName = name;
  ::RegisterClassExW(&windowClass);
  return name;
}

}  // namespace

namespace vcl_win32 {

// The first call only measures, the second converts. With an explicit length no terminator is
// counted: the two bytes of "é" give size 1. A failed measurement gives an empty string.
std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  }
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr,
                          nullptr);
  }
  return utf8;
}

std::string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) {
    return {};
  }
  // One extra place for the terminator GetWindowTextW writes: a text of 3 units needs 4, and the
  // resize drops the last again.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Utf8(text);
}

// Made on first use and never shown. Messages posted to it are handled by the thread that made
// that first call.
HWND ParkingWindow() {
  static const HWND parking = [] {
    const HWND window = ::CreateWindowExW(0, FormClass(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParkingProc));
    return window;
  }();
  return parking;
}

// With no background brush, default erasing paints nothing; the background is left to the peer.
// CS_DBLCLKS makes double clicks arrive as such.
const wchar_t* FormClass() {
  static const wchar_t* name = RegisterPlainClass(L"TivlanForm", CS_DBLCLKS, nullptr);
  return name;
}

// The two redraw styles invalidate the whole window when its size changes, not just the uncovered
// strip.
const wchar_t* ShapeClass() {
  static const wchar_t* name = RegisterPlainClass(L"TivlanShape", CS_HREDRAW | CS_VREDRAW, nullptr);
  return name;
}

// One font shared by all peers; WM_SETFONT does not hand over ownership, so no peer may delete it.
// The negative height asks for character height, without internal leading.
HFONT UiFont() {
  // 8 points at 96 pixels per inch: a character height of 11 pixels.
  static const HFONT font =
      ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  return font;
}

bool IsNotification(UINT message) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return true;
    default:
      return false;
  }
}

// False means there was no target and result is untouched; true means result holds the target's
// answer, even if that is 0.
bool ForwardNotification(HWND target, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (target == nullptr) {
    return false;
  }
  result = ::SendMessageW(target, message, wParam, lParam);
  return true;
}

void FillParentBackground(HWND window, HDC dc) {
  // The parent chooses the background, as for a STATIC.
  auto* brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(window), WM_CTLCOLORSTATIC,
                                                        reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(window)));
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
}

}  // namespace vcl_win32

// ---- Win32Peer

Win32Peer::Win32Peer(const wchar_t* windowClass, DWORD style, DWORD exStyle) : windowClass_(windowClass) {
  // Windows refuses to create a WS_CHILD window without a parent, so a child is parked until it
  // gets its real one.
  const bool child = (style & WS_CHILD) != 0;
  Create(windowClass, style, exStyle, child ? vcl_win32::ParkingWindow() : nullptr);
}

Win32Peer::~Win32Peer() {
  if (tooltip != nullptr) {
    ::DestroyWindow(tooltip);
  }
  if (window != nullptr) {
    const HWND gone = window;
    ::DestroyWindow(gone);  // WM_NCDESTROY takes the peer off it
  }
}

void Win32Peer::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent) {
  window = ::CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 0, 0, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    return;
  }
  ::SetPropW(window, kPeerProperty, this);
  // The property is set before the procedure is swapped, because PeerProc finds its peer through
  // it. Messages sent during CreateWindowExW itself, such as WM_CREATE, therefore never reach the
  // filter.
  systemProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PeerProc)));
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(vcl_win32::UiFont()), FALSE);
}

// For styles that a control takes only at creation. Position, text, enabled state, visibility and
// tab order are carried over; other state, such as a list's items, is not, and child windows are
// destroyed with the old one.
void Win32Peer::Recreate(DWORD style, DWORD exStyle) {
  if (window == nullptr) {
    return;
  }
  const HWND old = window;
  const HWND parent = ::GetParent(old);
  // Screen coordinates are turned into the parent's: left 130 in a parent whose client area starts
  // at 100 becomes 30.
  RECT place{};
  ::GetWindowRect(old, &place);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
  const std::string text = vcl_win32::WindowText(old);
  const bool enabled = ::IsWindowEnabled(old) != FALSE;
  // The style bit is read because IsWindowVisible would also say no when only a parent is hidden.
  const bool visible = (::GetWindowLongPtrW(old, GWL_STYLE) & WS_VISIBLE) != 0;
  // The window after which the old one sat keeps the tab order.
  const HWND previous = ::GetWindow(old, GW_HWNDPREV);
  if (tooltip != nullptr) {
    ::DestroyWindow(tooltip);  // its tool is the old window
    tooltip = nullptr;
  }
  ::DestroyWindow(old);
  // Created hidden, so that it does not appear empty before its place and text are set. Destroying
  // the old window has already cleared window, so a failure here leaves it null.
  Create(windowClass_.c_str(), style & ~WS_VISIBLE, exStyle, parent);
  if (window == nullptr) {
    return;
  }
  ::SetWindowPos(window, previous != nullptr ? previous : HWND_TOP, place.left, place.top,
                 place.right - place.left, place.bottom - place.top, SWP_NOACTIVATE);
  ::SetWindowTextW(window, vcl_win32::Wide(text).c_str());
  ::EnableWindow(window, enabled);
  ::ShowWindow(window, visible ? SW_SHOWNA : SW_HIDE);
}

// Null for a window that is not a peer's, and for a peer's window once WM_NCDESTROY has passed.
Win32Peer* Win32Peer::Of(HWND window) {
  return window != nullptr ? static_cast<Win32Peer*>(::GetPropW(window, kPeerProperty)) : nullptr;
}
