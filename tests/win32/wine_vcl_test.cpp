// The USER32 form library under Wine: Enter on a focused button, the close
// that the window system asks for, the busy cursor, the selected item's
// hint, the program's icon, the work that waits for the first paint, and
// text that fits its controls.

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/win32/LabelLayout.h"
#include "vcl/win32/Win32Peer.h"

namespace {

class Win32Forms : public testing::Test {
 protected:
  Win32Forms() {
    application.Initialize();
    application.CreateForm(form);
    form->SetBounds(100, 100, 300, 200);
    button = new TButton(form);
    button->SetParent(form);
    button->SetBounds(10, 10, 100, 25);
    button->SetCaption("Подключить");
    button->SetOnClick([this](TObject*) { ++clicks; });
    form->Show();
    button->SetFocus();
    Pump();
  }
  ~Win32Forms() override { form->Close(); }

  static void Pump() {
    for (int i = 0; i < 3; ++i) {
      Application->ProcessMessages();
    }
  }
  // A key as the keyboard sends it: down, and up again.
  static void Key(HWND window, WPARAM key, LPARAM extended) {
    ::PostMessageW(window, WM_KEYDOWN, key, 1 | extended);
    Pump();
    ::PostMessageW(window, WM_KEYUP, key, 1 | extended | (1 << 30) | (1U << 31));
    Pump();
  }

  char name[8] = "tivlan";
  char* argv[2] = {name, nullptr};
  TApplication application{1, argv};
  TForm* form = nullptr;
  TButton* button = nullptr;
  int clicks = 0;
};

}  // namespace

TEST_F(Win32Forms, EnterAndTheKeypadsEnterPressTheFocusedButtonAsSpaceDoes) {
  ASSERT_TRUE(button->Focused());
  const HWND window = Win32Window(*button);
  Key(window, VK_RETURN, 0);
  EXPECT_EQ(clicks, 1) << "Enter";
  Key(window, VK_RETURN, 1 << 24);  // the keypad's Enter: the extended key bit
  EXPECT_EQ(clicks, 2) << "keypad Enter";
  Key(window, VK_SPACE, 0);
  EXPECT_EQ(clicks, 3) << "Space";
  button->SetEnabled(false);
  Key(window, VK_RETURN, 0);
  EXPECT_EQ(clicks, 3) << "a disabled button";
}

TEST_F(Win32Forms, WmCloseRunsOnCloseOnceNothingRunsAndTheHandlerDecides) {
  int closeRuns = 0;
  form->SetOnClose([&](TObject* sender) {
    EXPECT_EQ(sender, form);
    ++closeRuns;
  });
  const HWND window = Win32Window(*form);
  int runsInside = -1;
  button->SetOnClick([&](TObject*) {
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    Pump();  // messages are handled meanwhile, as under a message box
    runsInside = closeRuns;
  });
  button->Click();
  EXPECT_EQ(runsInside, 0);
  Pump();
  EXPECT_EQ(closeRuns, 1);
  EXPECT_NE(::IsWindowVisible(window), FALSE) << "the handler did not close the form";

  form->SetOnClose([&](TObject*) {
    ++closeRuns;
    form->Close();
  });
  ::PostMessageW(window, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_EQ(closeRuns, 2);
  EXPECT_EQ(::IsWindowVisible(window), FALSE);
  EXPECT_TRUE(application.Terminated());
}

TEST_F(Win32Forms, TheEndOfTheSessionRunsOnCloseBeforeWmEndSessionReturns) {
  int closeRuns = 0;
  form->SetOnClose([&](TObject*) { ++closeRuns; });
  const HWND window = Win32Window(*form);
  EXPECT_NE(::SendMessageW(window, WM_QUERYENDSESSION, 0, 0), 0);
  ::SendMessageW(window, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(closeRuns, 1);
}

TEST_F(Win32Forms, TheHourGlassIsShownAtOnceAndGoesAgain) {
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
  Screen->SetCursor(crDefault);
  EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

TEST_F(Win32Forms, TheClosedComboBoxShowsTheSelectedItemsHint) {
  auto* combo = new TComboBox(form);
  combo->SetParent(form);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(10, 50, 80, 21);
  for (const char* item : {"COM1", "COM2"}) {
    combo->Items().Add(item);
  }
  combo->SetItemHint(0, "COM1 ведёт к \\\\.\\COM1");
  combo->SetItemHint(1, "второй");
  EXPECT_EQ(combo->ItemHint(1), "второй");
  combo->SetItemIndex(1);
  const HWND tooltip = Win32PeerOfControl(*combo).tooltip;
  ASSERT_NE(tooltip, nullptr);
  wchar_t text[80] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = Win32Window(*combo);
  tool.uId = reinterpret_cast<UINT_PTR>(Win32Window(*combo));
  tool.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(&tool));
  EXPECT_EQ(vcl_win32::Utf8(text), "второй");
  combo->Items().Clear();
  EXPECT_EQ(combo->ItemHint(1), "");
}

TEST_F(Win32Forms, TheProgramsIconGoesOnItsForms) {
  EXPECT_FALSE(application.SetIcon("no-such-icon"));
  ASSERT_TRUE(application.SetIcon("tivlan"));
  EXPECT_NE(::GetClassLongPtrW(Win32Window(*form), GCLP_HICON), 0);
  EXPECT_NE(::GetClassLongPtrW(Win32Window(*form), GCLP_HICONSM), 0);
}

// The fixture's form was drawn when it was shown: work given after that runs
// from the loop, once; work given before it waits for the main form's first paint.
TEST_F(Win32Forms, WorkForAfterTheFirstPaintRunsFromTheLoopOnceTheMainFormIsDrawn) {
  int runs = 0;
  application.AfterFirstPaint([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  Pump();
  EXPECT_EQ(runs, 1);
  ::RedrawWindow(Win32Window(*form), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Pump();
  EXPECT_EQ(runs, 1);

  TApplication second{1, argv};
  TForm* main = nullptr;
  second.CreateForm(main);
  main->SetBounds(120, 120, 200, 100);
  second.AfterFirstPaint([&] { ++runs; });
  Pump();
  EXPECT_EQ(runs, 1) << "before its main form was drawn";
  main->Show();
  Pump();
  EXPECT_EQ(runs, 2);
  main->Close();
}

namespace {

// What a question box showed, seen from a timer of the thread that waits in it.
struct SeenQuestion {
  bool found = false;
  std::string title, text, yes, no;
  int defaultId = 0;  // the button drawn as the default, which Return presses
};
SeenQuestion g_seen;
int g_press = IDNO;  // the button the timer presses

BOOL CALLBACK FindQuestion(HWND window, LPARAM found) {
  wchar_t windowClass[16] = {};
  ::GetClassNameW(window, windowClass, 16);
  if (std::wstring(windowClass) == L"#32770" && ::IsWindowVisible(window) != FALSE) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

std::string ItemText(HWND box, int id) {
  wchar_t text[64] = {};
  ::GetDlgItemTextW(box, id, text, 64);
  return vcl_win32::Utf8(text);
}

void CALLBACK AnswerQuestion(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindQuestion, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) {
    return;
  }
  ::KillTimer(nullptr, timer);
  g_seen.found = true;
  g_seen.title = vcl_win32::WindowText(box);
  g_seen.yes = ItemText(box, IDYES);
  g_seen.no = ItemText(box, IDNO);
  for (const int id : {IDYES, IDNO}) {
    const LONG_PTR style = ::GetWindowLongPtrW(::GetDlgItem(box, id), GWL_STYLE);
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      g_seen.defaultId = id;
    }
  }
  // The static text that holds the message is the box's item 0xFFFF.
  g_seen.text = ItemText(box, 0xFFFF);
  ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(g_press, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, g_press)));
}

}  // namespace

// The question box: «Да» and «Нет» whatever the system's language, the
// application's title, the default button given, and the answer pressed.
TEST_F(Win32Forms, AQuestionHasDaAndNetTheTitleAndTheDefaultGiven) {
  struct Case {
    TModalResult defaultButton;
    int press;
    TModalResult answer;
  };
  const Case cases[] = {
      {mrNo, IDYES, mrYes},
      {mrNo, IDNO, mrNo},
      {mrYes, IDNO, mrNo},
      {mrYes, IDYES, mrYes},
  };
  for (const Case& c : cases) {
    g_seen = {};
    g_press = c.press;
    ASSERT_NE(::SetTimer(nullptr, 0, 20, AnswerQuestion), 0U);
    const TModalResult answer = AskYesNo("Записать их в принтер?", c.defaultButton);
    ASSERT_TRUE(g_seen.found);
    EXPECT_EQ(answer, c.answer) << c.press;
    EXPECT_EQ(g_seen.title, application.Title());
    EXPECT_EQ(g_seen.text, "Записать их в принтер?");
    EXPECT_EQ(g_seen.yes, "Да");
    EXPECT_EQ(g_seen.no, "Нет");
    EXPECT_EQ(g_seen.defaultId, c.defaultButton == mrYes ? IDYES : IDNO);
  }
}

namespace {

// The rightmost column with ink when the caption is drawn as a label of that width; -1 for none.
int RightmostInk(HDC dc, const std::wstring& caption, int width, TAlignment alignment) {
  const int canvas = width + 40;
  const HDC memory = ::CreateCompatibleDC(dc);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, canvas, 40);
  const HGDIOBJ oldBitmap = ::SelectObject(memory, bitmap);
  RECT all{0, 0, canvas, 40};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  const HFONT font = vcl_win32::FittingFont(memory, vcl_win32::UiFont(), caption, width);
  const HGDIOBJ oldFont = ::SelectObject(memory, font);
  ::SetBkMode(memory, TRANSPARENT);
  int top = 0;
  for (const auto& line : vcl_win32::LayOutLabel(memory, caption, width, alignment)) {
    EXPECT_GE(line.left, 0);
    EXPECT_LE(line.left + line.width, width);
    vcl_win32::DrawLabelLine(memory, line, top);
    top += 12;
  }
  int rightmost = -1;
  for (int x = 0; x < canvas; ++x) {
    for (int y = 0; y < 40; ++y) {
      if (::GetPixel(memory, x, y) != RGB(255, 255, 255)) {
        rightmost = x;
      }
    }
  }
  ::SelectObject(memory, oldFont);
  if (font != vcl_win32::UiFont()) {
    ::DeleteObject(font);
  }
  ::SelectObject(memory, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  return rightmost;
}

}  // namespace

// The form's warning: its second line, with a blank at its end, is about as
// wide as the label; Wine's font draws wider than Windows' own.
TEST(LabelLayout, EveryLetterOfEveryLineIsDrawnInsideTheLabel) {
  const HDC dc = ::GetDC(nullptr);
  const std::wstring second = vcl_win32::Wide("текста убедитесь, что 5-ый переключатель регистратора");
  const std::wstring caption = vcl_win32::Wide(
      "Перед программированием заголовка и рекламного \r\n"
      "текста убедитесь, что 5-ый переключатель регистратора \r\n"
      "в состоянии OFF");
  const HGDIOBJ old = ::SelectObject(dc, vcl_win32::UiFont());
  SIZE measured{};
  ::GetTextExtentPoint32W(dc, second.c_str(), static_cast<int>(second.size()), &measured);
  ::SelectObject(dc, old);
  const auto lines = vcl_win32::LayOutLabel(dc, caption, 293, taCenter);
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1].text, second) << "the blank at the end is dropped, the letters stay";

  // As wide as the line, wider, and narrower (a narrower font then).
  for (const int width : {static_cast<int>(measured.cx), 293, static_cast<int>(measured.cx) - 30}) {
    for (const TAlignment alignment : {taLeftJustify, taCenter, taRightJustify}) {
      const int ink = RightmostInk(dc, caption, width, alignment);
      EXPECT_LT(ink, width) << "width " << width << ", alignment " << int{alignment};
      if (alignment == taRightJustify) {
        EXPECT_GE(ink, width - 4) << "the last letter is drawn: width " << width;
      }
    }
  }
  ::ReleaseDC(nullptr, dc);
}
