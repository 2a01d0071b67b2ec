// How a close that the platform asks for reaches the main form: the window's
// own close request, the termination signals, and a request that comes while
// an event handler or a message box runs, which waits and is never lost.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <csignal>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// An application of the case's own whose main form is shown and counts its OnClose runs.
class CloseRequest : public testing::Test {
 protected:
  CloseRequest() {
    application.Initialize();
    application.CreateForm(form);
    form->SetBounds(0, 0, 200, 100);
    form->SetOnClose([this](TObject* sender) {
      EXPECT_EQ(sender, form);
      ++closeRuns;
    });
    form->Show();
  }

  // The window system asks the window to close, as its close button does.
  void AskWindowToClose() { QtWidget(*form)->close(); }
  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
    }
  }

  char name[8] = "tivlan";
  char* argv[2] = {name, nullptr};
  TApplication application{1, argv};
  TForm* form = nullptr;
  int closeRuns = 0;
};

}  // namespace

TEST_F(CloseRequest, TheWindowsCloseRequestRunsOnCloseOnceAndTheHandlerDecides) {
  AskWindowToClose();
  EXPECT_EQ(closeRuns, 0) << "the handler runs from the message loop, not inside the window's event";
  Settle();
  EXPECT_EQ(closeRuns, 1);
  EXPECT_TRUE(QtWidget(*form)->isVisible()) << "the handler did not close the form, so it stays";
  EXPECT_FALSE(application.Terminated());

  form->SetOnClose([this](TObject*) { form->Close(); });
  AskWindowToClose();
  Settle();
  EXPECT_FALSE(QtWidget(*form)->isVisible());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(CloseRequest, WithoutAHandlerTheWindowsCloseRequestClosesTheMainForm) {
  form->SetOnClose(nullptr);
  AskWindowToClose();
  Settle();
  EXPECT_FALSE(QtWidget(*form)->isVisible());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(CloseRequest, CloseFromTheProgramDoesNotRunOnClose) {
  form->Close();
  Settle();
  EXPECT_EQ(closeRuns, 0);
  EXPECT_FALSE(QtWidget(*form)->isVisible());
  EXPECT_TRUE(application.Terminated());
}

TEST_F(CloseRequest, EachTerminationSignalAsksTheMainFormToClose) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const int before = closeRuns;
    std::raise(signal);
    QTest::qWait(20);
    Settle();
    EXPECT_EQ(closeRuns, before + 1) << "signal " << signal;
  }
}

TEST_F(CloseRequest, ARequestWhileAHandlerRunsWaitsUntilItReturns) {
  auto* button = new TButton(form);
  button->SetParent(form);
  int runsInside = -1;
  button->SetOnClick([&](TObject*) {
    AskWindowToClose();
    std::raise(SIGTERM);
    QTest::qWait(20);  // events are handled meanwhile, as a handler that shows a box would
    Settle();
    runsInside = closeRuns;
  });
  button->Click();
  EXPECT_EQ(runsInside, 0);
  Settle();
  EXPECT_EQ(closeRuns, 1) << "two requests made while busy run the handler once";
}

TEST_F(CloseRequest, ARequestWhileAMessageBoxIsUpRunsOnceTheBoxIsGone) {
  int runsWhileOpen = -1;
  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Нет бумаги"); },
                                        [&] {
                                          std::raise(SIGTERM);
                                          QTest::qWait(20);
                                          runsWhileOpen = closeRuns;
                                        });
  ASSERT_TRUE(box.found);
  EXPECT_EQ(runsWhileOpen, 0);
  Settle();
  EXPECT_EQ(closeRuns, 1);
}

TEST_F(CloseRequest, ARequestThatWaitsWhenTheLoopEndsRunsBeforeRunReturns) {
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetOnClick([](TObject*) {
    std::raise(SIGTERM);
    QTest::qWait(20);
    QCoreApplication::exit(0);  // the loop ends from outside, as at the end of the session
  });
  QTimer press;  // presses the button once the loop runs
  press.setSingleShot(true);
  QObject::connect(&press, &QTimer::timeout, [button] { button->Click(); });
  press.start(0);
  application.Run();
  EXPECT_EQ(closeRuns, 1);
}
