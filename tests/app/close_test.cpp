// Closing: Button1 closes a port marked open first, then the window, which
// ends the application; and the start-up that runs the window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "app/Startup.h"
#include "modal_box.h"
#include "scripted_printer.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

class CloseButton : public WindowTest {
 protected:
  void ExpectClosedAndEnded() {
    EXPECT_FALSE(QtWidget(*form)->isVisible());
    EXPECT_TRUE(application->Terminated());
    EXPECT_TRUE(messages.empty());
  }
  ScriptedPrinter printer{1};
};

TEST_F(CloseButton, WithNoPortMarkedOpenClosesOnlyTheWindow) {
  ASSERT_GT(OpenPort(1, 9600), 0);  // open in the link, but the window does not know it
  ASSERT_TRUE(printer.PortHeld());
  form->PortHandle = 0;

  Press(*form->Button1);

  ExpectClosedAndEnded();
  EXPECT_TRUE(printer.PortHeld());  // ClosePort was not called
}

TEST_F(CloseButton, WithAPortMarkedOpenClosesThePortFirst) {
  form->PortHandle = OpenPort(1, 9600);
  ASSERT_GT(form->PortHandle, 0);
  ASSERT_TRUE(printer.PortHeld());

  Press(*form->Button1);

  ExpectClosedAndEnded();
  EXPECT_FALSE(printer.PortHeld());
}

TEST_F(CloseButton, AfterAPortThatFailedToOpenStillCloses) {
  {
    const PortHolder otherProgram(printer.SlavePath());
    Connect();
  }
  ASSERT_EQ(form->PortHandle, -1);
  messages.clear();

  Press(*form->Button1);  // ClosePort acts on nothing

  ExpectClosedAndEnded();
  EXPECT_FALSE(printer.PortHeld());
}

// The platform asking the window to close (the window manager's close
// button, Alt+F4, a termination signal) closes as Button1 does.
TEST_F(CloseButton, ThePlatformsCloseRequestGivesThePortBackFirst) {
  Connect();
  ASSERT_TRUE(Connected());
  ASSERT_TRUE(printer.PortHeld());

  QtWidget(*form)->close();  // what the window manager's close request becomes
  application->ProcessMessages();

  ExpectClosedAndEnded();
  EXPECT_FALSE(printer.PortHeld());
  EXPECT_EQ(printer.Frames().size(), 1U);  // the connect's status check only
}

// A termination signal while a box or question is up does not wait for an
// answer: the box closes (a question as «Нет»: nothing is sent), the port is
// given back and the application ends.
TEST_F(CloseButton, ATerminationSignalClosesTheOpenBoxAndEnds) {
  struct Case {
    const char* what;
    int signal;
    bool question;  // the samples question is the real box; else the write's box
  };
  const Case cases[] = {
      {"SIGTERM, the samples question", SIGTERM, true},
      {"SIGHUP, the samples question", SIGHUP, true},
      {"SIGINT, the write's box", SIGINT, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Connect();
    ASSERT_TRUE(Connected()) << c.what;
    printer.ClearFrames();
    if (c.question) {
      SetAskYesNoHook({});
    } else {
      SetShowMessageHook({});
    }
    bool raised = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (!raised && QApplication::activeModalWidget() != nullptr) {
        raised = true;
        std::raise(c.signal);  // the close routes' handler: a byte into their pipe
      }
    });
    watch.start();

    Press(*form->Button2);  // returns once the box is gone
    watch.stop();
    EXPECT_TRUE(QTest::qWaitFor([this] { return application->Terminated(); })) << c.what;

    EXPECT_TRUE(raised) << c.what;
    ExpectClosedAndEnded();
    EXPECT_FALSE(printer.PortHeld()) << c.what;
    if (c.question) {
      EXPECT_TRUE(printer.Frames().empty()) << c.what << ": a question ended by a signal is a «Нет»";
    }
  }
}

TEST(StartUp, TheCloseButtonEndsTheMessageLoopWithExitCodeZero) {
  char name[] = "tivlan";
  char* argv[] = {name, nullptr};
  TApplication application(1, argv);
  bool pressed = false;
  const int code = RunApplication(application, [&] {
    application.CreateForm(Form1);
    QTimer::singleShot(0, [&] {
      pressed = true;
      Form1->Button1->Click();
    });
  });
  EXPECT_TRUE(pressed);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(application.Terminated());
  Form1 = nullptr;
}

TEST(StartUp, AnExceptionIsShownWithTheStandardReportAndTheExitCodeIsZero) {
  char name[] = "tivlan";
  char* argv[] = {name, nullptr};
  struct Case {
    std::function<void()> fail;
    QString shown;
  };
  const Case cases[] = {
      {[] { throw Exception("Нет такой формы"); }, "Нет такой формы."},
      {[] { throw 42; }, "Непредвиденная ошибка."},
  };
  for (const Case& c : cases) {
    TApplication application(1, argv);
    int code = -1;
    const SeenBox box = PressOkOnModalBox([&] { code = RunApplication(application, c.fail); });
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text, c.shown);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, QString("tivlan"));
    EXPECT_EQ(code, 0);
  }
}
