// The rules of a header line, shared by the window and tivlan-cli, and the
// words each front end uses for a line that breaks them.

#include "job/line_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "job/operator_texts.h"
#include "text/codepage.h"

namespace {

using job::LineFault;

TEST(LineRules, EachFaultIsFoundWhereItIsAndNamedInBothFrontEndsWords) {
  struct Case {
    std::string line;
    int maxLength;
    LineFault fault;
    const char* cliText;
    const char* windowText;
  };
  // The limit and the reported position count characters, not bytes: in "a€b✓" the check mark is
  // character 4, though five bytes stand before it. The euro sign passes because Windows-1251 has
  // it.
  const Case cases[] = {
      {"Магазин №1", 36, LineFault::None, "", ""},
      {std::string(36, 'x'), 36, LineFault::None, "", ""},
      // A limit of none allows only the empty line.
      {"", 0, LineFault::None, "", ""},
      {"a", 0, LineFault::TooLong, "1 символ, а можно не больше 0", nullptr},
      {std::string(37, 'x'), 36, LineFault::TooLong, "37 символов, а можно не больше 36", nullptr},
      {std::string(218, 'x'), 218, LineFault::None, "", ""},
      {std::string(219, 'x'), 218, LineFault::TooLong, "219 символов, а можно не больше 218",
       "Строка 3 длиннее 218 знаков и не помещается в команду принтера. Ничего не записано."},
      {"ab\tc", 36, LineFault::Control, "символ 3 — управляющий (U+0009)",
       "Строка 3 содержит управляющий знак. Ничего не записано."},
      {"a€b✓", 36, LineFault::NotInCodePage, "символа 4 «✓» (U+2713) нет в кодовой странице Windows-1251",
       "Строка 3 содержит знак, которого нет в кодировке принтера. Ничего не записано."},
      {"ab\xFF", 36, LineFault::NotUtf8, "байты не в кодировке UTF-8 (байт 0xFF после 2 символов)", nullptr},
  };
  for (const Case& c : cases) {
    // Starts filled, so the checks below show that CheckLine replaces what the caller had there
    // and leaves nothing behind for a line it rejects.
    std::string bytes = "left over";
    const job::LineCheck check = job::CheckLine(c.line, c.maxLength, bytes);
    EXPECT_EQ(check.fault, c.fault) << c.line;
    EXPECT_EQ(job::LineProblem(check, c.maxLength), c.cliText) << c.line;
    // A null window text means the row makes no claim about the window's words; an empty one
    // demands that there be none.
    if (c.windowText != nullptr) {
      // The index counts from 0, so 2 comes out as "Строка 3" in the message.
      EXPECT_EQ(job::WindowLineProblem(2, check), c.windowText) << c.line;
    }
    if (c.fault == LineFault::None) {
      EXPECT_EQ(codepage::Cp1251ToUtf8(bytes), c.line) << "the bytes sent are the line";
    } else {
      EXPECT_TRUE(bytes.empty()) << c.line;
    }
  }
  std::string bytes;
  ASSERT_EQ(job::CheckLine("Ёж €", 36, bytes).fault, LineFault::None);
  // Four characters become four bytes, one each, where UTF-8 needs eight.
  EXPECT_EQ(bytes, "\xA8\xE6 \x88");
}

TEST(PrinterMessages, TheLostLineOutranksEveryOtherMessageAndFlagsListOnlyStatusBits) {
  const uint32_t lost = ErrorFlag::LineLost | ErrorFlag::NoReply;
  // The result is a pointer, null when no flag has a message, so it is checked before the text is
  // read.
  ASSERT_NE(job::FirstPrinterMessage(lost), nullptr);
  EXPECT_EQ(job::FirstPrinterMessage(lost)->text,
            "Связь с принтером потеряна: COM-порт закрыт или отключён.");
  EXPECT_EQ(job::FirstPrinterMessage(ErrorFlag::NoReply)->text, "Таймаут");
  EXPECT_EQ(job::FirstPrinterMessage(0x00000200 | 0x08000000)->text, "Нет бумаги");
  EXPECT_EQ(job::FirstPrinterMessage(0x00000080), nullptr);
  EXPECT_EQ(job::StatusFlagTexts(lost | ErrorFlag::Checksum | ErrorFlag::Refused),
            std::vector<std::string>{});
  // Three bits go in and two texts come out: 0x00000100 has no text and is passed over without
  // leaving an empty entry.
  EXPECT_EQ(job::StatusFlagTexts(0x00000040 | 0x00000100 | 0x00000200),
            (std::vector<std::string>{"Обнуление ОЗУ", "Нет бумаги"}));
}

}  // namespace
