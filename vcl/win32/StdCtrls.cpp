// Labels, group boxes, edits, buttons and combo boxes as the system's own
// STATIC, BUTTON, EDIT and COMBOBOX windows.

#include "vcl/StdCtrls.h"

#include <stdexcept>
#include <string>

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "vcl/Forms.h"
#include "vcl/win32/LabelLayout.h"
#include "vcl/win32/Win32Peer.h"

namespace {

using vcl_win32::Wide;

constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;

// ---- TLabel

// A label without word wrap: lines break at "\r\n" only, each aligned on its own. A STATIC window would wrap
// a line that a wider font makes too long and push the last line out of sight.
void PaintLabel(HWND window, const std::wstring& caption, TAlignment alignment) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  vcl_win32::FillParentBackground(window, dc);
  auto* font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  font = font != nullptr ? font : vcl_win32::UiFont();
  const HFONT fitting = vcl_win32::FittingFont(dc, font, caption, client.right);
  const HGDIOBJ oldFont = ::SelectObject(dc, fitting);
  ::SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  int top = 0;
  for (const vcl_win32::LabelLine& line : vcl_win32::LayOutLabel(dc, caption, client.right, alignment)) {
    vcl_win32::DrawLabelLine(dc, line, top);
    top += static_cast<int>(metrics.tmHeight);
  }
  ::SelectObject(dc, oldFont);
  if (fitting != font) {
    ::DeleteObject(fitting);
  }
  ::EndPaint(window, &paint);
}

// ---- TEdit

std::wstring ClipboardText(HWND owner) {
  std::wstring text;
  if (::OpenClipboard(owner) == FALSE) {
    return text;
  }
  if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data)); chars != nullptr) {
      text = chars;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

// Typed characters and pastes pass only when the edit takes every one of
// them; anything else is refused whole, never replaced, with a beep. The
// edit's own limit (EM_SETLIMITTEXT) keeps what is typed or pasted to
// MaxLength: a paste is cut to what fits, and a character past the limit
// beeps (EN_MAXTEXT).
bool GuardEdit(const TEdit& edit, HWND window, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      // Backspace and the editing shortcuts (Ctrl+A, C, V, X, Z) arrive as control characters.
      if (c < 0x20) {
        return false;
      }
      if (!edit.MayType(static_cast<char16_t>(c))) {
        ::MessageBeep(MB_OK);
        return true;
      }
      return false;
    }
    case WM_PASTE: {
      const std::wstring text = ClipboardText(window);
      for (const wchar_t c : text) {
        if (!edit.MayType(static_cast<char16_t>(c))) {
          ::MessageBeep(MB_OK);
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

// ---- TButton

// Enter and the keypad's Enter (VK_RETURN both) press a focused button as
// Space does. The dialog manager would turn them into the form's default
// command instead, so the button asks for them (WM_GETDLGCODE).
bool IsEnter(UINT message, WPARAM wParam) {
  return (message == WM_KEYDOWN && wParam == VK_RETURN) || (message == WM_CHAR && wParam == L'\r');
}

// ---- TComboBox

// The height of the list that drops down, beyond the box itself.
constexpr int kDropDownItems = 8;

DWORD ComboStyle(TComboBoxStyle style) {
  return kChild | WS_VSCROLL | (style == csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
}

// The closed combo box shows the selected item's hint as its tooltip (a
// tooltip per item of the dropped-down list would need the list's own
// window, which the system makes and unmakes as it drops). The tooltip
// covers the box and, for an editable box, its edit, which takes the mouse there.
void ShowSelectedHint(Win32Peer& peer, const std::string& hint) {
  const HWND box = peer.window;
  if (box == nullptr || (peer.tooltip == nullptr && hint.empty())) {
    return;  // no tooltip is made before there is a hint to show
  }
  std::wstring text = Wide(hint);
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = box;
  tool.lpszText = text.data();
  COMBOBOXINFO parts{};
  parts.cbSize = sizeof parts;
  const HWND edit = ::GetComboBoxInfo(box, &parts) != FALSE ? parts.hwndItem : nullptr;
  if (peer.tooltip == nullptr) {
    static const bool registered = [] {
      INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
      return ::InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)registered;
    peer.tooltip = ::CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, box, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (peer.tooltip == nullptr) {
      return;
    }
    for (const HWND part : {box, edit}) {
      if (part != nullptr) {
        tool.uId = reinterpret_cast<UINT_PTR>(part);
        ::SendMessageW(peer.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
      }
    }
  }
  for (const HWND part : {box, edit}) {
    if (part != nullptr) {
      tool.uId = reinterpret_cast<UINT_PTR>(part);
      ::SendMessageW(peer.tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
  }
  ::SendMessageW(peer.tooltip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
}

class LabelPeer : public Win32PeerOf<TLabelPeer> {
 public:
  LabelPeer() : Win32PeerOf(L"STATIC", kChild | SS_LEFT, 0) {
    filter = [this](UINT message, WPARAM, LPARAM, LRESULT& result) {
      if (message != WM_PAINT) {
        return false;
      }
      PaintLabel(window, caption_, alignment_);
      result = 0;
      return true;
    };
  }
  void SetText(const std::string& text) override {
    caption_ = Wide(text);
    ::SetWindowTextW(window, caption_.c_str());
    ::InvalidateRect(window, nullptr, TRUE);
  }
  void SetAlignment(TAlignment alignment) override {
    alignment_ = alignment;
    ::InvalidateRect(window, nullptr, TRUE);
  }

 private:
  std::wstring caption_;
  TAlignment alignment_ = taLeftJustify;
};

class GroupBoxPeer : public Win32PeerOf<TControlPeer> {
 public:
  GroupBoxPeer() : Win32PeerOf(L"BUTTON", kChild | WS_CLIPCHILDREN | BS_GROUPBOX, WS_EX_CONTROLPARENT) {
    filter = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message == WM_ERASEBKGND) {
        // A group box paints its frame and caption only: inside, the form's colour.
        vcl_win32::FillParentBackground(window, reinterpret_cast<HDC>(wParam));
        result = 1;
        return true;
      }
      // The controls inside report to the group box; the form is the one that listens.
      if (!vcl_win32::IsNotification(message)) {
        return false;
      }
      const HWND form = ::GetAncestor(window, GA_ROOT);
      return form != window && vcl_win32::ForwardNotification(form, message, wParam, lParam, result);
    };
  }
};

class EditPeer : public Win32PeerOf<TEditPeer> {
 public:
  explicit EditPeer(TEdit& edit) : Win32PeerOf(L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {
    SetMaxLength(0);
    filter = [this, &edit](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
      result = 0;
      return GuardEdit(edit, window, message, wParam);
    };
    // EN_CHANGE comes for WM_SETTEXT too: the program's own texts are told apart by settingText_.
    command = [this, &edit](WORD code) {
      if (code == EN_MAXTEXT) {
        ::MessageBeep(MB_OK);
      } else if (code == EN_CHANGE && !settingText_) {
        TPeerEvents::Edited(edit);
      }
    };
  }
  void SetText(const std::string& text) override {
    settingText_ = true;
    ::SetWindowTextW(window, vcl_win32::Wide(text).c_str());
    settingText_ = false;
  }
  // WM_SETTEXT is not held to the edit's limit: a text set by the program is shown whole.
  std::string Text() const override { return vcl_win32::WindowText(window); }
  // 0: the system's largest.
  void SetMaxLength(int maxLength) override {
    ::SendMessageW(window, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
  }

 private:
  bool settingText_ = false;
};

class ButtonPeer : public Win32PeerOf<TControlPeer> {
 public:
  explicit ButtonPeer(TButton& button) : Win32PeerOf(L"BUTTON", kChild | BS_PUSHBUTTON, 0) {
    command = [&button](WORD code) {
      if (code == BN_CLICKED) {
        TPeerEvents::Clicked(button);
      }
    };
    filter = [this, &button](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message == WM_GETDLGCODE) {
        const auto* asked = reinterpret_cast<const MSG*>(lParam);
        result = ::CallWindowProcW(systemProc, window, message, wParam, lParam);
        if (asked != nullptr && IsEnter(asked->message, asked->wParam)) {
          result |= DLGC_WANTMESSAGE;
        }
        return true;
      }
      if (IsEnter(message, wParam)) {
        if (message == WM_KEYDOWN && (lParam & (1 << 30)) == 0) {  // not held down and repeating
          TPeerEvents::Clicked(button);
        }
        result = 0;
        return true;
      }
      return false;
    };
  }
};

class ComboBoxPeer : public Win32PeerOf<TComboBoxPeer> {
 public:
  explicit ComboBoxPeer(TComboBox& combo) : Win32PeerOf(L"COMBOBOX", ComboStyle(csDropDown), 0) {
    extraHeight = kDropDownItems * 13 + 2;
    // CBN_SELCHANGE comes from the operator's choices only: a choice made by the program runs nothing.
    command = [this, &combo](WORD code) {
      if (code == CBN_SELCHANGE) {
        ShowSelectedHint(*this, HintOf(Selected()));
        TPeerEvents::Changed(combo);
      }
    };
  }

  int Count() const override {
    const LRESULT count = ::SendMessageW(window, CB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
  }
  std::string Item(int index) const override {
    const LRESULT length = ::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const LRESULT got = ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return vcl_win32::Utf8(text);
  }
  // CB_ADDSTRING leaves the selection as it was.
  void Add(const std::string& item) override {
    ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  void Clear() override { ::SendMessageW(window, CB_RESETCONTENT, 0, 0); }
  int Selected() const override {
    const LRESULT index = ::SendMessageW(window, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
  }
  void Select(int index) override {
    ::SendMessageW(window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ShowSelectedHint(*this, HintOf(index));
  }
  void SetStyle(TComboBoxStyle style) override {
    if (style == style_) {
      return;
    }
    style_ = style;
    // A combo box cannot change its kind: a new window takes the items over.
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i) {
      items.push_back(Item(i));
    }
    const int selected = Selected();
    const LONG_PTR tabStop = ::GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP;
    Recreate(ComboStyle(style) | static_cast<DWORD>(tabStop), 0);
    for (const std::string& item : items) {
      Add(item);
    }
    Select(selected);
    if (itemHeight_ > 0) {
      SetItemHeight(itemHeight_);
    }
  }
  void SetItemHeight(int height) override {
    itemHeight_ = height;
    ::SendMessageW(window, CB_SETITEMHEIGHT, 0, height);
    extraHeight = kDropDownItems * height + 2;
  }
  void ShowHints(const std::vector<std::string>& hints) override {
    hints_ = hints;
    ShowSelectedHint(*this, HintOf(Selected()));
  }

 private:
  std::string HintOf(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < hints_.size()
               ? hints_[static_cast<std::size_t>(index)]
               : std::string();
  }

  TComboBoxStyle style_ = csDropDown;
  int itemHeight_ = 0;
  std::vector<std::string> hints_;
};

}  // namespace

std::unique_ptr<TLabelPeer> vcl_platform::MakePeer(TLabel&) {
  return std::make_unique<LabelPeer>();
}

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TGroupBox&) {
  return std::make_unique<GroupBoxPeer>();
}

std::unique_ptr<TEditPeer> vcl_platform::MakePeer(TEdit& edit) {
  return std::make_unique<EditPeer>(edit);
}

std::unique_ptr<TControlPeer> vcl_platform::MakePeer(TButton& button) {
  return std::make_unique<ButtonPeer>(button);
}

std::unique_ptr<TComboBoxPeer> vcl_platform::MakePeer(TComboBox& combo) {
  return std::make_unique<ComboBoxPeer>(combo);
}
