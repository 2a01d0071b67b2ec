// A window manager's close request (WM_DELETE_WINDOW, what the close button
// and Alt+F4 send) reaches OnClose on a real X server, also while a modal
// box blocks the form: Qt drops that one, the library must not.
// Run by under_xvfb.sh.

#include <xcb/xcb.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/qt/QtPeer.h"

#include <gtest/gtest.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : 0;
  std::free(reply);
  return atom;
}

// What a window manager sends when the operator closes the window.
void SendDeleteWindow(WId window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window);
  event.type = Atom(connection, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, static_cast<xcb_window_t>(window), XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&event));
  // A round trip: the server has passed the event on before this returns.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
}

class X11Close : public testing::Test {
 protected:
  X11Close() {
    application.Initialize();
    application.CreateForm(form);
    form->SetBounds(10, 10, 200, 100);
    form->SetOnClose([this](TObject*) { ++closeRuns; });
    form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(QtWidget(*form)));
  }
  char name[8] = "tivlan";
  char* argv[2] = {name, nullptr};
  TApplication application{1, argv};
  TForm* form = nullptr;
  int closeRuns = 0;
};

}  // namespace

TEST_F(X11Close, TheWindowManagersCloseRequestRunsOnClose) {
  SendDeleteWindow(QtWidget(*form)->winId());
  EXPECT_TRUE(QTest::qWaitFor([this] { return closeRuns > 0; }, 10000));
  QTest::qWait(50);
  EXPECT_EQ(closeRuns, 1);
}

TEST_F(X11Close, ACloseRequestWhileAModalBoxIsUpRunsOnceTheBoxIsGone) {
  int runsWhileOpen = -1;
  const WId window = QtWidget(*form)->winId();
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Нет бумаги"); },
                                        [&] {
                                          SendDeleteWindow(window);
                                          QTest::qWait(300);
                                          runsWhileOpen = closeRuns;
                                        });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(runsWhileOpen, 0);
  EXPECT_TRUE(QTest::qWaitFor([this] { return closeRuns > 0; }, 10000));
  QTest::qWait(50);
  EXPECT_EQ(closeRuns, 1);
}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (std::getenv("DISPLAY") == nullptr) {
    std::fprintf(stderr, "x11_close_test: needs an X server (run through under_xvfb.sh)\n");
    return 1;
  }
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  TApplication application(argc, argv);  // the cases' own stand in for it, over its QApplication
  application.Initialize();
  return RUN_ALL_TESTS();
}
