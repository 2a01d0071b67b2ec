// Labels, group boxes, edits, buttons and combo boxes as the system's own
// STATIC, BUTTON, EDIT and COMBOBOX windows.

#include "vcl/StdCtrls.h"

#include <stdexcept>
#include <string>

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

#include "platform/codepage.h"
#include "vcl/Forms.h"
#include "vcl/win32/LabelLayout.h"
#include "vcl/win32/Win32Peer.h"

namespace {

using vcl_win32::Wide;

constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;

// ---- TLabel

// A label without word wrap: lines break at "\r\n" only, each aligned on its own. A STATIC window would wrap
// a line that a wider font makes too long and push the last line out of sight.
void PaintLabel(HWND window, const TLabel& label) {
  PAINTSTRUCT paint{};
  const HDC dc = ::BeginPaint(window, &paint);
  RECT client{};
  ::GetClientRect(window, &client);
  // The parent chooses the background and the text colour, as for a STATIC.
  auto* background = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(window), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(window)));
  ::FillRect(dc, &client, background != nullptr ? background : ::GetSysColorBrush(COLOR_BTNFACE));
  auto* font = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  font = font != nullptr ? font : vcl_win32::UiFont();
  const std::wstring caption = Wide(label.Caption());
  const HFONT fitting = vcl_win32::FittingFont(dc, font, caption, client.right);
  const HGDIOBJ oldFont = ::SelectObject(dc, fitting);
  ::SetBkMode(dc, TRANSPARENT);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  int top = 0;
  for (const vcl_win32::LabelLine& line :
       vcl_win32::LayOutLabel(dc, caption, client.right, label.Alignment())) {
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

// Whether the operator may put the character into a line that goes to the
// printer: Windows-1251 must carry it, and control characters would be taken
// for frame bytes there.
bool MayType(wchar_t c) {
  const auto u = static_cast<char16_t>(c);
  if ((u >= 0xD800 && u <= 0xDFFF) || u < 0x20 || (u >= 0x7F && u <= 0x9F)) {
    return false;
  }
  return codepage::CanEncodeCp1251(u);
}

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

// Typed characters and pastes pass only when every character may go to the
// printer; anything else is refused whole, never replaced, with a beep. The
// edit's own limit (EM_SETLIMITTEXT) keeps what is typed or pasted to
// MaxLength: a paste is cut to what fits, and a character past the limit
// beeps (EN_MAXTEXT).
bool GuardEdit(HWND window, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_CHAR: {
      const auto c = static_cast<wchar_t>(wParam);
      // Backspace and the editing shortcuts (Ctrl+A, C, V, X, Z) arrive as control characters.
      if (c < 0x20) {
        return false;
      }
      if (!MayType(c)) {
        ::MessageBeep(MB_OK);
        return true;
      }
      return false;
    }
    case WM_PASTE: {
      const std::wstring text = ClipboardText(window);
      for (const wchar_t c : text) {
        if (!MayType(c)) {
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

class ComboItems : public TStrings {
 public:
  explicit ComboItems(const TComboBox& combo) : combo_(combo) {}
  // The items' hints, by index; shorter than the items when the last have none.
  std::vector<std::string> hints;
  int Count() const override {
    const LRESULT count = ::SendMessageW(Box(), CB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
  }
  std::string Strings(int index) const override {
    if (index < 0 || index >= Count()) {
      throw std::out_of_range("TComboBox item index out of range");
    }
    const LRESULT length = ::SendMessageW(Box(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const LRESULT got = ::SendMessageW(Box(), CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return vcl_win32::Utf8(text);
  }
  void Add(const std::string& text) override {
    // CB_ADDSTRING leaves the selection as it was.
    ::SendMessageW(Box(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  }
  void Clear() override {
    ::SendMessageW(Box(), CB_RESETCONTENT, 0, 0);
    hints.clear();
  }

 private:
  HWND Box() const { return Win32Window(combo_); }
  const TComboBox& combo_;
};

// The closed combo box shows the selected item's hint as its tooltip (a
// tooltip per item of the dropped-down list would need the list's own
// window, which the system makes and unmakes as it drops). The tooltip
// covers the box and, for an editable box, its edit, which takes the mouse there.
void ShowSelectedHint(TControlPeer& peer, const std::string& hint) {
  const HWND box = peer.window;
  if (box == nullptr) {
    return;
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

}  // namespace

// ---- TLabel

TLabel::TLabel(TComponent* owner)
    : TControl(owner, std::make_unique<TControlPeer>(L"STATIC", kChild | SS_LEFT, 0)) {
  const HWND window = Win32Window(*this);
  Peer().filter = [this, window](UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_PAINT) {
      return false;
    }
    PaintLabel(window, *this);
    result = 0;
    return true;
  };
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  ::SetWindowTextW(Win32Window(*this), Wide(caption).c_str());
  ::InvalidateRect(Win32Window(*this), nullptr, TRUE);
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  ::InvalidateRect(Win32Window(*this), nullptr, TRUE);
}

// ---- TGroupBox

TGroupBox::TGroupBox(TComponent* owner)
    : TWinControl(owner,
                  std::make_unique<TControlPeer>(L"BUTTON", kChild | WS_CLIPCHILDREN | BS_GROUPBOX,
                                                 WS_EX_CONTROLPARENT),
                  false) {
  const HWND box = Win32Window(*this);
  Peer().filter = [box](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_ERASEBKGND) {
      // A group box paints its frame and caption only: inside, the form's colour.
      const auto dc = reinterpret_cast<HDC>(wParam);
      auto* brush = reinterpret_cast<HBRUSH>(
          ::SendMessageW(::GetParent(box), WM_CTLCOLORSTATIC, wParam, reinterpret_cast<LPARAM>(box)));
      RECT client{};
      ::GetClientRect(box, &client);
      ::FillRect(dc, &client, brush != nullptr ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
      result = 1;
      return true;
    }
    // The controls inside report to the group box; the form is the one that listens.
    return vcl_win32::ForwardToForm(box, message, wParam, lParam, result);
  };
}

void TGroupBox::SetCaption(const std::string& caption) {
  caption_ = caption;
  ::SetWindowTextW(Win32Window(*this), Wide(caption).c_str());
}

// ---- TEdit

TEdit::TEdit(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(L"EDIT", kChild | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE),
                  true) {
  Peer().filter = [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    const HWND window = Win32Window(*this);
    if (message == WM_CHAR || message == WM_PASTE) {
      // The limit as MaxLength says now (0: the system's largest), for what comes in.
      ::SendMessageW(window, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength_), 0);
    }
    result = 0;
    return GuardEdit(window, message, wParam);
  };
  Peer().command = [](WORD code) {
    if (code == EN_MAXTEXT) {
      ::MessageBeep(MB_OK);
    }
  };
}

std::string TEdit::Text() const {
  return vcl_win32::WindowText(Win32Window(*this));
}

void TEdit::SetText(const std::string& text) {
  // WM_SETTEXT is not held to the edit's limit: a text set by the program is shown whole.
  ::SetWindowTextW(Win32Window(*this), Wide(text).c_str());
}

// ---- TButton

TButton::TButton(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(L"BUTTON", kChild | BS_PUSHBUTTON, 0), true) {
  Peer().command = [this](WORD code) {
    if (code == BN_CLICKED) {
      FireEvent(onClick_, this);
    }
  };
  Peer().filter = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_GETDLGCODE) {
      const auto* asked = reinterpret_cast<const MSG*>(lParam);
      result = ::CallWindowProcW(Peer().systemProc, Win32Window(*this), message, wParam, lParam);
      if (asked != nullptr && IsEnter(asked->message, asked->wParam)) {
        result |= DLGC_WANTMESSAGE;
      }
      return true;
    }
    if (IsEnter(message, wParam)) {
      if (message == WM_KEYDOWN && (lParam & (1 << 30)) == 0) {  // not held down and repeating
        Click();
      }
      result = 0;
      return true;
    }
    return false;
  };
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  ::SetWindowTextW(Win32Window(*this), Wide(caption).c_str());
}

void TButton::Click() {
  if (Enabled() && ::IsWindowEnabled(Win32Window(*this))) {
    FireEvent(onClick_, this);
  }
}

// ---- TComboBox

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner, std::make_unique<TControlPeer>(L"COMBOBOX", ComboStyle(csDropDown), 0), true),
      items_(std::make_unique<ComboItems>(*this)) {
  Peer().extraHeight = kDropDownItems * 13 + 2;
  // CBN_SELCHANGE comes from the operator's choices only: a choice made by the program runs nothing.
  Peer().command = [this](WORD code) {
    if (code == CBN_SELCHANGE) {
      ShowSelectedHint(Peer(), ItemHint(ItemIndex()));
      FireEvent(onChange_, this);
    }
  };
}

TComboBox::~TComboBox() = default;

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) {
    return;
  }
  style_ = style;
  // A combo box cannot change its kind: a new window takes the items over.
  const int count = items_->Count();
  std::vector<std::string> items;
  for (int i = 0; i < count; ++i) {
    items.push_back(items_->Strings(i));
  }
  const int selected = ItemIndex();
  const LONG_PTR tabStop = ::GetWindowLongPtrW(Win32Window(*this), GWL_STYLE) & WS_TABSTOP;
  Peer().Recreate(ComboStyle(style) | static_cast<DWORD>(tabStop), 0);
  for (const std::string& item : items) {
    items_->Add(item);
  }
  SetItemIndex(selected);
  if (itemHeight_ > 0) {
    SetItemHeight(itemHeight_);
  }
  SetBounds(Left(), Top(), Width(), Height());
}

void TComboBox::SetItemHeight(int itemHeight) {
  itemHeight_ = itemHeight;
  if (itemHeight > 0) {
    ::SendMessageW(Win32Window(*this), CB_SETITEMHEIGHT, 0, itemHeight);
    Peer().extraHeight = kDropDownItems * itemHeight + 2;
  }
  SetBounds(Left(), Top(), Width(), Height());
}

int TComboBox::ItemIndex() const {
  const LRESULT index = ::SendMessageW(Win32Window(*this), CB_GETCURSEL, 0, 0);
  return index == CB_ERR ? -1 : static_cast<int>(index);
}

void TComboBox::SetItemIndex(int index) {
  ::SendMessageW(Win32Window(*this), CB_SETCURSEL, index >= 0 && index < items_->Count() ? index : -1, 0);
  if (Peer().tooltip != nullptr || !ItemHint(ItemIndex()).empty()) {
    ShowSelectedHint(Peer(), ItemHint(ItemIndex()));
  }
}

void TComboBox::SetItemHint(int index, const std::string& hint) {
  if (index < 0 || index >= items_->Count()) {
    return;
  }
  auto& hints = static_cast<ComboItems&>(*items_).hints;
  if (static_cast<std::size_t>(index) >= hints.size()) {
    hints.resize(static_cast<std::size_t>(index) + 1);
  }
  hints[static_cast<std::size_t>(index)] = hint;
  if (index == ItemIndex()) {
    ShowSelectedHint(Peer(), hint);
  }
}

std::string TComboBox::ItemHint(int index) const {
  const auto& hints = static_cast<const ComboItems&>(*items_).hints;
  return index >= 0 && static_cast<std::size_t>(index) < hints.size() ? hints[static_cast<std::size_t>(index)]
                                                                      : std::string();
}

std::string TComboBox::Text() const {
  const int index = ItemIndex();
  return index >= 0 ? items_->Strings(index) : std::string();
}
