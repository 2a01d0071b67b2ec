// PrinterResults: which message one result shows, and what it counts.

#include <gtest/gtest.h>

#include <QMessageBox>
#include <cctype>

#include "modal_box.h"
#include "vcl/Dialogs.h"
#include "window_fixture.h"

namespace {

// Checks how PrinterResults turns the flags of one result into at most one message, a step of
// ErrorCount and a copy in LastResult. One table runs as parameterized cases, and a second is
// combined in pairs to prove the order of precedence. Two further tests cover the real modal box
// and the state in which a silence is held back. Apart from the modal box test, shown texts are
// read from the fixture's messages list.
struct ResultCase {
  const char* name;
  uint32_t flags;
  const char* message;  // nullptr: none
};

// The lowest mapped bit decides: 0x00000200 with 0x08000000 shows the paper message. The one
// exception is 0x20000000, which wins even over 0x00000001.
const ResultCase kCases[] = {
    {"no error shows nothing", 0x00000000, nullptr},
    {"an unmapped status bit shows nothing", 0x00000080, nullptr},
    {"all unmapped bits together show nothing", 0x00F05C80, nullptr},
    {"a silent printer", 0x04000000, "Таймаут"},
    {"a refused frame", 0x02000000, "Ошибка приема команды"},
    {"a bad checksum", 0x01000000, "Ошибка протокола"},
    {"syntax error before general fiscal memory error", 0x00000001 | 0x10000000, "Синтаксическая ошибка"},
    {"no paper before general error", 0x00000200 | 0x08000000, "Нет бумаги"},
    {"general error before general fiscal memory error", 0x08000000 | 0x10000000, "Общая ошибка"},
    {"memory cleared, first bit", 0x00000040, "Обнуление ОЗУ"},
    {"memory cleared, second bit", 0x00000100, "Обнуление ОЗУ"},
    {"the lowest mapped bit wins over an unmapped one", 0x00000080 | 0x00002000, "Не модуля фиск. памяти"},
    {"a lost line, with the no-reply bit it always brings", 0x20000000 | 0x04000000,
     "Связь с принтером потеряна: COM-порт закрыт или отключён."},
    {"a lost line outranks every status bit", 0x20000000 | 0x04000000 | 0x00000001 | 0x00000200,
     "Связь с принтером потеряна: COM-порт закрыт или отключён."},
    {"every bit set shows the lost line", 0xFFFFFFFF,
     "Связь с принтером потеряна: COM-порт закрыт или отключён."},
    {"every bit but the lost line shows the first status row", 0xFFFFFFFF & ~0x20000000U,
     "Синтаксическая ошибка"},
};

}  // namespace

class Results : public WindowTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(Results, ShowAtMostOneMessageAndCountIt) {
  const ResultCase& c = GetParam();
  // Starting from 2 rather than 0 also catches code that resets the count or sets it to 1.
  form->ErrorCount = 2;
  RetData result{};
  result.ErrorFlags = c.flags;
  // Non-zero values, so that a LastResult holding only the flags would fail below.
  result.Command = 74;
  result.FieldCount = 3;

  PrinterResults(result);

  EXPECT_EQ(form->LastResult.ErrorFlags, c.flags);  // replaced every time
  EXPECT_EQ(form->LastResult.Command, 74);
  EXPECT_EQ(form->LastResult.FieldCount, 3);
  if (c.message == nullptr) {
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(form->ErrorCount, 2);
  } else {
    // Comparing the whole list checks the text and also that nothing else was shown.
    EXPECT_EQ(messages, (std::vector<std::string>{c.message}));
    EXPECT_EQ(form->ErrorCount, 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, Results, testing::ValuesIn(kCases), [](const auto& param) {
  std::string name;
  // GoogleTest does not accept spaces or punctuation in these names, so "no error shows nothing"
  // becomes no_error_shows_nothing. The cast matters because isalnum is undefined for negative
  // char values.
  for (const char* p = param.param.name; *p != '\0'; ++p) {
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  }
  return name;
});

// Every status bit that shows a message, lowest first, with its message:
// written out here, not read from the window's table, so that a wrong or
// misordered row cannot pass by agreeing with itself.
struct MappedBit {
  uint32_t bit;
  const char* message;
};
// The pair test takes row order as precedence, so rows must stay in ascending order of bit. The
// lost-line bit 0x20000000 has no place here, since it beats lower bits.
const MappedBit kMappedBits[] = {
    {0x00000001, "Синтаксическая ошибка"},
    {0x00000002, "Неверная команда"},
    {0x00000004, "Дата и время неверны"},
    {0x00000008, "Ошибка печати"},
    {0x00000010, "Арифметическое переполнение"},
    {0x00000020, "Команда не разрешена"},
    {0x00000040, "Обнуление ОЗУ"},
    {0x00000100, "Обнуление ОЗУ"},
    {0x00000200, "Нет бумаги"},
    {0x00002000, "Не модуля фиск. памяти"},
    {0x00010000, "Ошибка записи в фиск. память"},
    {0x00020000, "Фиск. память переполнена"},
    {0x00040000, "Запись в фиск. память запрещена"},
    {0x00080000, "Ошибка последнего Z-отчета"},
    {0x01000000, "Ошибка протокола"},
    {0x02000000, "Ошибка приема команды"},
    {0x04000000, "Таймаут"},
    {0x08000000, "Общая ошибка"},
    {0x10000000, "Общая ошибка фиск. памяти"},
};

class ResultPairs : public WindowTest {};

TEST_F(ResultPairs, OfAnyTwoMappedBitsTheLowerOnesMessageShowsAlone) {
  for (std::size_t low = 0; low < std::size(kMappedBits); ++low) {
    // Starting above low takes each pair once: 19 rows give 171 pairs. For 0x40 with 0x100 the
    // texts are equal, so that pair proves only that a single message appears.
    for (std::size_t high = low + 1; high < std::size(kMappedBits); ++high) {
      RetData result{};
      result.ErrorFlags = kMappedBits[low].bit | kMappedBits[high].bit;
      // One window serves all the pairs, so the previous pair's message and count must go first.
      messages.clear();
      form->ErrorCount = 0;
      PrinterResults(result);
      EXPECT_EQ(messages, (std::vector<std::string>{kMappedBits[low].message}))
          << std::hex << "flags 0x" << result.ErrorFlags;
      EXPECT_EQ(form->ErrorCount, 1) << std::hex << "flags 0x" << result.ErrorFlags;
    }
  }
}

class ResultBox : public WindowTest {};

TEST_F(ResultBox, TheMessageIsARealModalBoxAndCountsOnceClosed) {
  // With the hook emptied the message opens as a real box instead of landing in the messages list.
  SetShowMessageHook({});
  RetData result{};
  result.ErrorFlags = ErrorFlag::NoReply;
  // No count can be -1, so reading 0 later proves the second callback ran.
  int countWhileOpen = -1;
  // PrinterResults does not return until the box is closed, so the count has to be read from a
  // callback while it is open. Seeing 0 then and 1 afterwards shows that counting follows the
  // closing.
  const SeenBox box =
      PressOkOnModalBox([&] { PrinterResults(result); }, [&] { countWhileOpen = form->ErrorCount; });
  // The other fields describe a box only if one was found.
  ASSERT_TRUE(box.found);
  EXPECT_EQ(box.text, QString("Таймаут"));
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.buttonCount, 1);
  EXPECT_TRUE(box.okButton);
  EXPECT_EQ(box.title, QString("tivlan"));
  EXPECT_EQ(countWhileOpen, 0);
  EXPECT_EQ(form->ErrorCount, 1);
}

using HeldSilence = WindowTest;

// While the connect holds a silence back (it tries the other rates first),
// only a silence is held: a lost line or a status error is shown at once.
// Each is counted either way.
TEST_F(HeldSilence, OnlyASilenceIsHeldBackAndEveryErrorIsCounted) {
  struct Case {
    uint32_t flags;
    std::vector<std::string> shown;
    std::string held;
  };
  // A silence alone is held, but the same bit together with 0x20000000 is a lost line and is
  // shown.
  const Case cases[] = {
      {0x04000000, {}, "Таймаут"},
      {0x20000000 | 0x04000000, {"Связь с принтером потеряна: COM-порт закрыт или отключён."}, ""},
      {0x00000200, {"Нет бумаги"}, ""},
      {0x00000000, {}, ""},
  };
  for (const Case& c : cases) {
    messages.clear();
    form->ErrorCount = 0;
    // An earlier row's held text would otherwise be taken for this row's.
    form->HeldMessage.clear();
    form->HoldSilence = true;
    RetData result{};
    result.ErrorFlags = c.flags;

    PrinterResults(result);

    EXPECT_EQ(messages, c.shown) << c.flags;
    EXPECT_EQ(form->HeldMessage, c.held) << c.flags;
    // The held silence counts as 1 although nothing was shown; only the row without flags leaves
    // 0.
    EXPECT_EQ(form->ErrorCount, c.flags == 0 ? 0 : 1) << c.flags;
  }
}
