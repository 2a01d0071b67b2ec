// The window at work: when the first byte of a button's exchanges goes out,
// the busy cursor shows and the window has already been drawn with the
// buttons the handler disabled; a message box meanwhile has the normal
// cursor; afterwards the normal cursor is back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "scripted_printer.h"
#include "vcl/Dialogs.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

// What the window looked like when the link wrote a frame (on the window's thread).
struct AtFrame {
  bool busyCursor = false;    // the application shows the platform's busy cursor
  bool button2Drawn = false;  // Button2 was painted after it was disabled
  bool button2Enabled = true;
};

// Watches Button2: whether a paint followed its last change to disabled.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
  bool drawnSinceDisabled = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled()) {
      drawnSinceDisabled = false;
    } else if (event->type() == QEvent::Paint) {
      drawnSinceDisabled = true;
    }
    return false;
  }
};

std::vector<AtFrame> g_frames;
TForm1* g_form = nullptr;
PaintWatch* g_watch = nullptr;

bool BusyCursorShown() {
  const QCursor* cursor = QApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor && Screen->Cursor() == crHourGlass;
}

void OnTrace(int32_t direction, const uint8_t*, int32_t) {
  if (direction != 0) {
    return;
  }
  AtFrame seen;
  seen.busyCursor = BusyCursorShown();
  seen.button2Drawn = g_watch->drawnSinceDisabled;
  seen.button2Enabled = g_form->Button2->Enabled();
  g_frames.push_back(seen);
}

class BusyWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Connect();
    ASSERT_TRUE(Connected());
    g_form = form;
    watch_ = std::make_unique<PaintWatch>(QtWidget(*form->Button2));
    g_watch = watch_.get();
    g_frames.clear();
    SetTraceHook(OnTrace);
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    g_watch = nullptr;
    watch_.reset();
    WindowTest::TearDown();
  }
  static void ExpectNormalCursor() {
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen->Cursor(), crDefault);
  }
  ScriptedPrinter printer{1};

 private:
  std::unique_ptr<PaintWatch> watch_;
};

TEST_F(BusyWindow, WritingAndReadingShowTheBusyCursorOverADisabledAndRedrawnWindow) {
  for (TButton* button : {form->Button2, form->Button3}) {
    g_frames.clear();
    Press(*button);
    ASSERT_EQ(g_frames.size(), 9U) << button->Name();  // the status check and eight lines
    for (const AtFrame& seen : g_frames) {
      EXPECT_TRUE(seen.busyCursor) << button->Name();
      EXPECT_FALSE(seen.button2Enabled) << button->Name();
    }
    EXPECT_TRUE(g_frames.front().button2Drawn) << "drawn disabled before the first byte: " << button->Name();
    ExpectNormalCursor();
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(BusyWindow, ConnectingShowsTheBusyCursorAndAMessageBoxTheNormalOne) {
  Press(*form->Button4);  // disconnect
  ASSERT_FALSE(Connected());
  printer.SetRule([](const HostFrame&) { return WithStatus(2, 0); });  // out of paper
  std::vector<bool> busyWhileShown;
  SetShowMessageHook([&](const std::string& text) {
    messages.push_back(text);
    busyWhileShown.push_back(QApplication::overrideCursor() != nullptr || Screen->Cursor() != crDefault);
  });
  g_frames.clear();

  Press(*form->Button4);

  ASSERT_EQ(g_frames.size(), 1U);
  EXPECT_TRUE(g_frames[0].busyCursor);
  EXPECT_EQ(messages, (std::vector<std::string>{"Нет бумаги", "Ошибка подключения!"}));
  EXPECT_EQ(busyWhileShown, (std::vector<bool>{false, false}));
  ExpectNormalCursor();
}

}  // namespace
