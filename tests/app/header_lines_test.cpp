// Writing the eight lines into the printer and reading them back, over a
// real pty through the real link.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "i18n/catalogue.h"
#include "scripted_printer.h"
#include "window_fixture.h"

namespace {

// The tool's default lines as Windows-1251 bytes, written out byte by byte.
const std::string kLine0 = "\xD3 \xCA \xD0 \xC0 \xAF \xCD \xC0";                     // У К Р А Ї Н А
// A \x escape swallows every hexadecimal digit after it, so in these literals an escape is
// followed by a space, a dot, a backslash or the closing quote. Text that goes on with a digit or
// a letter from a to f needs the literal split in two.
const std::string kLine1 = "\xEC. \xCA \xE8 \xBF \xE2";                              // м. К и ї в
const std::string kLine2 = "\xC4\xCF \"\xCA\xEE\xEC\xEF\xE0\xED\xB3\xFF \"SOLVA\"";  // ДП "Компанія "SOLVA"
const std::string kLine3 = "\xF2\xE5\xEB. 123-45-67";                                // тел. 123-45-67

// The commands sent after the connect, as "command:data".
std::vector<std::string> Sent(const std::vector<HostFrame>& frames) {
  std::vector<std::string> sent;
  for (const HostFrame& frame : frames) {
    // EXPECT_TRUE does not return, so a malformed frame fails the test and still goes into the
    // list, where the caller's comparison shows it in its place.
    EXPECT_TRUE(frame.wellFormed) << frame.data;
    sent.push_back(std::to_string(frame.command) + ":" + frame.data);
  }
  return sent;
}

const std::vector<std::string> kReadCommands = {"74:W",  "43:I0", "43:I1", "43:I2", "43:I3",
                                                "43:I4", "43:I5", "43:I6", "43:I7"};

}  // namespace

// Tests with a table of cases call TearDown and SetUp themselves to get a fresh window for each
// case. The printer is a member built once per test, so a rule set for one case stays in force
// until another SetRule replaces it.
class HeaderLines : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    Connect();
    // When this fails in the SetUp that Google Test runs, the test body is skipped. In a SetUp
    // called from a test's own loop it only leaves SetUp, and the loop goes on.
    ASSERT_TRUE(Connected());
    // The connect has sent a status check of its own. Dropping it here makes frame 0 the job's own
    // status check, and the indexes and frame counts in the tests rest on that.
    printer.ClearFrames();
  }
  TEdit* Line(int item) const {
    // The pointers are taken from form at each call, so they stay right after a test has rebuilt
    // the window. The item must be from 0 to 7, as the array is indexed directly.
    TEdit* const lines[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4,
                            form->Edit5, form->Edit6, form->Edit7, form->Edit8};
    return lines[item];
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts(8);
    for (int item = 0; item < 8; ++item) {
      // These are the texts as the edits show them, to be compared with the Cyrillic literals of
      // this source. What printer.Line returns is Windows-1251 bytes, so the two can be compared
      // directly only for plain ASCII.
      texts[static_cast<std::size_t>(item)] = Line(item)->Text();
    }
    return texts;
  }
  // After an error while writing or reading: the program runs on, the port is
  // given back, the window is disconnected, and every edit shows texts.
  void ExpectStoppedAndKept(const std::vector<std::string>& texts) {
    EXPECT_FALSE(application->Terminated());
    EXPECT_FALSE(printer.PortHeld());
    // A port given back leaves 0 here; the value -1 belongs to a port that failed to open.
    EXPECT_EQ(form->PortHandle, 0);
    EXPECT_EQ(form->Shape1->Brush().Color(), clRed);
    EXPECT_EQ(form->Button4->Caption(), "Подключить");
    // Both lists keep their choice through the disconnect, so one press of Button4 is enough to
    // connect again.
    EXPECT_TRUE(form->Button4->Enabled());
    EXPECT_TRUE(form->ComboBox1->Enabled());
    EXPECT_TRUE(form->ComboBox2->Enabled());
    EXPECT_TRUE(form->Button1->Enabled());
    EXPECT_FALSE(form->Button2->Enabled());
    EXPECT_FALSE(form->Button3->Enabled());
    EXPECT_EQ(Texts(), texts);
  }
  void ExpectWorkingButtons(bool enabled) {
    EXPECT_EQ(form->Button1->Enabled(), enabled);
    EXPECT_EQ(form->Button2->Enabled(), enabled);
    EXPECT_EQ(form->Button3->Enabled(), enabled);
  }
  ScriptedPrinter printer{1};
};

// The write, then its read-back, then one box: the buttons are disabled once, for the whole of it.
TEST_F(HeaderLines, WritingTheDefaultsSendsTheirWindows1251BytesAndReadsThemBack) {
  EnabledLog log;
  log.Watch(*form->Button1, "Button1");
  log.Watch(*form->Button2, "Button2");
  log.Watch(*form->Button3, "Button3");
  std::vector<bool> usableUnderTheBox;
  // The check on messages below needs this hook to fill the list itself. It also samples the
  // buttons at the moment the box appears, which nothing after Press could observe, since by then
  // the job is over.
  SetShowMessageHook([&](const std::string& text) {
    messages.push_back(text);
    usableUnderTheBox.push_back(form->Button2->Enabled() && form->Button3->Enabled());
  });

  Press(*form->Button2);

  EXPECT_EQ(messages, std::vector<std::string>{"Записаны и проверены строки 1–8."});
  EXPECT_EQ(usableUnderTheBox, std::vector<bool>{true}) << "the box comes once the exchanges are over";
  // One status check covers the write and the read-back: 1 + 8 + 8 = 17 frames. An empty line is
  // still sent, as its bare digit ("43:4"), so that it clears whatever the printer held there.
  EXPECT_EQ(Sent(printer.Frames()),
            (std::vector<std::string>{"74:W", "43:0" + kLine0, "43:1" + kLine1, "43:2" + kLine2,
                                      "43:3" + kLine3, "43:4", "43:5", "43:6", "43:7", "43:I0", "43:I1",
                                      "43:I2", "43:I3", "43:I4", "43:I5", "43:I6", "43:I7"}));
  EXPECT_EQ(printer.Line(2), kLine2);
  EXPECT_FALSE(application->Terminated());
  ExpectWorkingButtons(true);
  EXPECT_TRUE(Connected());
  // Had the buttons come back between the write and the read-back, the log would hold a second
  // round of off and on entries.
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Button1 off", "Button2 off", "Button3 off", "Button1 on",
                                                   "Button2 on", "Button3 on"}));
}

// What the read-back found, in the one box after the write. The edits keep
// the operator's texts whatever the printer returned; an error in the
// read-back disconnects, as every error does.
TEST_F(HeaderLines, TheReadBackSaysWhatItFoundAndTheEditsKeepTheOperatorsTexts) {
  struct Case {
    const char* what;
    ScriptedPrinter::Rule rule;
    std::vector<std::string> messages;
    bool connected;
    std::size_t frames;
  };
  // The read-back requests answered otherwise, with what each returns (Windows-1251).
  using Replies = std::vector<std::pair<std::string, std::string>>;
  const auto returns = [](Replies replies) {
    // The replies are captured by value because the rule runs long after this call has returned.
    // Only a read-back request can match, since the data of a write begins with a digit and not
    // with I; a nullopt leaves the answer to the printer's usual behaviour.
    return [replies](const HostFrame& frame) -> std::optional<Answer> {
      for (const auto& [request, data] : replies) {
        if (frame.data == request) {
          Answer different;
          different.data = data;
          return different;
        }
      }
      return std::nullopt;
    };
  };
  const auto refuses = [](std::string request) {
    return [request](const HostFrame& frame) -> std::optional<Answer> {
      if (frame.data == request) {
        return WithStatus(2, 0);  // out of paper
      }
      return std::nullopt;
    };
  };
  // A full job is 17 frames. One refused at "I2" ends after 1 + 8 + 3 = 12, and two lines count as
  // verified; at "I0" it ends after 10 with none verified. In the control byte case 1B, 0A and 7F
  // are escaped, while the printable "[31m" after 1B is shown as it is.
  const Case cases[] = {
      // Each line that differs follows the sentence: what was written, what came back.
      {"line 3 returned different",
       returns({{"I2", "not what was sent"}}),
       {"Записаны строки 1–8, но при проверке принтер вернул другой текст в строке 3.\n\n"
        "строка 3: записано «ДП \"Компанія \"SOLVA\"», прочитано «not what was sent»"},
       true,
       17},
      // The printer's control bytes are shown as \xNN, not acted on; an empty line written shows as «».
      {"lines 3 and 5 returned different, with control bytes",
       returns({{"I2", "\xC4\xCF\x1B[31m"}, {"I4", "a\x0A\x7F"}}),
       {"Записаны строки 1–8, но при проверке принтер вернул другой текст в строках 3, 5.\n\n"
        "строка 3: записано «ДП \"Компанія \"SOLVA\"», прочитано «ДП\\x1B[31m»\n"
        "строка 5: записано «», прочитано «a\\x0A\\x7F»"},
       true,
       17},
      {"line 7 returned empty",
       returns({{"I6", ""}}),
       {"Записаны строки 1–8, но при проверке принтер вернул другой текст в строке 7.\n\n"
        "строка 7: записано «реклама», прочитано «»"},
       true,
       17},
      {"the read-back stopped at line 3",
       refuses("I2"),
       {"Нет бумаги", "Записаны строки 1–8; проверка прервана, проверены строки 1–2.\nУстраните причину («Нет бумаги»), нажмите «Подключить» и снова «Запрограммировать»."},
       false,
       12},
      {"the read-back stopped at line 2",
       refuses("I1"),
       {"Нет бумаги", "Записаны строки 1–8; проверка прервана, проверена строка 1.\nУстраните причину («Нет бумаги»), нажмите «Подключить» и снова «Запрограммировать»."},
       false,
       11},
      {"the read-back stopped at line 1",
       refuses("I0"),
       {"Нет бумаги", "Записаны строки 1–8; проверка прервана, ни одна строка не проверена.\nУстраните причину («Нет бумаги»), нажмите «Подключить» и снова «Запрограммировать»."},
       false,
       10},
  };
  for (const Case& c : cases) {
    // The loop does not clear messages itself: the exact comparison below relies on TearDown and
    // SetUp to start each case with an empty list.
    TearDown();
    SetUp();
    Line(6)->SetText("реклама");
    const std::vector<std::string> texts = Texts();
    printer.SetRule(c.rule);

    Press(*form->Button2);

    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_EQ(Connected(), c.connected) << c.what;
    EXPECT_EQ(printer.Frames().size(), c.frames) << c.what;  // nothing after the read-back's error
    EXPECT_EQ(Texts(), texts) << c.what;
    // The rule alters replies only, so the printer holds the line as written even in the case
    // where it returns that line empty.
    EXPECT_EQ(printer.Line(6), "\xF0\xE5\xEA\xEB\xE0\xEC\xE0") << c.what;  // реклама
    printer.SetRule({});
  }
}

TEST_F(HeaderLines, ACommaPassesUnchangedBothWays) {
  Line(2)->SetText("A,B");
  Press(*form->Button2);
  // Index 3 is item 2: the status check comes first, then items 0 and 1.
  EXPECT_EQ(Sent(printer.Frames())[3], "43:2A,B");
  EXPECT_EQ(messages, std::vector<std::string>{"Записаны и проверены строки 1–8."});  // read back as sent

  // The edit is emptied first, so that "A,B" can only come from the printer and not from what was
  // left in the window.
  Line(2)->SetText("");
  printer.ClearFrames();
  messages.clear();
  Press(*form->Button3);

  EXPECT_EQ(Line(2)->Text(), "A,B");  // the reply's two fields joined again
  EXPECT_TRUE(messages.empty());
}

TEST_F(HeaderLines, ReadingReplacesEveryLineWithWhatThePrinterHolds) {
  const std::string k50 = std::string(50, 'W');
  printer.SetLine(0, "\xCA\xE8\xBF\xE2");  // Київ
  printer.SetLine(1, "x,y,z");
  printer.SetLine(2, "");             // an empty reply empties the edit
  printer.SetLine(3, k50);            // longer than typing allows: shown whole
  // In Windows-1251 the byte 88 is a character, so it has to come out as the euro sign and not be
  // treated as a control byte.
  printer.SetLine(4, "\xB9 5 \x88");  // № 5 €
  // A comma splits the reply into fields, so this line arrives as two empty ones and the next as
  // "a", "", "b" and "". Joining must keep empty fields, the last one included, or commas would be
  // lost.
  printer.SetLine(5, ",");
  printer.SetLine(6, "a,,b,");
  printer.SetLine(7, "\xAA\xBA\xB2\xB3\xA5\xB4");  // ЄєІіҐґ
  EnabledLog log;
  log.Watch(*form->Button1, "Button1");
  log.Watch(*form->Button2, "Button2");
  log.Watch(*form->Button3, "Button3");

  Press(*form->Button3);

  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(Sent(printer.Frames()), kReadCommands);
  const std::vector<std::string> expected = {"Київ", "x,y,z", "", k50, "№ 5 €", ",", "a,,b,", "ЄєІіҐґ"};
  for (int item = 0; item < 8; ++item) {
    EXPECT_EQ(Line(item)->Text(), expected[static_cast<std::size_t>(item)]) << "line " << item;
  }
  EXPECT_FALSE(application->Terminated());
  ExpectWorkingButtons(true);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"Button1 off", "Button2 off", "Button3 off", "Button1 on",
                                                   "Button2 on", "Button3 on"}));
}

TEST_F(HeaderLines, AnErrorInLineFiveStopsTheWriteThereAndKeepsTheWindow) {
  printer.SetRule([](const HostFrame& frame) -> std::optional<Answer> {
    if (frame.command == 43 && frame.data.starts_with("4")) {
      return WithStatus(0, 1);  // invalid command
    }
    return std::nullopt;
  });
  Line(4)->SetText("пятая");
  Line(5)->SetText("шестая");
  const std::vector<std::string> typed = Texts();

  Press(*form->Button2);

  EXPECT_EQ(messages, (std::vector<std::string>{"Неверная команда",
                                                "Записаны строки 1–4 из 8. Строки 5–8 не записаны.\n"
                                                "Устраните причину («Неверная команда»), нажмите «Подключить» и "
                                                "снова «Запрограммировать»."}));
  const auto sent = Sent(printer.Frames());
  // Fatal, because the next check indexes the sixth frame.
  ASSERT_EQ(sent.size(), 6U);  // the status check, lines 1 to 5; nothing for 6 to 8
  EXPECT_EQ(sent[5], "43:4\xEF\xFF\xF2\xE0\xFF");
  EXPECT_TRUE(printer.Line(5).empty());
  ExpectStoppedAndKept(typed);

  // Connecting again and pressing the button again finishes the job.
  printer.SetRule({});
  messages.clear();
  Press(*form->Button4);
  ASSERT_TRUE(Connected());
  Press(*form->Button2);
  EXPECT_EQ(messages, std::vector<std::string>{"Записаны и проверены строки 1–8."});
  EXPECT_EQ(printer.Line(5), "\xF8\xE5\xF1\xF2\xE0\xFF");
  ExpectWorkingButtons(true);
}

TEST_F(HeaderLines, AnErrorWhileReadingKeepsTheLinesReadAndTheLinesNotReached) {
  printer.SetLine(0, "new 0");
  printer.SetLine(1, "new 1");
  printer.SetLine(2, "new 2");
  printer.SetRule([](const HostFrame& frame) -> std::optional<Answer> {
    if (frame.data == "I2") {
      return WithStatus(4, 5);  // general fiscal memory error
    }
    return std::nullopt;
  });

  Press(*form->Button3);

  EXPECT_EQ(messages, (std::vector<std::string>{"Общая ошибка фиск. памяти",
                                                "Прочитаны строки 1–2 из 8.\nУстраните причину («Общая ошибка фиск. "
                                                "памяти»), нажмите «Подключить» и снова «Прочитать»."}));
  EXPECT_EQ(Sent(printer.Frames()), (std::vector<std::string>{"74:W", "43:I0", "43:I1", "43:I2"}));
  std::vector<std::string> expected = {"new 0", "new 1"};
  const std::vector<std::string> defaults = Texts();
  // Items 0 and 1 must have been replaced by the read; the rest of the list is taken from the
  // window as it stands after the stop.
  expected.insert(expected.end(), defaults.begin() + 2, defaults.end());
  // The printer holds "new 2" for this item but answered its request with an error, so the edit
  // must still show the sample text.
  EXPECT_EQ(defaults[2], "ДП \"Компанія \"SOLVA\"");
  ExpectStoppedAndKept(expected);
}

// For the write (Button2) and the read (Button3) alike.
class OpeningStatusCheck : public HeaderLines, public testing::WithParamInterface<int> {};

TEST_P(OpeningStatusCheck, AnErrorThereStopsBeforeAnyLine) {
  // The rule is set in the body, after SetUp has connected: the connect sends the same command 74
  // and would fail under it.
  printer.SetRule([](const HostFrame& frame) -> std::optional<Answer> {
    if (frame.command == 74) {
      return WithStatus(0, 4);  // printing error
    }
    return std::nullopt;
  });
  const std::vector<std::string> typed = Texts();

  Press(GetParam() == 2 ? *form->Button2 : *form->Button3);

  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Ошибка печати", GetParam() == 2 ? "Ничего не записано.\nУстраните причину («Ошибка печати»), "
                                                   "нажмите «Подключить» и снова «Запрограммировать»."
                                                 : "Ничего не прочитано.\nУстраните причину («Ошибка печати»), "
                                                   "нажмите «Подключить» и снова «Прочитать»."}));
  EXPECT_EQ(Sent(printer.Frames()), (std::vector<std::string>{"74:W"}));
  ExpectStoppedAndKept(typed);
}

INSTANTIATE_TEST_SUITE_P(Buttons, OpeningStatusCheck, testing::Values(2, 3),
                         [](const testing::TestParamInfo<int>& param) {
                           // The suffix gives names such as
                           // Buttons/OpeningStatusCheck.AnErrorThereStopsBeforeAnyLine/Button2.
                           // Google Test accepts only letters, digits and underscores in it.
                           return "Button" + std::to_string(param.param);
                         });

TEST_F(HeaderLines, ALineTheLongestFrameCannotCarryStopsTheWriteBeforeAnythingIsSent) {
  const std::string longest(218, 'L');  // with its digit, the most one frame carries
  Line(6)->SetText(longest);
  // One reply carries at most 212 bytes: this printer answers the read-back with the line's start.
  printer.SetRule([&longest](const HostFrame& frame) -> std::optional<Answer> {
    if (frame.data != "I6") {
      return std::nullopt;
    }
    Answer start;
    // The reply is six characters shorter than the line written (218 - 212), so the read-back has
    // to report a difference although the printer stored the line whole, as the check on
    // printer.Line shows.
    start.data = longest.substr(0, 212);
    return start;
  });
  Press(*form->Button2);
  ASSERT_EQ(messages, std::vector<std::string>{
                          "Записаны строки 1–8, но при проверке принтер вернул другой текст в строке 7.\n\n"
                          "строка 7: записано «" + longest + "», прочитано «" + longest.substr(0, 212) + "»"});
  EXPECT_EQ(printer.Line(6), longest);

  printer.ClearFrames();
  messages.clear();
  // With its digit this line makes 220 bytes of data, one more than a frame carries.
  Line(4)->SetText(std::string(219, 'M'));
  Press(*form->Button2);

  EXPECT_EQ(messages,
            (std::vector<std::string>{
                "Строка 5 длиннее 218 знаков и не помещается в команду принтера. Ничего не записано."}));
  EXPECT_TRUE(printer.Frames().empty());
  EXPECT_FALSE(application->Terminated());
  ExpectWorkingButtons(true);
  EXPECT_EQ(Line(4)->Text(), std::string(219, 'M'));  // the operator's text stays to be mended
}

// In Ukrainian, the box after a failed write: the account, then the next step by cause.
TEST_F(HeaderLines, InUkrainianTheBoxAfterAFailedWriteTellsTheAccountAndTheNextStepByCause) {
  struct Case {
    const char* cause;
    std::function<std::optional<Answer>(const HostFrame&)> rule;
    std::vector<std::string> messages;
  };
  // The last sentence of the box depends on the cause. A status error names what to put right,
  // silence at the status check points to the switch, the cable and the speed, and silence after a
  // line was sent points to reading the printer back, since that line may or may not have been
  // stored.
  const Case cases[] = {
      {"a printer status error at line 5",
       [](const HostFrame& frame) -> std::optional<Answer> {
         if (frame.command == 43 && frame.data.starts_with("4")) {
           return WithStatus(2, 0);  // out of paper
         }
         return std::nullopt;
       },
       {"Немає паперу", "Записано рядки 1–4 з 8. Рядок 5 надіслано, але принтер його не підтвердив: чи записано "
                        "його, невідомо. Рядки 6–8 не записано.\nУсуньте причину («Немає паперу»), натисніть "
                        "«Підключити» і знову «Запрограмувати»."}},
      {"no answer to the status check",
       [](const HostFrame& frame) -> std::optional<Answer> {
         if (frame.command == 74) {
           return Silence();
         }
         return std::nullopt;
       },
       {"Тайм-аут", "Нічого не записано.\nПеревірте, що 5-й перемикач реєстратора у стані OFF, кабель під’єднано, "
                    "а швидкість збігається зі швидкістю принтера; потім натисніть «Підключити»."}},
      {"line 3 sent, unconfirmed",
       [](const HostFrame& frame) -> std::optional<Answer> {
         if (frame.command == 43 && frame.data.starts_with("2")) {
           return Silence();
         }
         return std::nullopt;
       },
       {"Тайм-аут", "Записано рядки 1–2 з 8. Рядок 3 надіслано, але принтер його не підтвердив: чи записано його, "
                    "невідомо. Рядки 4–8 не записано.\nЩо зберігає принтер, покаже «Прочитати» (після «Підключити»)."}},
  };
  for (const Case& c : cases) {
    // The order matters: the old rule goes before SetUp connects, the language changes while no
    // window is up, and the case's rule comes after the connect, which the rule for command 74
    // would otherwise silence.
    printer.SetRule({});  // the connect answered as usual
    TearDown();
    i18n::SetLanguage(i18n::Language::Ukrainian);
    SetUp();
    printer.SetRule(c.rule);

    Press(*form->Button2);

    EXPECT_EQ(messages, c.messages) << c.cause;
    // The language is not part of the window and would outlast this test. The checks above do not
    // return on failure, so this line is reached even when a case fails; an ASSERT in their place
    // could leave Ukrainian on for the tests that follow.
    i18n::SetLanguage(i18n::Language::Russian);
  }
}
