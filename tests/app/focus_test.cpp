// The keyboard focus after a job: every exchange disables the buttons and
// lists, and the focus goes back to the control that had it before (the
// pressed button), or to Button4 when that one is disabled now; no edit's
// text is selected, so the next key the operator presses changes no line.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "scripted_printer.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

class Focus : public WindowTest {
 protected:
  std::vector<TEdit*> Edits() const {
    return {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
            form->Edit5, form->Edit6, form->Edit7, form->Edit8};
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TEdit* edit : Edits()) {
      texts.push_back(edit->Text());
    }
    return texts;
  }
  ScriptedPrinter printer{1};
};

TEST_F(Focus, AfterEveryKindOfJobTheFocusIsBackAndAKeyChangesNoLine) {
  struct Case {
    const char* what;
    std::function<void()> before;  // from a fresh window
    std::function<void()> job;
    std::function<TButton*()> focused;
  };
  const auto button4 = [this] { return form->Button4; };
  const auto connect = [this] { Connect(); };
  // Connected, then the printer answers every line's command (43) with an error.
  const auto connectThenLinesFail = [this] {
    Connect();
    printer.SetRule([](const HostFrame& frame) -> std::optional<Answer> {
      if (frame.command == 43) {
        return WithStatus(0, 1);
      }
      return std::nullopt;
    });
  };
  const Case cases[] = {
      {"a connect", [] {}, connect, button4},
      {"a disconnect", connect, [this] { Press(*form->Button4); }, button4},
      {"a connect that fails (the port is held)",
       [] {},
       [this] {
         const PortHolder otherProgram(printer.SlavePath());
         Connect();
       },
       button4},
      {"a connect the printer answers with an error",
       [this] {
         printer.SetRule([](const HostFrame&) -> std::optional<Answer> { return WithStatus(0, 1); });
       },
       connect, button4},
      {"a write and its box (the samples question answered «Да»)", connect,
       [this] { Press(*form->Button2); }, [this] { return form->Button2; }},
      {"a read", connect, [this] { Press(*form->Button3); },
       [this] { return form->Button3; }},
      {"a write stopped by an error (disconnected: Button2 is disabled)",
       connectThenLinesFail,
       [this] { Press(*form->Button2); }, button4},
      {"a read stopped by an error",
       connectThenLinesFail,
       [this] { Press(*form->Button3); }, button4},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    printer.SetRule({});
    c.before();
    messages.clear();

    c.job();

    TButton* expected = c.focused();
    EXPECT_TRUE(expected->Focused()) << c.what << ": the focus is not on " << expected->Name();
    for (TEdit* edit : Edits()) {
      EXPECT_FALSE(QtWidgetAs<QLineEdit>(*edit)->hasSelectedText()) << c.what << ": " << edit->Name();
    }
    const std::vector<std::string> before = Texts();
    ASSERT_NE(QApplication::focusWidget(), nullptr) << c.what;
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(Texts(), before) << c.what << ": a key after the job changed a line";
  }
}

// The focus goes back to where it was, not always to a button: an edit the
// operator was in (here given the focus by the program) keeps it, unselected.
TEST_F(Focus, ALineThatHadTheFocusGetsItBackWithNothingSelected) {
  Connect();
  form->Edit5->SetFocus();
  ASSERT_TRUE(form->Edit5->Focused());

  form->Button3->Click();  // a read started without taking the focus

  EXPECT_TRUE(form->Edit5->Focused());
  for (TEdit* edit : Edits()) {
    EXPECT_FALSE(QtWidgetAs<QLineEdit>(*edit)->hasSelectedText()) << edit->Name();
  }
}
