// The edit: what the operator may type or paste, and what the program may set.
// The program's own character filter refuses "ü" here.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cctype>
#include <functional>
#include <string>

#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "vcl/qt/QtPeer.h"

namespace {

// Checks what an edit accepts from the keyboard and the clipboard as against what SetText may put
// there. Type, Paste and Keys do nothing at once: each returns an Act, a function applied later to
// the QLineEdit, so that a table row can hold the operator's step as data. EditInput runs every
// row of kCases on a fresh form: the program's text first, then focus with the cursor at the end,
// then the act, then the comparison. The remaining tests cover the character rule by itself and
// when OnChange runs.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

using Act = std::function<void(QLineEdit&)>;

// Each character as one key press carrying it, as a keyboard layout delivers it.
Act Type(const std::string& text) {
  // The text is captured by value because the returned function runs long after the argument is
  // gone.
  return [text](QLineEdit& line) {
    // Going by code point keeps a character beyond the basic plane in one key press; by UTF-16
    // unit it would arrive as two halves.
    for (const char32_t c : QString::fromStdString(text).toUcs4()) {
      const QString typed = QString::fromUcs4(&c, 1);
      // The line edit takes the character from the event's text, so the key code can stay unknown
      // for every letter.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
      QApplication::sendEvent(&line, &press);
      QApplication::sendEvent(&line, &release);
    }
  };
}

Act Paste(const std::string& text) {
  return [text](QLineEdit& line) {
    // The clipboard belongs to the whole application, so its text is set immediately before the
    // paste that uses it.
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    line.paste();
  };
}

Act Keys(Qt::Key key, int times) {
  return [key, times](QLineEdit& line) {
    for (int i = 0; i < times; ++i) {
      QTest::keyClick(&line, key);
    }
  };
}

struct EditCase {
  const char* name;
  std::string programText;  // set by the program first
  Act act;                  // then the operator, the cursor at the end
  std::string expected;
};

// These two stand above kCases because objects in one file are initialised in order and the table
// copies them. Against the limit of 36, k30 leaves room for six characters and k50 is already 14
// over.
const std::string k30 = Repeat("abcde", 6);
const std::string k50 = Repeat("Ж", 50);

// The limit counts characters, not UTF-8 bytes. Forty typed digits end after 36, that is three
// runs of ten and "012345"; ten letters pasted after k30 keep their first six. Two Backspaces take
// k50 to 48, which is allowed although it is still over the limit.
const EditCase kCases[] = {
    {"typing stops at 36 characters", "", Type(Repeat("0123456789", 4)), Repeat("0123456789", 3) + "012345"},
    {"Ukrainian and Russian letters are typed", "", Type("ЇїІіЄєҐґ Ёё ЪЫ №"), "ЇїІіЄєҐґ Ёё ЪЫ №"},
    {"a letter the edit's filter refuses is refused, the rest typed", "ab", Type("cüd"), "abcd"},
    {"a character beyond the basic plane is refused", "ab", Type("\U0001F600"), "ab"},
    {"a paste that does not fit is cut at the limit", k30, Paste("ABCDEFGHIJ"), k30 + "ABCDEF"},
    {"a paste with one character the filter refuses is refused whole", "ab", Paste("cdü"), "ab"},
    {"a paste with a control character is refused whole", "ab",
     Paste("c\x03"
           "d"),
     "ab"},
    {"a paste of the euro sign and quotes passes", "", Paste("€ „“ «»"), "€ „“ «»"},
    {"a paste into a full line is refused", Repeat("x", 36), Paste("y"), Repeat("x", 36)},
    {"a program text over the limit is shown whole", k50, Keys(Qt::Key_End, 1), k50},
    {"a program text over the limit takes no more typing", k50, Type("z"), k50},
    {"a program text over the limit may be shortened", k50, Keys(Qt::Key_Backspace, 2), Repeat("Ж", 48)},
};

class EditInput : public testing::TestWithParam<EditCase> {};

}  // namespace

TEST_P(EditInput, HoldsWhatTheOperatorMayEnter) {
  const EditCase& c = GetParam();
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 60);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(8, 8, 249, 21);
  // Limit and filter are in place before the program's text is set, so the rows with k50 show that
  // SetText is not cut by the limit.
  edit->SetMaxLength(36);
  edit->SetCharFilter([](char16_t ch) { return ch != u'ü'; });  // the program's own rule
  edit->SetText(c.programText);
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form)));
  auto* line = QtWidgetAs<QLineEdit>(*edit);
  line->setFocus();
  // Passing false moves the cursor without selecting; selected text would be replaced by the next
  // typed character.
  line->end(false);

  c.act(*line);

  EXPECT_EQ(edit->Text(), c.expected);
  form.Close();
}

TEST(Edit, WithoutAFilterTakesEveryCharacterButControlsAndHalvesOfPairs) {
  TForm form(nullptr);
  auto* edit = new TEdit(&form);
  struct Case {
    char16_t c;
    bool takes;
  };
  // The last two values are the surrogate halves of U+1F600, the character refused in kCases. They
  // are written as numbers because a character literal cannot hold a lone half.
  const Case cases[] = {{u'a', true},      {u'ü', true},   {u'Ж', true},     {u'€', true},
                        {u'\u4E2D', true}, {u'\t', false}, {u'\x7F', false}, {u'\x85', false},
                        {0xD83D, false},   {0xDE00, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(edit->MayType(c.c), c.takes) << static_cast<int>(c.c);
  }
  // Tab is below 0x80 and passes this filter, so its refusal below must come from the edit's own
  // rule.
  edit->SetCharFilter([](char16_t ch) { return ch < 0x80; });
  EXPECT_TRUE(edit->MayType(u'a'));
  EXPECT_FALSE(edit->MayType(u'Ж'));
  EXPECT_FALSE(edit->MayType(u'\t')) << "the filter adds to the edit's own rule";
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "a paste" turns into "a_paste". Two rows whose names become equal this way would
// clash.
INSTANTIATE_TEST_SUITE_P(Cases, EditInput, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EditCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p != '\0'; ++p) {
                             // The cast matters because isalnum is undefined for a negative char.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// OnChange tells the operator's changes from the program's texts.
TEST(Edit, OnChangeRunsForWhatTheOperatorChangesAndNotForTheProgramsText) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 60);
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(8, 8, 249, 21);
  edit->SetMaxLength(36);
  edit->SetCharFilter([](char16_t ch) { return ch != u'ü'; });  // the program's own rule
  int changes = 0;
  edit->SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    ++changes;
  });
  form.Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(QtWidget(form)));
  auto* line = QtWidgetAs<QLineEdit>(*edit);
  line->setFocus();

  struct Step {
    const char* what;
    std::function<void()> act;
    int changesAfter;
  };
  // The steps share one edit and one counter, so their order matters and changesAfter is a running
  // total. A refused letter leaves it at 1, and pasting two characters adds one, not two.
  const Step steps[] = {
      {"a text set by the program", [&] { edit->SetText("У К Р А Ї Н А"); }, 0},
      {"a letter typed", [&] { Type("ш")(*line); }, 1},
      {"a letter the filter refuses", [&] { Type("ü")(*line); }, 1},
      {"a paste", [&] { Paste("12")(*line); }, 2},
      {"Backspace", [&] { Keys(Qt::Key_Backspace, 1)(*line); }, 3},
      {"the program's text again", [&] { edit->SetText(""); }, 3},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(changes, step.changesAfter) << step.what;
  }
  form.Close();
}
