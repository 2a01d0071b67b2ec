#pragma once
// The exit codes of tivlan-cli, one table for the program, its help and its
// summary. With several ports the program exits with the largest code of them.

#include <array>
#include <string_view>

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
  std::string_view brief;  // for the summary table, UTF-8
  std::string_view text;   // for --help, UTF-8
};

inline constexpr std::array<ExitCodeMeaning, 11> kExitCodeMeanings = {{
    {exit_code::kDone, "готово", "готово (для write: записано и проверено)"},
    {exit_code::kPrinterError, "ошибка принтера",
     "принтер сообщил об ошибке (флаг состояния, отказ, неверная контрольная сумма)"},
    {exit_code::kNoReply, "нет ответа", "нет ответа (таймаут) или для -b auto не ответила ни одна скорость"},
    {exit_code::kPortFailed, "порт не открыт",
     "порт не открывается: не найден, занят, нет доступа, не COM-порт, скорость не принята"},
    {exit_code::kMismatch, "строки не совпали", "при проверке строка прочитана не такой, какой записана"},
    {exit_code::kLineLost, "связь потеряна",
     "связь с принтером потеряна во время задания (COM-порт закрыт или отключён)"},
    {exit_code::kWouldChange, "есть отличия",
     "apply --check: принтер хранит другие строки, apply записал бы их (ничего не записано)"},
    {exit_code::kUsage, "неверный вызов",
     "неверный вызов (неизвестная команда или параметр, неверная скорость)"},
    {exit_code::kBadHeaderFile, "неверные данные",
     "неверный файл заголовка, или (read) строка из принтера не помещается в файл заголовка"},
    {exit_code::kPortProcess, "сбой процесса порта",
     "при нескольких -p процесс порта завершился без отчёта (сигналом или неожиданным кодом): "
     "строки, подтверждённые до того, записаны, строка в обмене не подтверждена"},
    {exit_code::kOutput, "вывод не записан",
     "стандартный вывод не записывается, файл -o или папка (-o ПАПКА/, --backup) не создаётся, копия "
     "--backup не сохраняется (тогда ничего не записано)"},
}};

// The brief meaning of a code for the summary table; "" for a code not in the table.
std::string_view ExitCodeBrief(int code);

}  // namespace cli
