// Controls over Win32 windows: the peer's window and its procedure,
// geometry, enabling, visibility, parents, focus.

#include "vcl/Controls.h"

#include "vcl/Forms.h"
#include "vcl/win32/Win32Peer.h"

namespace {

constexpr wchar_t kPeerProperty[] = L"TivlanPeer";

LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TControlPeer* peer = TControlPeer::Of(window);
  if (peer == nullptr) {
    return ::DefWindowProcW(window, message, wParam, lParam);
  }
  const WNDPROC systemProc = peer->systemProc;
  if (message == WM_NCDESTROY) {
    // Destroyed with its parent: the peer's window is gone.
    ::RemovePropW(window, kPeerProperty);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(systemProc));
    peer->window = nullptr;
    return ::CallWindowProcW(systemProc, window, message, wParam, lParam);
  }
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT && Screen->Cursor() == crHourGlass) {
    // Busy: the hourglass over every window of the library, whatever their own cursor.
    ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    return TRUE;
  }
  if (peer->filter) {
    LRESULT result = 0;
    if (peer->filter(message, wParam, lParam, result)) {
      return result;
    }
  }
  return ::CallWindowProcW(systemProc, window, message, wParam, lParam);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Some controls (combo boxes among them) take the window they were made in as
// the one to notify for good: what they send to the parking window goes on
// to the parent they sit in now.
LRESULT CALLBACK ParkingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case vcl_win32::kDeliverClose:
      TControlPeer::DeliverClose();
      return 0;
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (const HWND parent = ::GetParent(reinterpret_cast<HWND>(lParam));
          parent != nullptr && parent != window) {
        return ::SendMessageW(parent, message, wParam, lParam);
      }
      break;
    default:
      break;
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
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Utf8(text);
}

HWND ParkingWindow() {
  static const HWND parking = [] {
    const HWND window = ::CreateWindowExW(0, FormClass(), L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParkingProc));
    return window;
  }();
  return parking;
}

const wchar_t* FormClass() {
  static const wchar_t* name = RegisterPlainClass(L"TivlanForm", CS_DBLCLKS, nullptr);
  return name;
}

const wchar_t* ShapeClass() {
  static const wchar_t* name = RegisterPlainClass(L"TivlanShape", CS_HREDRAW | CS_VREDRAW, nullptr);
  return name;
}

HFONT UiFont() {
  // 8 points at 96 pixels per inch: a character height of 11 pixels.
  static const HFONT font =
      ::CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  return font;
}

HWND ParentWindowOf(const TControl& control) {
  return Win32Window(control);
}

bool ForwardToForm(HWND holder, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      if (const HWND form = ::GetAncestor(holder, GA_ROOT); form != nullptr && form != holder) {
        result = ::SendMessageW(form, message, wParam, lParam);
        return true;
      }
      break;
    default:
      break;
  }
  return false;
}

}  // namespace vcl_win32

// ---- TControlPeer

TControlPeer::TControlPeer(const wchar_t* windowClass, DWORD style, DWORD exStyle)
    : windowClass_(windowClass) {
  const bool child = (style & WS_CHILD) != 0;
  Create(windowClass, style, exStyle, child ? vcl_win32::ParkingWindow() : nullptr);
}

TControlPeer::~TControlPeer() {
  if (tooltip != nullptr) {
    ::DestroyWindow(tooltip);
  }
  if (window != nullptr) {
    const HWND gone = window;
    ::DestroyWindow(gone);  // WM_NCDESTROY takes the peer off it
  }
}

void TControlPeer::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, HWND parent) {
  window = ::CreateWindowExW(exStyle, windowClass, L"", style, 0, 0, 0, 0, parent, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    return;
  }
  ::SetPropW(window, kPeerProperty, this);
  systemProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PeerProc)));
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(vcl_win32::UiFont()), FALSE);
}

void TControlPeer::Recreate(DWORD style, DWORD exStyle) {
  if (window == nullptr) {
    return;
  }
  const HWND old = window;
  const HWND parent = ::GetParent(old);
  RECT place{};
  ::GetWindowRect(old, &place);
  ::MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&place), 2);
  const std::string text = vcl_win32::WindowText(old);
  const bool enabled = ::IsWindowEnabled(old) != FALSE;
  const bool visible = (::GetWindowLongPtrW(old, GWL_STYLE) & WS_VISIBLE) != 0;
  // The window after which the old one sat keeps the tab order.
  const HWND previous = ::GetWindow(old, GW_HWNDPREV);
  if (tooltip != nullptr) {
    ::DestroyWindow(tooltip);  // its tool is the old window
    tooltip = nullptr;
  }
  ::DestroyWindow(old);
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

TControlPeer* TControlPeer::Of(HWND window) {
  return window != nullptr ? static_cast<TControlPeer*>(::GetPropW(window, kPeerProperty)) : nullptr;
}

// ---- TControl

TControl::TControl(TComponent* owner, std::unique_ptr<TControlPeer> peer)
    : TComponent(owner), peer_(std::move(peer)) {}

TControl::~TControl() {
  if (parent_ != nullptr) {
    parent_->Remove(this);
    parent_ = nullptr;
  }
  // Back to the parking window first: the parent's window may go before this one.
  if (peer_ && peer_->window != nullptr && (::GetWindowLongPtrW(peer_->window, GWL_STYLE) & WS_CHILD) != 0) {
    ::ShowWindow(peer_->window, SW_HIDE);
    ::SetParent(peer_->window, vcl_win32::ParkingWindow());
  }
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) {
    return;
  }
  if (parent_ != nullptr) {
    parent_->Remove(this);
  }
  parent_ = parent;
  const HWND window = peer_->window;
  ::ShowWindow(window, SW_HIDE);
  ::SetParent(window, parent_ != nullptr ? vcl_win32::ParentWindowOf(*parent_) : vcl_win32::ParkingWindow());
  SetBounds(left_, top_, width_, height_);
  if (parent_ != nullptr) {
    ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(window, visible_ ? SW_SHOWNA : SW_HIDE);
    parent_->Insert(this);
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
  ::MoveWindow(peer_->window, left_, top_, width_, height_ + peer_->extraHeight, TRUE);
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ::EnableWindow(peer_->window, enabled ? TRUE : FALSE);
}

void TControl::SetVisible(bool visible) {
  visible_ = visible;
  // A control out of every parent stays hidden in the parking window.
  if (parent_ != nullptr) {
    ::ShowWindow(peer_->window, visible ? SW_SHOWNA : SW_HIDE);
  }
}

void TControl::Repaint() {
  ::RedrawWindow(peer_->window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner, std::unique_ptr<TControlPeer> peer, bool tabStop)
    : TControl(owner, std::move(peer)), tabStop_(tabStop) {
  SetTabStop(tabStop);
}

void TWinControl::SetTabStop(bool tabStop) {
  tabStop_ = tabStop;
  const HWND window = Win32Window(*this);
  LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  if ((style & WS_CHILD) != 0) {
    style = tabStop ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    ::SetWindowLongPtrW(window, GWL_STYLE, style);
  }
  TabOrderChanged();
}

void TWinControl::SetFocus() {
  ::SetFocus(Win32Window(*this));
}

bool TWinControl::Focused() const {
  return ::GetFocus() == Win32Window(*this);
}
