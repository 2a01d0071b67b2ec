// The two questions that keep one click from losing a header: writing the
// sample texts the window starts with, and reading over lines the operator
// typed. «Нет» sends nothing at all; «Да» goes on as if nothing was asked.

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "scripted_printer.h"
#include "vcl/qt/QtPeer.h"
#include "window_fixture.h"

namespace {

const std::string kSamplesQuestion =
    "В полях образцы текста, а не заголовок этого магазина. Записать их в принтер?";

}  // namespace

class Guards : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Connect();
    ASSERT_TRUE(Connected());
    printer.ClearFrames();
  }
  TEdit* Line(int item) const {
    TEdit* const lines[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                            form->Edit5, form->Edit6, form->Edit7, form->Edit8};
    return lines[item];
  }
  // The operator types text at the end of line item (0 to 7).
  void TypeInto(int item, const std::string& text) const {
    QTest::keyClicks(QtWidget(*Line(item)), QString::fromStdString(text));
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts(8);
    for (int item = 0; item < 8; ++item) {
      texts[static_cast<std::size_t>(item)] = Line(item)->Text();
    }
    return texts;
  }
  // Nothing went out, and the window is as it was: connected, every button usable.
  void ExpectNothingDone(const std::vector<std::string>& texts) {
    EXPECT_TRUE(printer.Frames().empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Connected());
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_TRUE(form->Button2->Enabled());
    EXPECT_TRUE(form->Button3->Enabled());
    EXPECT_EQ(Texts(), texts);
  }
  ScriptedPrinter printer{1};
};

TEST_F(Guards, WritingTheSamplesAsksFirstAndNoSendsNoFrame) {
  const std::vector<std::string> samples = Texts();
  answer = mrNo;

  Press(*form->Button2);

  ASSERT_EQ(asked.size(), 1U);
  EXPECT_EQ(asked[0].text, kSamplesQuestion);
  EXPECT_EQ(asked[0].defaultButton, mrNo);  // a reflex Return keeps the shop's header
  ExpectNothingDone(samples);

  answer = mrYes;
  Press(*form->Button2);

  EXPECT_EQ(AskedTexts(), (std::vector<std::string>{kSamplesQuestion, kSamplesQuestion}));
  EXPECT_GE(printer.Frames().size(), 9U);                 // the status check and the eight lines
  EXPECT_EQ(printer.Line(3), "\xF2\xE5\xEB. 123-45-67");  // тел. 123-45-67
}

// The samples question is asked only while no edit was ever typed into or read into.
TEST_F(Guards, OnceALineIsTypedIntoOrReadIntoTheWriteAsksNothing) {
  struct Case {
    const char* what;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"a letter typed into line 8", [this] { TypeInto(7, "x"); }},
      {"a letter typed and taken back",
       [this] {
         TypeInto(0, "x");
         QTest::keyClick(QtWidget(*Line(0)), Qt::Key_Backspace);
       }},
      {"a read", [this] { Press(*form->Button3); }},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.before();
    asked.clear();
    printer.ClearFrames();

    Press(*form->Button2);

    EXPECT_TRUE(asked.empty()) << c.what;
    EXPECT_EQ(printer.Frames().size(), 17U) << c.what;
  }
}

TEST_F(Guards, AProgramsTextIsNoTyping) {
  Line(2)->SetText("set by the program");
  answer = mrNo;

  Press(*form->Button2);

  EXPECT_EQ(AskedTexts(), std::vector<std::string>{kSamplesQuestion});
  EXPECT_TRUE(printer.Frames().empty());
}

TEST_F(Guards, ReadingOverTypedLinesNamesThemAndNoSendsNoFrame) {
  struct Case {
    std::vector<int> typed;  // items typed into
    std::string question;
  };
  const Case cases[] = {
      {{1}, "Прочитанные строки заменят введённый текст в строке 2. Прочитать?"},
      {{1, 4}, "Прочитанные строки заменят введённый текст в строках 2, 5. Прочитать?"},
      {{7, 0, 2}, "Прочитанные строки заменят введённый текст в строках 1, 3, 8. Прочитать?"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    for (const int item : c.typed) {
      TypeInto(item, "typed");
    }
    const std::vector<std::string> typed = Texts();
    answer = mrNo;

    Press(*form->Button3);

    ASSERT_EQ(asked.size(), 1U) << c.question;
    EXPECT_EQ(asked[0].text, c.question);
    EXPECT_EQ(asked[0].defaultButton, mrNo);
    ExpectNothingDone(typed);
  }

  // «Да»: the printer's lines replace the typed ones, and the next read asks nothing.
  printer.SetLine(7, "from the printer");
  answer = mrYes;
  Press(*form->Button3);
  EXPECT_EQ(Line(7)->Text(), "from the printer");
  asked.clear();
  Press(*form->Button3);
  EXPECT_TRUE(asked.empty());
}

// A write takes the lines it put into the printer off the list; the lines a
// stopped write did not reach stay on it.
TEST_F(Guards, AWriteClearsTheLinesItWroteOnly) {
  TypeInto(1, "two");
  TypeInto(5, "six");
  Press(*form->Button2);
  ASSERT_EQ(messages, std::vector<std::string>{"Записаны и проверены строки 1–8."});
  asked.clear();
  Press(*form->Button3);
  EXPECT_TRUE(asked.empty()) << "every typed line was written";

  TypeInto(1, "two");
  TypeInto(5, "six");
  printer.SetRule([](const HostFrame& frame) -> std::optional<Answer> {
    if (frame.command == 43 && frame.data.starts_with("4")) {
      return WithStatus(0, 1);  // line 5 refused
    }
    return std::nullopt;
  });
  Press(*form->Button2);
  ASSERT_FALSE(Connected());
  printer.SetRule({});
  Press(*form->Button4);
  ASSERT_TRUE(Connected());
  asked.clear();
  answer = mrNo;

  Press(*form->Button3);

  EXPECT_EQ(AskedTexts(),
            std::vector<std::string>{"Прочитанные строки заменят введённый текст в строке 6. Прочитать?"});
}

// The read asks about lines whose text differs from what the printer last
// matched, not lines merely typed into: a letter typed and deleted again, or
// a line typed back to what was read or written, is no change.
TEST_F(Guards, ReadingAsksOnlyAboutLinesThatDifferFromWhatWasLastReadOrWritten) {
  const auto typeAndTakeBack = [this](int item) {
    TypeInto(item, "x");
    QTest::keyClick(QtWidget(*Line(item)), Qt::Key_Backspace);
  };
  struct Case {
    const char* what;
    std::function<void()> before;
    std::vector<std::string> asked;
  };
  const Case cases[] = {
      {"a sample line, a letter typed and deleted", [&] { typeAndTakeBack(2); }, {}},
      {"a line read, a letter typed and deleted",
       [&] {
         printer.SetLine(4, "from the printer");
         Press(*form->Button3);
         typeAndTakeBack(4);
       },
       {}},
      {"a line written, a letter typed and deleted",
       [&] {
         TypeInto(6, "seven");
         Press(*form->Button2);
         typeAndTakeBack(6);
       },
       {}},
      {"a line retyped to what it held, another line changed",
       [&] {
         Line(1)->SetText("");  // the program's text, not typing
         TypeInto(1, "two");    // typed: differs from the sample
         QTest::keyClick(QtWidget(*Line(1)), Qt::Key_Backspace);
         QTest::keyClick(QtWidget(*Line(1)), Qt::Key_Backspace);
         QTest::keyClick(QtWidget(*Line(1)), Qt::Key_Backspace);
         TypeInto(3, "x");
       },
       {"Прочитанные строки заменят введённый текст в строках 2, 4. Прочитать?"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.before();
    asked.clear();
    answer = mrNo;

    Press(*form->Button3);

    EXPECT_EQ(AskedTexts(), c.asked) << c.what;
  }
}
