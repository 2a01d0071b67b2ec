#pragma once
// The messages that tell the operator what went wrong in an exchange with
// the printer: one per error bit, tested in the order of the bit values, so
// the two general-error bits come last. The window and tivlan-cli show the
// same texts; this library needs nothing but the language.

#include <array>
#include <cstdint>
#include <string_view>

struct PrinterMessage {
  uint32_t bit;
  std::string_view text;  // UTF-8
};

inline constexpr std::array<PrinterMessage, 19> kPrinterMessages = {{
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
}};

// The message of the first row whose bit is set, or nullptr when no row's bit
// is (the other status bits are no error for this tool).
const PrinterMessage* FirstPrinterMessage(uint32_t errorFlags);
