#pragma once
// The exit codes of tivlan-cli, one table for the program, its help and its
// summary. With several ports the program exits with the largest code of them.

#include <array>
#include <string_view>

#include "i18n/catalogue.h"

namespace cli {

namespace exit_code {
inline constexpr int kDone = 0;          // done (and verified, for write)
inline constexpr int kPrinterError = 1;  // a status flag, a refusal, a bad checksum
inline constexpr int kNoReply = 2;       // a time-out, or no rate answered for -b auto
inline constexpr int kPortFailed = 3;    // the port cannot be opened
inline constexpr int kMismatch = 4;      // a line read back differs from the one written
inline constexpr int kLineLost = 5;      // the line to the printer was lost during the job
inline constexpr int kWouldChange = 6;   // apply --check: the printer holds other lines
inline constexpr int kUsage = 64;        // unknown command or option, a bad value
inline constexpr int kBadHeaderFile = 65;
inline constexpr int kPrinterData = 65;  // read: a line the printer holds cannot go into a header file
inline constexpr int kPortProcess = 70;  // with several -p: a port's process died without its report
inline constexpr int kOutput = 74;       // standard output, the -o file or a --backup file not written
}  // namespace exit_code

struct ExitCodeMeaning {
  int code;
  std::string_view brief;  // for the summary table, Russian, shown through i18n::Tr
  std::string_view text;   // for --help, likewise
};

inline constexpr std::array<ExitCodeMeaning, 11> kExitCodeMeanings = {{
    {exit_code::kDone, i18n::Mark("готово"), i18n::Mark("готово (для write: записано и проверено)")},
    {exit_code::kPrinterError, i18n::Mark("ошибка принтера"),
     i18n::Mark("принтер сообщил об ошибке (флаг состояния, отказ, неверная контрольная сумма)")},
    {exit_code::kNoReply, i18n::Mark("нет ответа"), i18n::Mark("нет ответа (таймаут) или для -b auto не ответила ни одна скорость")},
    {exit_code::kPortFailed, i18n::Mark("порт не открыт"),
     i18n::Mark("порт не открывается: не найден, занят, нет доступа, не COM-порт, скорость не принята")},
    {exit_code::kMismatch, i18n::Mark("строки не совпали"), i18n::Mark("при проверке строка прочитана не такой, какой записана")},
    {exit_code::kLineLost, i18n::Mark("связь потеряна"),
     i18n::Mark("связь с принтером потеряна во время задания (COM-порт закрыт или отключён)")},
    {exit_code::kWouldChange, i18n::Mark("есть отличия"),
     i18n::Mark("apply --check: принтер хранит другие строки, apply записал бы их (ничего не записано)")},
    {exit_code::kUsage, i18n::Mark("неверный вызов"),
     i18n::Mark("неверный вызов (неизвестная команда или параметр, неверная скорость)")},
    {exit_code::kBadHeaderFile, i18n::Mark("неверные данные"),
     i18n::Mark("неверный файл заголовка, или (read) строка из принтера не помещается в файл заголовка")},
    {exit_code::kPortProcess, i18n::Mark("сбой процесса порта"),
     i18n::Mark("при нескольких -p процесс порта завершился без отчёта (сигналом или неожиданным кодом): "
     "строки, подтверждённые до того, записаны, строка в обмене не подтверждена")},
    {exit_code::kOutput, i18n::Mark("вывод не записан"),
     i18n::Mark("стандартный вывод не записывается, файл -o или папка (-o ПАПКА/, --backup) не создаётся, копия "
     "--backup не сохраняется (тогда ничего не записано)")},
}};

// The brief meaning of a code for the summary table, in the user's language; "" for a code not in the table.
std::string_view ExitCodeBrief(int code);

}  // namespace cli
