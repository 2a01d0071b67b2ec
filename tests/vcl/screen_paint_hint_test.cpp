// The busy cursor, painting now, the items' hints, Enter on a button, and
// whether a display is there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "environment.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// Keeps a form on screen for the length of one test and closes it at the end of the scope, also
// when an ASSERT leaves the test early.
struct ShownForm {
  ShownForm() {
    form.SetBounds(0, 0, 300, 100);
    form.Show();
  }
  ~ShownForm() { form.Close(); }
  template <class T>
  T* Add() {
    auto* control = new T(&form);
    control->SetParent(&form);
    // Each control gets the same place, so a second one added this way would lie over the first.
    control->SetBounds(10, 10, 120, 24);
    return control;
  }
  TForm form{nullptr};
};

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    // False lets the event go on to the widget; true would swallow the paint that is being
    // counted.
    return false;
  }
};

}  // namespace

TEST(Screen, TheHourGlassCoversTheApplicationUntilTheDefaultComesBack) {
  // A cursor left over from another test would make the last check fail for the wrong reason, so
  // the test stops here if there is one.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  Screen->SetCursor(crHourGlass);
  // Qt stacks override cursors, and each one pushed needs its own restore. If this second call
  // pushed another, the single crDefault below would still leave the wait cursor showing.
  Screen->SetCursor(crHourGlass);  // twice is once
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Repaint, PaintsTheControlAndTheControlsInsideBeforeReturning) {
  ShownForm shown;
  auto* box = shown.Add<TGroupBox>();
  auto* button = new TButton(&shown.form);
  button->SetParent(box);
  button->SetBounds(5, 5, 60, 20);
  // Lets the paints that come from showing the form pass before the counters are installed.
  QTest::qWait(10);
  PaintCounter boxPaints;
  PaintCounter buttonPaints;
  QtWidget(*box)->installEventFilter(&boxPaints);
  QtWidget(*button)->installEventFilter(&buttonPaints);

  // Qt would normally leave the repaint for this change to the event loop. The loop does not run
  // before the checks, so the paints counted come from these two calls and not from a later pass.
  button->SetEnabled(false);
  box->Repaint();  // no event is handled in between

  EXPECT_GE(boxPaints.paints, 1);
  EXPECT_GE(buttonPaints.paints, 1);
}

TEST(ComboBox, EachItemShowsItsHintAsItsTooltipUntilTheItemsAreCleared) {
  ShownForm shown;
  auto* combo = shown.Add<TComboBox>();
  combo->SetStyle(csDropDownList);
  for (const char* item : {"COM1", "COM2", "COM3"}) {
    combo->Items().Add(item);
  }
  // Items 0 and 2 get hints and item 1 stays without, which shows that a hint does not spill over
  // to its neighbour. With three items, 3 and -1 are out of range: both calls must be ignored and
  // add no item.
  combo->SetItemHint(0, "/dev/ttyUSB0");
  combo->SetItemHint(2, "ведёт в никуда");
  combo->SetItemHint(3, "no such item");
  combo->SetItemHint(-1, "no such item");

  const auto* box = QtWidgetAs<QComboBox>(*combo);
  EXPECT_EQ(box->itemData(0, Qt::ToolTipRole).toString(), QString("/dev/ttyUSB0"));
  EXPECT_FALSE(box->itemData(1, Qt::ToolTipRole).isValid());
  EXPECT_EQ(combo->ItemHint(2), "ведёт в никуда");
  EXPECT_EQ(combo->ItemHint(3), "");
  EXPECT_EQ(combo->Items().Count(), 3);

  // The new COM1 takes index 0, where "/dev/ttyUSB0" was the hint. Hints kept by index past Clear
  // would show up again here.
  combo->Items().Clear();
  combo->Items().Add("COM1");
  EXPECT_EQ(combo->ItemHint(0), "");
}

TEST(Button, EnterAndTheKeypadsEnterPressTheFocusedButtonAsSpaceDoes) {
  struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enabled;
    int clicks;
  };
  // The last three must not click: a disabled button, Return with Ctrl held, and a key that is no
  // press at all.
  const Press presses[] = {
      {Qt::Key_Return, Qt::NoModifier, true, 1},      {Qt::Key_Enter, Qt::KeypadModifier, true, 1},
      {Qt::Key_Space, Qt::NoModifier, true, 1},       {Qt::Key_Return, Qt::NoModifier, false, 0},
      {Qt::Key_Return, Qt::ControlModifier, true, 0}, {Qt::Key_A, Qt::NoModifier, true, 0},
  };
  for (const Press& press : presses) {
    // A new form for each key, so focus and the enabled state do not carry over from the case
    // before.
    ShownForm shown;
    auto* button = shown.Add<TButton>();
    int clicks = 0;
    button->SetOnClick([&](TObject*) { ++clicks; });
    button->SetFocus();
    button->SetEnabled(press.enabled);
    QTest::keyClick(QtWidget(*button), press.key, press.modifiers);
    EXPECT_EQ(clicks, press.clicks) << "key " << press.key << " modifiers " << press.modifiers.toInt()
                                    << " enabled " << press.enabled;
  }
}

TEST(Application, ADisplayIsThereOnlyWhenOneCanBeOpened) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
    const char* why;  // a part of the reason
  };
  // A null leaves the variable unset; an unset and an empty DISPLAY must give the same reason.
  // "vnc:size=800x600" carries options after the platform's name and must still pass without a
  // display. In the last case the platform asked for is xcb, so the reason names the X display
  // although a Wayland one is set as well.
  const Case cases[] = {
      {"offscreen", nullptr, nullptr, true, ""},
      {"vnc:size=800x600", nullptr, nullptr, true, ""},
      {nullptr, nullptr, nullptr, false, "DISPLAY не задан"},
      {nullptr, "", nullptr, false, "DISPLAY не задан"},
      {nullptr, ":4242", nullptr, false, ":4242"},  // no X server there
      {"xcb", ":4242", "wayland-0", false, ":4242"},
  };
  for (const Case& c : cases) {
    Environment environment;
    environment.Set("QT_QPA_PLATFORM", c.platform);
    environment.Set("DISPLAY", c.display);
    environment.Set("WAYLAND_DISPLAY", c.wayland);
    // Starts with text in it, so the check for "" proves that success clears the reason.
    std::string why = "stale";
    EXPECT_EQ(TApplication::DisplayAvailable(why), c.available) << c.why;
    if (c.available) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      // The reason has to stay on one line.
      EXPECT_EQ(why.find('\n'), std::string::npos);
    }
  }
}

TEST(Application, TheIconGivenToTheProgramGoesOnEveryWindow) {
  // An unknown name must be refused with false; the known one is then set before the form is made.
  EXPECT_FALSE(Application->SetIcon("no-such-icon"));
  ASSERT_TRUE(Application->SetIcon("tivlan"));
  ShownForm shown;
  const QIcon icon = QtWidget(shown.form)->windowIcon();
  ASSERT_FALSE(icon.isNull());
  // pixelColor gives an invalid colour for a point outside the image, so this holds when the icon
  // yields a picture reaching at least to 16, 8. It says nothing about which colour is there.
  EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(16, 8).isValid(), true);
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}
