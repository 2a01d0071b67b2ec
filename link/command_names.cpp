// The names of the command codes.
//
// The table is written in UTF-8 for the reader and turned into Windows-1251
// when the program is compiled, through the code page's own byte table, so
// the link hands out the printer's encoding without converting anything at
// run time.

#include <array>
#include <cstddef>
#include <cstdint>

#include "link/link.h"
#include "platform/cp1251_table.h"

namespace {

struct NamedCode {
  int32_t code;
  const char* utf8;
};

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

struct Cp1251Name {
  char text[kLongestName];
};

// The next character of a UTF-8 text (one to three bytes: the code page has
// no character beyond them); advances i.
consteval char32_t NextCharacter(const char* utf8, std::size_t& i) {
  const auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[i + k]));
  };
  const char32_t lead = byte(0);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    const char32_t c = ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    i += 2;
    return c;
  }
  if ((lead & 0xF0) == 0xE0) {
    const char32_t c = ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    i += 3;
    return c;
  }
  throw "command name outside Windows-1251";
}

// The Windows-1251 bytes of the Cyrillic block (U+0400 to U+045F), where
// nearly every character of the names lies, inverted once from the code
// page's own table; 0 where the code page has no byte.
constexpr char32_t kCyrillicFirst = 0x400;
constexpr std::size_t kCyrillicSize = 0x60;
constexpr std::array<unsigned char, kCyrillicSize> kCyrillicBytes = [] {
  std::array<unsigned char, kCyrillicSize> bytes{};
  for (std::size_t k = 0; k < cp1251::kUpperHalf.size(); ++k) {
    const char32_t c = cp1251::kUpperHalf[k];
    if (c >= kCyrillicFirst && c < kCyrillicFirst + kCyrillicSize) {
      bytes[c - kCyrillicFirst] = static_cast<unsigned char>(0x80 + k);
    }
  }
  return bytes;
}();

// The Windows-1251 byte of a character. Any character the code page lacks
// stops the compilation.
consteval char Cp1251ByteOf(char32_t c) {
  if (c < 0x80) {
    return static_cast<char>(c);
  }
  if (c >= kCyrillicFirst && c < kCyrillicFirst + kCyrillicSize && kCyrillicBytes[c - kCyrillicFirst] != 0) {
    return static_cast<char>(kCyrillicBytes[c - kCyrillicFirst]);
  }
  for (std::size_t k = 0; k < cp1251::kUpperHalf.size(); ++k) {
    if (cp1251::kUpperHalf[k] == c) {
      return static_cast<char>(0x80 + k);
    }
  }
  throw "command name outside Windows-1251";
}

consteval Cp1251Name ToCp1251(const char* utf8) {
  Cp1251Name name{};
  std::size_t out = 0;
  for (std::size_t i = 0; utf8[i] != '\0';) {
    if (out + 1 >= kLongestName) {
      throw "command name too long";
    }
    name.text[out++] = Cp1251ByteOf(NextCharacter(utf8, i));
  }
  return name;
}

consteval std::array<Cp1251Name, kLastCode + 1> BuildNameTable() {
  std::array<Cp1251Name, kLastCode + 1> table{};
  for (const auto& entry : kNamedCodes) {
    table[static_cast<std::size_t>(entry.code)] = ToCp1251(entry.utf8);
  }
  return table;
}

constexpr auto kNames = BuildNameTable();

}  // namespace

const char* CommandName(int32_t code) {
  if (code > kInvalidCode && code <= kLastCode && kNames[static_cast<std::size_t>(code)].text[0] != '\0') {
    return kNames[static_cast<std::size_t>(code)].text;
  }
  return kNames[kInvalidCode].text;
}
