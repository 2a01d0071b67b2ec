/*
 * Checks the text CommandName returns for a command code, compared as Windows-1251 bytes. The
 * expected names are written in UTF-8 and go through Cp1251 first, so a codepage failure shows up
 * here too. One test takes codes that must give the invalid-command name, one pins some exact
 * names, and one takes codes that must not give the invalid name.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/link.h"
#include "text/codepage.h"

namespace {

// A failed conversion is reported with its text but does not stop the test, which goes on with
// whatever is in out.
std::string Cp1251(const char* utf8) {
  std::string out;
  EXPECT_TRUE(codepage::Utf8ToCp1251(utf8, out)) << utf8;
  return out;
}

TEST(CommandName, UnknownAndEmptyCodesNameTheInvalidCommand) {
  const std::string invalid = Cp1251("Неверная команда");
  // The gaps between named codes, values just outside them (32 and 111) and both ends of int32_t.
  // The lowest is written as a subtraction because 0x80000000 would be unsigned and break the
  // list's single type.
  for (int32_t code : {32,
                       0,
                       -5,
                       111,
                       34,
                       36,
                       37,
                       40,
                       41,
                       46,
                       55,
                       57,
                       58,
                       59,
                       60,
                       75,
                       78,
                       80,
                       81,
                       82,
                       84,
                       85,
                       86,
                       92,
                       93,
                       104,
                       107,
                       108,
                       255,
                       0x7FFFFFFF,
                       -0x7FFFFFFF - 1}) {
    EXPECT_EQ(CommandName(code), invalid) << code;
  }
}

TEST(CommandName, NamedCodesGiveTheirWindows1251Names) {
  struct Case {
    int32_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {33, "Очистка дисплея"},
      {43, "Установить Header, Footer и опции печати"},
      {53, "Общая сумма чека (Total)"},
      {69, "X- или Z- отчет"},
      {70, "Служебный внос/вынос суммы"},
      {74, "Получить состояние принтера"},
      {83, "Установить множитель, запятую, валюту и количество групп налогов"},
      {110, "Дополнительная информация за день"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandName(c.code), Cp1251(c.utf8)) << c.code;
  }
}

TEST(CommandName, EveryListedCodeHasItsOwnName) {
  const std::string invalid = Cp1251("Неверная команда");
  // With the gaps listed in the first test, these cover 33 to 110 with no code in both lists, so a
  // code that gains a name has to move from that list to this one.
  const int named[] = {33, 35, 38, 39, 42, 43, 44, 45, 47, 48, 49,  50,  51,  52,  53,  54,  56,  61,
                       62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,  73,  74,  76,  77,  79,  83,  87,
                       88, 89, 90, 91, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 105, 106, 109, 110};
  for (int code : named) {
    EXPECT_NE(CommandName(code), invalid) << code;
  }
}

}  // namespace
