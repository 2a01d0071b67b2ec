// The names of the command codes.
//
// The table is written in UTF-8 for the reader and turned into Windows-1251
// when the program is compiled, by the program's own UTF-8 decoder and code
// page, so the link hands out the printer's encoding without converting
// anything at run time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/link.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace {

// A source row, needed only while the table is built.
struct NamedCode {
  int32_t code;
  const char* utf8;
};

// Each code becomes an index into the finished table, so it must lie between 0 and kLastCode; a
// larger one stops the compilation until kLastCode is raised. The order of rows does not matter,
// and two codes may share a name, as 56 and 77 do. A code listed twice would keep the later name.
constexpr NamedCode kNamedCodes[] = {
    {32, "Неверная команда"},
    {33, "Очистка дисплея"},
    {35, "Дисплей - нижний ряд"},
    {38, "Открыть нефискальный чек"},
    {39, "Закрыть нефискальный чек"},
    {42, "Печать нефискального текста"},
    {43, "Установить Header, Footer и опции печати"},
    {44, "Пропустить строки на принтере"},
    {45, "Отрезать чек"},
    {47, "Дисплей - верхний ряд"},
    {48, "Открыть фискальный чек"},
    {49, "Регистрация продажи"},
    {50, "Печать налоговых ставок за период"},
    {51, "Подсумма"},
    {52, "Вывод сообщения на дисплей"},
    {53, "Общая сумма чека (Total)"},
    {54, "Печать строк в фискальном чеке"},
    {56, "Закрыть фискальный чек"},
    {61, "Установить дату и время"},
    {62, "Получить дату и время"},
    {63, "Вывести дату и время на дисплее"},
    {64, "Информация о последнем Z-отчете"},
    {65, "Информация о налогах за день"},
    {66, "Просмотреть фискальную память"},
    {67, "Информация об обороте за день"},
    {68, "Размер фискальной памяти"},
    {69, "X- или Z- отчет"},
    {70, "Служебный внос/вынос суммы"},
    {71, "Печать диагностической информации"},
    {72, "Фискализация"},
    {73, "Печать фискальной памяти по номеру Z-отчета"},
    {74, "Получить состояние принтера"},
    {76, "Состояние регистратора для проведения Z-отчета"},
    {77, "Закрыть фискальный чек"},
    {79, "Получение сумм за указанный период (по дате)"},
    {83, "Установить множитель, запятую, валюту и количество групп налогов"},
    {87, "Задать номер модуля фискальной памяти"},
    {88, "Печать дампа фискальной памяти"},
    {89, "Программирование тестовой области"},
    {90, "Запрос диагностической информации"},
    {91, "Программирование серийного номера и номера страны"},
    {94, "Печать фискальной памяти по дате Z-отчета"},
    {95, "Получение сумм из фискальной памяти за указанный период"},
    {96, "Установить ставки налогов"},
    {97, "Ставки налогов"},
    {98, "Установить налоговый номер"},
    {99, "Прочитать налоговый номер"},
    {100, "Управление дисплеем"},
    {101, "Задать пароль оператора"},
    {102, "Задать имя оператора"},
    {103, "Информация о текущем чеке"},
    {105, "Возврат"},
    {106, "Открыть денежный ящик"},
    {109, "Печать копии чека"},
    {110, "Дополнительная информация за день"},
};

constexpr int32_t kInvalidCode = 32;  // its name stands for every code without one
constexpr int32_t kLastCode = 110;
constexpr std::size_t kLongestName = 96;  // bytes, terminator included

// Holds the characters themselves, so that a whole table of names can be built and returned by
// value during compilation.
struct Cp1251Name {
  char text[kLongestName];
};

// The Windows-1251 byte of a character. Any character the code page lacks
// stops the compilation.
consteval char Cp1251ByteOf(char32_t c) {
  const int byte = codepage::Cp1251ByteOf(c);
  if (byte < 0) {
    // A throw reached during compile-time evaluation is a compile error, so nothing is thrown at
    // run time.
    throw "command name outside Windows-1251";
  }
  return static_cast<char>(byte);
}

consteval Cp1251Name ToCp1251(const char* utf8Name) {
  // Zero-filled, which supplies the terminator after the last byte written.
  Cp1251Name name{};
  std::size_t out = 0;
  const std::string_view text(utf8Name);
  for (std::size_t i = 0; i < text.size();) {
    // Keeps the last byte for the terminator: 95 characters fit, a 96th stops the compilation.
    if (out + 1 >= kLongestName) {
      throw "command name too long";
    }
    char32_t c = 0;
    const std::size_t length = utf8::DecodeOne(text, i, c);
    if (length == 0) {
      throw "command name not UTF-8";
    }
    // Input and output advance at different rates: "Возврат" is read as 14 bytes of UTF-8 and
    // stored as 7.
    name.text[out++] = Cp1251ByteOf(c);
    i += length;
  }
  return name;
}

// The extra element makes kLastCode itself a valid index. Codes without a row keep an empty name,
// which CommandName takes as the sign that there is none.
consteval std::array<Cp1251Name, kLastCode + 1> BuildNameTable() {
  std::array<Cp1251Name, kLastCode + 1> table{};
  for (const auto& entry : kNamedCodes) {
    table[static_cast<std::size_t>(entry.code)] = ToCp1251(entry.utf8);
  }
  return table;
}

// Static storage, so the pointers CommandName hands out stay valid for the whole run and need no
// freeing.
constexpr auto kNames = BuildNameTable();

}  // namespace

const char* CommandName(int32_t code) {
  // The range tests run before the lookup, so a negative or too large code never indexes the
  // table. Code 34 is in range but its name is empty, so it falls through to the name of
  // kInvalidCode, as code 32 itself does. The result is therefore never null.
  if (code > kInvalidCode && code <= kLastCode && kNames[static_cast<std::size_t>(code)].text[0] != '\0') {
    return kNames[static_cast<std::size_t>(code)].text;
  }
  return kNames[kInvalidCode].text;
}
