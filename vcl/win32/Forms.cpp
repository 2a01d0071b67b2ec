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

TApplication* Application = nullptr;

namespace {

constexpr wchar_t kBrushProperty[] = L"TivlanBrush";
constexpr wchar_t kFocusProperty[] = L"TivlanFocus";

struct FrameStyle {
  DWORD style;
  DWORD exStyle;
};

// Fixed-size styles have no sizing frame; a tool window has a small caption
// bar and, without a system menu, no buttons on it at all.
FrameStyle StyleFor(TFormBorderStyle border, TBorderIcons icons) {
  FrameStyle frame{WS_CLIPCHILDREN, 0};
  const bool tool = border == bsToolWindow || border == bsSizeToolWin;
  switch (border) {
    case bsNone:
      return {WS_POPUP | WS_CLIPCHILDREN, 0};
    case bsSingle:
    case bsToolWindow:
      frame.style |= WS_CAPTION;
      break;
    case bsSizeable:
    case bsSizeToolWin:
      frame.style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      frame.style |= WS_CAPTION | WS_DLGFRAME;
      frame.exStyle |= WS_EX_DLGMODALFRAME;
      break;
  }
  if (tool) {
    frame.exStyle |= WS_EX_TOOLWINDOW;
  }
  if ((icons & biSystemMenu) != 0) {
    frame.style |= WS_SYSMENU;
    if (!tool && border != bsDialog) {
      frame.style |=
          ((icons & biMinimize) != 0 ? WS_MINIMIZEBOX : 0) | ((icons & biMaximize) != 0 ? WS_MAXIMIZEBOX : 0);
    }
    if ((icons & biHelp) != 0 && border == bsDialog) {
      frame.exStyle |= WS_EX_CONTEXTHELP;
    }
  }
  return frame;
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

// The form's window procedure, before the default one.
bool FormMessage(TForm& form, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_COMMAND:
      if (const TControlPeer* child = TControlPeer::Of(reinterpret_cast<HWND>(lParam));
          child != nullptr && child->command) {
        child->command(HIWORD(wParam));
        result = 0;
        return true;
      }
      return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Labels, group boxes and buttons on the form's own colour.
      const auto dc = reinterpret_cast<HDC>(wParam);
      const TRgb back = ColorToRGB(form.Color());
      ::SetBkColor(dc, RGB(back.red, back.green, back.blue));
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      result = reinterpret_cast<LRESULT>(FormBrush(window));
      return true;
    }
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window, &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, FormBrush(window));
      result = 1;
      return true;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // Remember the focus, to give it back when the form is active again.
        const HWND focus = ::GetFocus();
        ::SetPropW(window, kFocusProperty, ::IsChild(window, focus) ? focus : nullptr);
      } else {
        const auto focus = static_cast<HWND>(::GetPropW(window, kFocusProperty));
        if (focus != nullptr && ::IsChild(window, focus)) {
          ::SetFocus(focus);
        }
        TControlPeer::Activated(form);
      }
      result = 0;
      return true;
    case WM_CLOSE:
      // The close button, Alt+F4, another program's request: OnClose decides, unless Close sent it.
      if (TControlPeer::CloseAsked(form)) {
        ::ShowWindow(window, SW_HIDE);
        TControlPeer::Closed(form);
      }
      result = 0;
      return true;
    case WM_QUERYENDSESSION:
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      // The process may end as soon as this returns: the close runs now.
      if (wParam != FALSE) {
        TControlPeer::SessionEnds(form);
      }
      result = 0;
      return true;
    case WM_NCDESTROY:
      if (auto* brush = static_cast<HBRUSH>(::RemovePropW(window, kBrushProperty)); brush != nullptr) {
        ::DeleteObject(brush);
      }
      ::RemovePropW(window, kFocusProperty);
      return false;
    default:
      return false;
  }
}

// The program file's name without its extension: the title of the application's message boxes.
std::string TitleFromProgram() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    name.erase(0, slash + 1);
  }
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) {
    name.erase(dot);
  }
  return vcl_win32::Utf8(name);
}

}  // namespace

void TControlPeer::Activated(TForm& form) {
  form.Activated();
}
bool TControlPeer::CloseAsked(TForm& form) {
  return form.CloseAsked();
}
void TControlPeer::Closed(TForm& form) {
  form.Closed();
}
void TControlPeer::SessionEnds(TForm& form) {
  if (Application != nullptr && Application->MainForm() == &form) {
    Application->CloseRequested(&form);
    Application->DeliverClose();
  }
}
void TControlPeer::DeliverClose() {
  if (Application != nullptr) {
    Application->DeliverClose();
  }
}

// ---- TForm

TForm::TForm(TComponent* owner)
    : TWinControl(owner,
                  std::make_unique<TControlPeer>(vcl_win32::FormClass(), StyleFor(bsSizeable, 0).style, 0),
                  false) {
  Peer().filter = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return FormMessage(*this, Win32Window(*this), message, wParam, lParam, result);
  };
  SetVisible(false);
  SetColor(color_);
  SetBorderStyle(borderStyle_);
}

TForm::~TForm() {
  // The controls go first, while the form's window still holds theirs.
  DestroyComponents();
  if (Application != nullptr) {
    Application->FormDestroyed(this);
  }
}

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  ::SetWindowTextW(Win32Window(*this), vcl_win32::Wide(caption).c_str());
}

void TForm::SetColor(TColor color) {
  color_ = color;
  SetFormBrush(Win32Window(*this), color);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  const HWND window = Win32Window(*this);
  const FrameStyle frame = StyleFor(borderStyle_, borderIcons_);
  const LONG_PTR visible = ::GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE;
  ::SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(frame.style) | visible);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, static_cast<LONG_PTR>(frame.exStyle));
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetBounds(Left(), Top(), Width(), Height());
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  SetBorderStyle(borderStyle_);
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  // Width and height are the client area's: the frame comes around it.
  const HWND window = Win32Window(*this);
  RECT outer{0, 0, Width(), Height()};
  ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)));
  ::SetWindowPos(window, nullptr, Left(), Top(), outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Show() {
  const HWND window = Win32Window(*this);
  if (position_ != poDesigned) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    const bool desktop = position_ == poDesktopCenter;
    const int areaLeft = desktop ? ::GetSystemMetrics(SM_XVIRTUALSCREEN) : 0;
    const int areaTop = desktop ? ::GetSystemMetrics(SM_YVIRTUALSCREEN) : 0;
    const int areaWidth = ::GetSystemMetrics(desktop ? SM_CXVIRTUALSCREEN : SM_CXSCREEN);
    const int areaHeight = ::GetSystemMetrics(desktop ? SM_CYVIRTUALSCREEN : SM_CYSCREEN);
    const int left = areaLeft + (areaWidth - (outer.right - outer.left)) / 2;
    const int top = areaTop + (areaHeight - (outer.bottom - outer.top)) / 2;
    SetBounds(left, top, Width(), Height());
  }
  SetVisible(true);
  ::ShowWindow(window, SW_SHOW);
  const auto chain = TabChain();
  const auto first = std::find_if(chain.begin(), chain.end(),
                                  [](const TWinControl* c) { return c->Enabled() && c->Visible(); });
  if (first != chain.end()) {
    (*first)->SetFocus();
  }
  ::SetForegroundWindow(window);
  ::UpdateWindow(window);
}

void TForm::Close() {
  closing_ = true;
  ::SendMessageW(Win32Window(*this), WM_CLOSE, 0, 0);
  closing_ = false;
}

void TForm::TabOrderChanged() {
  // Tab follows the windows' order among their siblings: put each tab stop,
  // and each holder on the way to it, behind the one before it in its parent.
  std::map<HWND, HWND> lastIn;
  std::set<HWND> placed;
  for (TWinControl* control : TabChain()) {
    std::vector<TWinControl*> path;
    for (TWinControl* c = control; c != nullptr && c != this; c = c->Parent()) {
      path.push_back(c);
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      const HWND window = Win32Window(**it);
      if (!placed.insert(window).second) {
        continue;
      }
      const HWND parent = ::GetParent(window);
      const auto previous = lastIn.find(parent);
      ::SetWindowPos(window, previous == lastIn.end() ? HWND_TOP : previous->second, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      lastIn[parent] = window;
    }
  }
}

// ---- TApplication

struct TApplication::Platform {
  bool looping = false;  // the message loop runs: Terminate posts WM_QUIT to it
};

TApplication::TApplication(int argc, char** argv)
    : TComponent(nullptr),
      argc_(argc),
      argv_(argv),
      title_(TitleFromProgram()),
      platform_(std::make_unique<Platform>()),
      previous_(Application) {
  Application = this;
}

bool TApplication::DisplayAvailable(std::string& why) {
  why.clear();
  return true;  // a window program always has the desktop
}

TApplication::~TApplication() {
  DestroyComponents();
  platform_.reset();
  if (Application == this) {
    Application = previous_;
  }
}

void TApplication::Initialize() {
  // The classes and the font are made on first use; making them here keeps a
  // failure out of the middle of the first form.
  (void)vcl_win32::FormClass();
  (void)vcl_win32::ShapeClass();
  (void)vcl_win32::UiFont();
}

namespace {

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

}  // namespace

void TApplication::Run() {
  Initialize();
  if (terminated_) {
    return;
  }
  if (mainForm_ != nullptr) {
    mainForm_->Show();
  }
  platform_->looping = true;
  MSG message{};
  while (!terminated_) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      break;  // WM_QUIT
    }
    Dispatch(message);
  }
  platform_->looping = false;
  terminated_ = true;
  DeliverClose();  // the loop ended from outside: a close that waits runs now
}

void TApplication::Terminate() {
  terminated_ = true;
  // Only a running loop may see WM_QUIT: left in the queue it would close the next message box at once.
  if (platform_->looping) {
    ::PostQuitMessage(0);
  }
}

void TApplication::ProcessMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (message.message == WM_QUIT) {
      terminated_ = true;
      break;
    }
    Dispatch(message);
  }
}

bool TApplication::SetIcon(const std::string& name) {
  const HINSTANCE module = ::GetModuleHandleW(nullptr);
  const std::wstring resource = vcl_win32::Wide(name);
  auto* big = static_cast<HICON>(::LoadImageW(
      module, resource.c_str(), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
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

void TApplication::PostDeliverClose() {
  ::PostMessageW(vcl_win32::ParkingWindow(), vcl_win32::kDeliverClose, 0, 0);
}

void TScreen::SetCursor(TCursor cursor) {
  if (cursor == cursor_) {
    return;
  }
  cursor_ = cursor;
  // Shown now; while no message loop runs, nothing sets another one.
  ::SetCursor(
      ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(cursor == crHourGlass ? IDC_WAIT : IDC_ARROW)));
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  // The report ends its text with a full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') {
    text += '.';
  }
  const TEventScope scope;
  ::MessageBoxW(nullptr, vcl_win32::Wide(text).c_str(), vcl_win32::Wide(title_).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL);
}
