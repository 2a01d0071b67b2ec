#pragma once
// tivlan-cli's fixed texts (UTF-8), in Russian and marked for the catalogue (po/uk.po holds them in
// Ukrainian): shown through i18n::Tr, "{1}" filled in by i18n::Format.

#include <array>
#include <string_view>

#include "cli/exit_codes.h"
#include "i18n/catalogue.h"

namespace cli {

// The words of every job (write, read, status and apply alike); "{1}" is filled in.
inline constexpr std::string_view kInterruptedSearch = i18n::Mark("прервано при поиске принтера.");
inline constexpr std::string_view kNoPrinterFound = i18n::Mark("принтер не найден ни на одном COM-порту:\n{1}");
inline constexpr std::string_view kInterruptedAt = i18n::Mark("прервано: {1}");
inline constexpr std::string_view kFlagLine = i18n::Mark("флаг: {1}");
inline constexpr std::string_view kExchangeProgress = i18n::Mark("{1}: обмен");
// Where a job stopped or which exchange ended it; "{1}" the line's number.
inline constexpr std::string_view kStatusCheck = i18n::Mark("проверка состояния");
inline constexpr std::string_view kWritingLine = i18n::Mark("запись строки {1}");
inline constexpr std::string_view kReadingLine = i18n::Mark("чтение строки {1}");
inline constexpr std::string_view kCheckingLine = i18n::Mark("проверка строки {1}");
// A line of a write read back otherwise than sent: the line (job::LineNumbered), the text sent, the
// text read.
inline constexpr std::string_view kReadOtherwise = i18n::Mark("{1} прочитана иначе: записано «{2}», прочитано «{3}»");

// What each exit code means: a word for the summary table, a sentence for --help.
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

}  // namespace cli
