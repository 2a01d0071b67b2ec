// Forms and the application object: window kinds, placing, focus,
// activation, how closing the main form ends the application, and the work
// that waits for the main form's first paint.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// An application object of the case's own, so that ending it ends nothing else.
struct OwnApplication {
  // Members are built in the order they are declared, so name and argv are ready before
  // application receives the pointer to them. Moving application up would hand it an array not yet
  // filled.
  OwnApplication() { application.Initialize(); }
  char name[8] = "tivlan";
  char* argv[2] = {name, nullptr};
  TApplication application{1, argv};
};

}  // namespace

TEST(Form, AToolWindowWithoutSystemMenuHasNoButtonsAndAFixedSize) {
  TForm form(nullptr);
  form.SetBorderStyle(bsToolWindow);
  // The minimise icon is asked for without the system menu, and the loop below expects no button
  // at all, not even that one.
  form.SetBorderIcons(biMinimize);
  form.SetClientWidth(322);
  form.SetClientHeight(422);
  form.SetCaption("Окно");

  const QWidget* window = QtWidget(form);
  const Qt::WindowFlags flags = window->windowFlags();
  // Window types share bits, so the whole type field is masked out and compared; testing a single
  // flag could also match another type.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  for (const Qt::WindowType hint : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                    Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint}) {
    EXPECT_FALSE(flags.testFlag(hint)) << hint;
  }
  // Equal minimum and maximum sizes are what keeps the operator from resizing the window.
  EXPECT_EQ(window->minimumSize(), QSize(322, 422));
  EXPECT_EQ(window->maximumSize(), QSize(322, 422));
  EXPECT_EQ(window->windowTitle(), QString("Окно"));
}

TEST(Form, ASizeableWindowKeepsItsButtons) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  const Qt::WindowFlags flags = QtWidget(form)->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_NE(QtWidget(form)->maximumSize(), QSize(200, 0));
}

TEST(Form, ShowCentresOnTheDesktopAndFocusesTheFirstEnabledTabStop) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 322, 422);
  form.SetPosition(poDesktopCenter);
  auto* disabled = new TEdit(&form);
  disabled->SetParent(&form);
  disabled->SetEnabled(false);
  auto* box = new TGroupBox(&form);
  box->SetParent(&form);
  auto* first = new TEdit(&form);
  first->SetParent(box);
  // The disabled edit now leads the tab order and the box follows. To find the first usable stop,
  // Show has to skip the one and go down into the other.
  disabled->SetTabOrder(0);

  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form)));

  const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
  const QRect shown = QtWidget(form)->geometry();
  // An even extent such as 322 has no middle pixel, so the two centres may differ by one through
  // rounding.
  EXPECT_LE(std::abs(shown.center().x() - desktop.center().x()), 1);
  EXPECT_LE(std::abs(shown.center().y() - desktop.center().y()), 1);
  EXPECT_TRUE(first->Focused());
  form.Close();
}

TEST(Form, OnActivateRunsOnceAndNotAgainAfterAMessageBox) {
  OwnApplication own;
  TForm* form = nullptr;
  own.application.CreateForm(form);
  int activations = 0;
  // The handler is set before Show, so the very first activation is counted.
  form->SetOnActivate([&](TObject* sender) {
    EXPECT_EQ(sender, form);
    ++activations;
  });
  form->SetBounds(0, 0, 200, 100);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(*form)));
  EXPECT_EQ(activations, 1);

  const SeenBox box = PressOkOnModalBox([] { ShowMessage("Нет бумаги"); });
  ASSERT_TRUE(box.found);
  // The box handed the activation back (a window manager does it by itself).
  QtWidget(*form)->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(*form)));
  // Pending events are handled first, so that a second activation would already be in the count
  // when it is checked.
  QApplication::processEvents();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(own.application.ActiveForm(), form);
}

TEST(Application, ClosingTheMainFormEndsTheMessageLoop) {
  OwnApplication own;
  TForm* form = nullptr;
  own.application.CreateForm(form);
  form->SetBorderStyle(bsToolWindow);  // Qt would not end its loop for a tool window alone
  form->SetBounds(0, 0, 200, 100);
  EXPECT_EQ(own.application.MainForm(), form);
  // Run blocks until the loop ends, so the close is queued beforehand and happens in the loop's
  // first rounds.
  QTimer::singleShot(0, [form] { form->Close(); });

  own.application.Run();  // returns only when the loop ends

  EXPECT_TRUE(own.application.Terminated());
  EXPECT_FALSE(QtWidget(*form)->isVisible());
}

TEST(Application, ClosingAMessageBoxOverAToolWindowEndsNothing) {
  OwnApplication own;
  TForm* form = nullptr;
  own.application.CreateForm(form);
  form->SetBorderStyle(bsToolWindow);
  form->SetBounds(0, 0, 200, 100);
  bool stillRunning = false;
  QTimer::singleShot(0, [&] {
    PressOkOnModalBox([] { ShowMessage("Таймаут"); });
    // The state is read from a further timer, after the loop has had a chance to act on the box's
    // closing. Had the box ended the loop, this would not run and stillRunning would stay false.
    // Terminate then lets Run return.
    QTimer::singleShot(0, [&] {
      stillRunning = !own.application.Terminated() && QtWidget(*form)->isVisible();
      own.application.Terminate();
    });
  });

  own.application.Run();

  EXPECT_TRUE(stillRunning);
}

TEST(Application, TerminateBeforeRunLetsRunReturnAtOnce) {
  OwnApplication own;
  TForm* form = nullptr;
  own.application.CreateForm(form);
  // The request is remembered although no loop runs yet: Run returns without showing the main
  // form, and the test would hang if the request were lost.
  own.application.Terminate();
  own.application.Run();
  EXPECT_FALSE(QtWidget(*form)->isVisible());
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    // Returning false passes the event on, so the widget still paints itself while being counted.
    return false;
  }
};

TEST(Application, WorkForAfterTheFirstPaintRunsOnceTheMainFormIsDrawn) {
  OwnApplication own;
  TForm* main = nullptr;
  own.application.CreateForm(main);
  main->SetBounds(0, 0, 200, 100);
  TForm other(&own.application);
  other.SetBounds(0, 0, 100, 50);
  PaintCounter painted;
  QtWidget(*main)->installEventFilter(&painted);
  std::vector<std::string> ran;
  // The count is read when the work runs, not when it is registered, so the recorded text tells
  // whether a paint event had reached the main form by then.
  own.application.AfterFirstPaint(
      [&] { ran.push_back(painted.paints > 0 ? "first, drawn" : "first, not drawn"); });
  own.application.AfterFirstPaint([&] { ran.push_back("second"); });

  other.Show();  // not the main form
  ASSERT_TRUE(QTest::qWaitForWindowExposed(QtWidget(other)));
  // The other form has been exposed and its events handled, so work tied to just any form's paint
  // would have run by now.
  QApplication::processEvents();
  EXPECT_TRUE(ran.empty());

  main->Show();
  // The wait ends as soon as both have run. The comparison after it also fixes their order as the
  // order of registration.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }));
  EXPECT_EQ(ran, (std::vector<std::string>{"first, drawn", "second"}));

  // Once the main form has been drawn, new work needs no further paint. It still waits for the
  // loop, so the size is 2 right after the call and 3 only after events are handled.
  own.application.AfterFirstPaint([&] { ran.push_back("later"); });
  EXPECT_EQ(ran.size(), 2U) << "runs from the loop, not inside the call";
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }));
  // Another paint must not run finished work again, so the count stays at 3.
  main->Repaint();
  QApplication::processEvents();
  EXPECT_EQ(ran.size(), 3U) << "once";
  other.Close();
  main->Close();
}

TEST(Application, TitleIsTheProgramFilesNameWithoutExtension) {
  // argv takes pointers to writable characters, so the path is an array and not a literal. Both
  // the directory and ".exe" are dropped, which leaves "tivlan".
  char path[] = "/opt/tools/tivlan.exe";
  char* argv[] = {path, nullptr};
  TApplication application(1, argv);
  EXPECT_EQ(application.Title(), "tivlan");
  // Constructing an application object is enough to make the global Application point to it;
  // Initialize has not been called here.
  EXPECT_EQ(Application, &application);
}
