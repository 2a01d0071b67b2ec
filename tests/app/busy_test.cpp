// The window at work: when each byte of a button's exchanges goes out, the
// busy cursor shows and every button and list is disabled, and the window has
// been drawn so before the first; a message box meanwhile has the normal
// cursor; afterwards the normal cursor is back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "scripted_printer.h"
#include "vcl/Dialogs.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

// What the window looked like when the link wrote a frame (on the window's thread).
struct AtFrame {
  bool busyCursor = false;  // the application shows the platform's busy cursor
  std::string usable;       // the buttons and lists that were enabled ("" when none)
  std::string undrawn;      // those not painted since they were disabled ("" when none)
};

// Watches the buttons and lists: whether a paint followed each one's last change to disabled.
class PaintWatch : public QObject {
 public:
  void Watch(QWidget* widget) {
    drawnSinceDisabled[widget] = !widget->isEnabled();  // disabled already: drawn so before
    widget->installEventFilter(this);
  }
  std::map<QObject*, bool> drawnSinceDisabled;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::EnabledChange && !static_cast<QWidget*>(watched)->isEnabled()) {
      drawnSinceDisabled[watched] = false;
    } else if (event->type() == QEvent::Paint) {
      drawnSinceDisabled[watched] = true;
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

std::vector<TWinControl*> ButtonsAndLists(const TForm1& form) {
  return {form.Button1, form.Button2, form.Button3, form.Button4, form.ComboBox1, form.ComboBox2};
}

void OnTrace(int32_t direction, const uint8_t*, int32_t) {
  if (direction != 0) {
    return;
  }
  AtFrame seen;
  seen.busyCursor = BusyCursorShown();
  for (TWinControl* control : ButtonsAndLists(*g_form)) {
    if (control->Enabled() || QtWidget(*control)->isEnabled()) {
      seen.usable += control->Name() + " ";
    }
    if (!g_watch->drawnSinceDisabled[QtWidget(*control)]) {
      seen.undrawn += control->Name() + " ";
    }
  }
  g_frames.push_back(seen);
}

class BusyWindow : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Connect();
    ASSERT_TRUE(Connected());
    g_form = form;
    watch_ = std::make_unique<PaintWatch>();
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
  // Watches the buttons and lists as they are now.
  void WatchPaints() {
    for (TWinControl* control : ButtonsAndLists(*form)) {
      watch_->Watch(QtWidget(*control));
    }
  }
  static void ExpectAllDisabledAndDrawn(const std::vector<AtFrame>& frames, const std::string& what) {
    for (const AtFrame& seen : frames) {
      EXPECT_TRUE(seen.busyCursor) << what;
      EXPECT_EQ(seen.usable, "") << what;
    }
    EXPECT_EQ(frames.front().undrawn, "") << "drawn disabled before the first byte: " << what;
  }
  ScriptedPrinter printer{1};

 private:
  std::unique_ptr<PaintWatch> watch_;
};

TEST_F(BusyWindow, WritingAndReadingShowTheBusyCursorOverADisabledAndRedrawnWindow) {
  for (TButton* button : {form->Button2, form->Button3}) {
    g_frames.clear();
    WatchPaints();
    Press(*button);
    // The status check and eight lines; a write reads them back too.
    ASSERT_EQ(g_frames.size(), button == form->Button2 ? 17U : 9U) << button->Name();
    ExpectAllDisabledAndDrawn(g_frames, button->Name());
    ExpectNormalCursor();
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
  WatchPaints();

  Press(*form->Button4);

  ASSERT_EQ(g_frames.size(), 1U);
  ExpectAllDisabledAndDrawn(g_frames, "connect");
  EXPECT_EQ(messages, (std::vector<std::string>{"Нет бумаги", "Ошибка подключения!"}));
  EXPECT_EQ(busyWhileShown, (std::vector<bool>{false, false}));
  ExpectNormalCursor();
}

}  // namespace
