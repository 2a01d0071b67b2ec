// Forms as top-level Win32 windows, and the application object over the
// thread's message loop.
//
// A form's window is of the library's own class; its children report to it
// (WM_COMMAND), and it paints their background in the form's colour. The
// message loop runs IsDialogMessageW for the main form, so Tab walks the tab
// order. Closing the main form ends the loop.

#include "vcl/Forms.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "vcl/win32/Win32Peer.h"

namespace {

constexpr wchar_t kBrushProperty[] = L"TivlanBrush";
using vcl_win32::kFocusProperty;

struct FrameStyle {
  DWORD style;
  DWORD exStyle;
};

FrameStyle StyleFor(const TFrameTraits& frame) {
  if (frame.frameless) {
    return {WS_POPUP | WS_CLIPCHILDREN, 0};
  }
  FrameStyle window{WS_CLIPCHILDREN | WS_CAPTION, 0};
  const std::pair<bool, FrameStyle> traits[] = {
      {frame.sizeable, {WS_THICKFRAME, 0}},        {frame.dialog, {WS_DLGFRAME, WS_EX_DLGMODALFRAME}},
      {frame.tool, {0, WS_EX_TOOLWINDOW}},         {frame.systemMenu, {WS_SYSMENU, 0}},
      {frame.minimizeButton, {WS_MINIMIZEBOX, 0}}, {frame.maximizeButton, {WS_MAXIMIZEBOX, 0}},
      {frame.helpButton, {0, WS_EX_CONTEXTHELP}},
  };
  for (const auto& [on, bits] : traits) {
    if (on) {
      window.style |= bits.style;
      window.exStyle |= bits.exStyle;
    }
  }
  return window;
}

HBRUSH FormBrush(HWND form) {
  auto* brush = static_cast<HBRUSH>(::GetPropW(form, kBrushProperty));
  return brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE);
}

void SetFormBrush(HWND form, TColor color) {
  auto* old = static_cast<HBRUSH>(::RemovePropW(form, kBrushProperty));
  if (old != nullptr) {
    ::DeleteObject(old);
  }
  if (color != clBtnFace) {
    const TRgb rgb = ColorToRGB(color);
    ::SetPropW(form, kBrushProperty, ::CreateSolidBrush(RGB(rgb.red, rgb.green, rgb.blue)));
  }
  ::InvalidateRect(form, nullptr, TRUE);
}

// A child's notification, to the child's own handler.
bool ChildCommand(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const Win32Peer* child = Win32Peer::Of(reinterpret_cast<HWND>(lParam));
  if (child == nullptr || !child->command) {
    return false;
  }
  child->command(HIWORD(wParam));
  result = 0;
  return true;
}

// Labels, group boxes and buttons on the form's own colour.
LRESULT ChildColours(const TForm& form, HWND window, WPARAM wParam) {
  const auto dc = reinterpret_cast<HDC>(wParam);
  const TRgb back = ColorToRGB(form.Color());
  ::SetBkColor(dc, RGB(back.red, back.green, back.blue));
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(FormBrush(window));
}

LRESULT EraseBackground(HWND window, WPARAM wParam) {
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(reinterpret_cast<HDC>(wParam), &client, FormBrush(window));
  return 1;
}

// Keeps the focus over a switch to another window and back.
void Activation(TForm& form, HWND window, WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    const HWND focus = ::GetFocus();
    ::SetPropW(window, kFocusProperty, ::IsChild(window, focus) ? focus : nullptr);
    return;
  }
  const auto focus = static_cast<HWND>(::GetPropW(window, kFocusProperty));
  if (focus != nullptr && ::IsChild(window, focus)) {
    ::SetFocus(focus);
  }
  TPeerEvents::Activated(form);
}

// The close button, Alt+F4, another program's request: OnClose decides, unless Close sent it.
void CloseAsked(TForm& form, HWND window) {
  if (TPeerEvents::CloseAsked(form)) {
    ::ShowWindow(window, SW_HIDE);
    TPeerEvents::Closed(form);
  }
}

void ForgetProperties(HWND window) {
  if (auto* brush = static_cast<HBRUSH>(::RemovePropW(window, kBrushProperty)); brush != nullptr) {
    ::DeleteObject(brush);
  }
  ::RemovePropW(window, kFocusProperty);
}

// The form's window procedure, before the default one.
bool FormMessage(TForm& form, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      return ChildCommand(wParam, lParam, result);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      result = ChildColours(form, window, wParam);
      return true;
    case WM_ERASEBKGND:
      result = EraseBackground(window, wParam);
      return true;
    case WM_PAINT:
      TPeerEvents::Painted(form);  // the default procedure paints it; the report only posts
      return false;
    case WM_ACTIVATE:
      Activation(form, window, wParam);
      result = 0;
      return true;
    case WM_CLOSE:
      CloseAsked(form, window);
      result = 0;
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: the close runs now.
      if (wParam != FALSE) {
        TPeerEvents::SessionEnds(form);
      }
      result = 0;
      return true;
    case WM_NCDESTROY:
      ForgetProperties(window);
      return false;
    default:
      return false;
  }
}

void Dispatch(MSG& message) {
  const HWND form = Application != nullptr && Application->MainForm() != nullptr
                        ? Win32Window(*Application->MainForm())
                        : nullptr;
  if (form != nullptr && ::IsDialogMessageW(form, &message) != FALSE) {
    return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

class FormPeer : public Win32PeerOf<TFormPeer> {
 public:
  explicit FormPeer(TForm& form) : Win32PeerOf(vcl_win32::FormClass(), WS_CLIPCHILDREN | WS_CAPTION, 0) {
    filter = [this, &form](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      return FormMessage(form, window, message, wParam, lParam, result);
    };
  }

  void SetParent(TControlPeer*) override {}  // a form has none
  void SetBounds(const TRect& bounds) override {
    // Width and height are the client area's: the frame comes around it.
    RECT outer{0, 0, bounds.width, bounds.height};
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
    ::SetWindowPos(window, nullptr, bounds.left, bounds.top, outer.right - outer.left,
                   outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetFrame(const TFrameTraits& traits) override {
    const FrameStyle frame = StyleFor(traits);
    const LONG_PTR visible = ::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
    ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(frame.style) | visible);
    ::SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(frame.exStyle));
    ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetColor(TColor color) override { SetFormBrush(window, color); }
  TRect ScreenArea(bool wholeDesktop) const override {
    if (wholeDesktop) {
      return {::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
              ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    }
    return {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  }
  TRect FrameBounds() const override {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
  }
  void Show() override { ::ShowWindow(window, SW_SHOW); }
  void Activate() override {
    ::SetForegroundWindow(window);
    ::UpdateWindow(window);
  }
  void Close() override { ::SendMessageW(window, WM_CLOSE, 0, 0); }
  void SetTabOrder(const std::vector<TWinControl*>& chain) override {
    // Tab follows the windows' order among their siblings: put each tab stop,
    // and each holder on the way to it, behind the one before it in its parent.
    std::map<HWND, HWND> lastIn;
    std::set<HWND> placed;
    for (TWinControl* control : chain) {
      std::vector<TWinControl*> path;
      for (TWinControl* c = control; c != nullptr && Win32Window(*c) != window; c = c->Parent()) {
        path.push_back(c);
      }
      for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const HWND child = Win32Window(**it);
        if (!placed.insert(child).second) {
          continue;
        }
        const HWND parent = ::GetParent(child);
        const auto previous = lastIn.find(parent);
        ::SetWindowPos(child, previous == lastIn.end() ? HWND_TOP : previous->second, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        lastIn[parent] = child;
      }
    }
  }
};

class ApplicationPeer : public TApplicationPeer {
 public:
  void Initialize() override {
    // The classes and the font are made on first use; making them here keeps a
    // failure out of the middle of the first form.
    (void)vcl_win32::FormClass();
    (void)vcl_win32::ShapeClass();
    (void)vcl_win32::UiFont();
  }
  void RunLoop() override {
    MSG message{};
    while (true) {
      const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) {
        return;  // WM_QUIT
      }
      Dispatch(message);
    }
  }
  // Only a running loop may see WM_QUIT: left in the queue it would close the next message box at once.
  void Quit() override { ::PostQuitMessage(0); }
  bool ProcessMessages() override {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
      if (message.message == WM_QUIT) {
        return false;
      }
      Dispatch(message);
    }
    return true;
  }
  void PostDeliverClose() override {
    ::PostMessageW(vcl_win32::ParkingWindow(), vcl_win32::kDeliverClose, 0, 0);
  }
  void PostAfterFirstPaint() override {
    ::PostMessageW(vcl_win32::ParkingWindow(), vcl_win32::kRunAfterFirstPaint, 0, 0);
  }
  bool SetIcon(const std::string& name) override {
    const HINSTANCE module = ::GetModuleHandleW(nullptr);
    const std::wstring resource = vcl_win32::Wide(name);
    auto* big =
        static_cast<HICON>(::LoadImageW(module, resource.c_str(), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                        ::GetSystemMetrics(SM_CYICON), 0));
    auto* small =
        static_cast<HICON>(::LoadImageW(module, resource.c_str(), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                        ::GetSystemMetrics(SM_CYSMICON), 0));
    if (big == nullptr) {
      return false;
    }
    // The forms' class icon: every form, made before or after, shows it.
    const HWND parking = vcl_win32::ParkingWindow();
    ::SetClassLongPtrW(parking, GCLP_HICON, reinterpret_cast<LONG_PTR>(big));
    ::SetClassLongPtrW(parking, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small != nullptr ? small : big));
    return true;
  }
  void ShowError(const std::string& text, const std::string& title) override {
    ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title).c_str(),
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
  }
};

}  // namespace

std::unique_ptr<TFormPeer> vcl_platform::MakePeer(TForm& form) {
  return std::make_unique<FormPeer>(form);
}

std::unique_ptr<TApplicationPeer> vcl_platform::MakeApplicationPeer(int, char**) {
  return std::make_unique<ApplicationPeer>();
}

std::string vcl_platform::ProgramPath(int, char**) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return vcl_win32::Utf8(std::wstring(path, length));
}

void vcl_platform::ShowCursor(TCursor cursor) {
  // Shown now; while no message loop runs, nothing sets another one.
  ::SetCursor(
      ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(cursor == crHourGlass ? IDC_WAIT : IDC_ARROW)));
}

bool TApplication::DisplayAvailable(std::string& why) {
  why.clear();
  return true;  // a window program always has the desktop
}
