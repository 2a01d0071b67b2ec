// A close asked for while nothing runs is put on the loop; a click the loop
// reaches first runs its handler, and the close waits until that handler and
// every message box it shows are done.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

class QueuedClose : public testing::Test {
 protected:
  QueuedClose() {
    application.Initialize();
    application.CreateForm(form);
    form->SetBounds(0, 0, 200, 100);
    form->SetOnClose([this](TObject*) { ++closeRuns; });
    button = new TButton(form);
    button->SetParent(form);
    form->Show();
  }

  static void Settle() {
    for (int i = 0; i < 5; ++i) {
      QApplication::processEvents();
    }
  }

  char name[8] = "tivlan";
  char* argv[2] = {name, nullptr};
  TApplication application{1, argv};
  TForm* form = nullptr;
  TButton* button = nullptr;
  int closeRuns = 0;
};

TEST_F(QueuedClose, ACloseAskedWhileIdleWaitsForTheClickThatRunsFirstAndItsMessageBox) {
  int runsAtStart = -1;
  int runsInBox = -1;
  int runsAtEnd = -1;
  bool boxSeen = false;
  button->SetOnClick([&](TObject*) {
    runsAtStart = closeRuns;
    boxSeen = PressOkOnModalBox([] { ShowMessage("Нет бумаги"); },
                                [&] {
                                  QTest::qWait(30);  // the loop runs inside the box meanwhile
                                  runsInBox = closeRuns;
                                })
                  .found;
    QTest::qWait(30);  // and inside the handler after it, as a handler that waits for a printer
    runsAtEnd = closeRuns;
  });
  QtWidget(*form)->close();  // the window's close request, while nothing runs: put on the loop
  EXPECT_EQ(closeRuns, 0);
  button->Click();  // a click the loop comes to before the close
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(runsAtStart, 0);
  EXPECT_EQ(runsInBox, 0) << "the close ran under the handler's message box";
  EXPECT_EQ(runsAtEnd, 0) << "the close ran inside the handler";
  Settle();
  EXPECT_EQ(closeRuns, 1) << "the close that waited runs once the handler is done";

  // A second close asked while idle, with no click before it, runs at once.
  QtWidget(*form)->close();
  Settle();
  EXPECT_EQ(closeRuns, 2);
}

}  // namespace
