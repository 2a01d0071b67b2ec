#pragma once
// Every text the operator reads about a job, for the window and tivlan-cli
// alike (UTF-8): the printer's error messages, why a port did not open, why
// a line cannot be sent, and the words of the sentence that says what a job
// did (job/sentences.h builds it). The tables hold the Russian texts,
// marked for the catalogue (i18n::Mark); what shows them passes them through
// i18n::Tr, and the functions below return them in the user's language.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "job/line_rules.h"
#include "i18n/catalogue.h"
#include "link/link.h"

namespace job {

// ---- The printer's error messages --------------------------------------

struct PrinterMessage {
  uint32_t bit;
  std::string_view text;
  bool statusBit;  // a bit of the printer's status bytes (not the link's own outcome)
};

// The line lost outranks every other message: it always comes with the
// no-reply bit, and the operator must look at the cable, not the printer.
// The rest are tested in the order of the bit values, so the two
// general-error bits come last.
inline constexpr std::array<PrinterMessage, 20> kPrinterMessages = {{
    {ErrorFlag::LineLost, i18n::Mark("Связь с принтером потеряна: COM-порт закрыт или отключён."), false},
    {0x00000001, i18n::Mark("Синтаксическая ошибка"), true},
    {0x00000002, i18n::Mark("Неверная команда"), true},
    {0x00000004, i18n::Mark("Дата и время неверны"), true},
    {0x00000008, i18n::Mark("Ошибка печати"), true},
    {0x00000010, i18n::Mark("Арифметическое переполнение"), true},
    {0x00000020, i18n::Mark("Команда не разрешена"), true},
    {0x00000040, i18n::Mark("Обнуление ОЗУ"), true},
    {0x00000100, i18n::Mark("Обнуление ОЗУ"), true},
    {0x00000200, i18n::Mark("Нет бумаги"), true},
    {0x00002000, i18n::Mark("Не модуля фиск. памяти"), true},
    {0x00010000, i18n::Mark("Ошибка записи в фиск. память"), true},
    {0x00020000, i18n::Mark("Фиск. память переполнена"), true},
    {0x00040000, i18n::Mark("Запись в фиск. память запрещена"), true},
    {0x00080000, i18n::Mark("Ошибка последнего Z-отчета"), true},
    {ErrorFlag::Checksum, i18n::Mark("Ошибка протокола"), false},
    {ErrorFlag::Refused, i18n::Mark("Ошибка приема команды"), false},
    {ErrorFlag::NoReply, i18n::Mark("Таймаут"), false},
    {0x08000000, i18n::Mark("Общая ошибка"), true},
    {0x10000000, i18n::Mark("Общая ошибка фиск. памяти"), true},
}};

// The message of the first row whose bit is set, or nullptr when no row's bit
// is (the other status bits are no error for this tool); its text is the
// Russian one (i18n::Tr(message->text) shows it).
const PrinterMessage* FirstPrinterMessage(uint32_t errorFlags);

// The texts of the status bits set, each text once, in the table's order, in the user's language.
std::vector<std::string> StatusFlagTexts(uint32_t errorFlags);
// The same texts in Russian whatever the language: values that scripts match
// on (tivlan-cli's JSON "flags").
std::vector<std::string> StatusFlagSourceTexts(uint32_t errorFlags);

// The link refused the call: nothing was sent.
inline constexpr std::string_view kNotSent = i18n::Mark("связь с принтером отказала в обмене");

// ---- A port that does not open -----------------------------------------

struct OpenFailureRow {
  PortFailure reason;
  std::string_view window;  // the window's box; "{device}" and "{baud}" are filled in
  std::string_view name;    // the reason in the standard error line, English
  std::string_view brief;   // tivlan-cli's words; "{device}" and "{baud}" are filled in
};

// Windows reports a port held by another program as access denied: its
// platform maps that to Busy, so PermissionDenied is the Linux case (the
// user is not in the group that may open serial devices).
inline constexpr std::array<OpenFailureRow, 8> kOpenFailures = {{
    // The misspelling is part of the text operators know.
    {PortFailure::Busy, i18n::Mark("Ошибка подключения. COM-порт занят другим приложнением!"), "busy",
     i18n::Mark("порт {device} занят другой программой")},
    {PortFailure::NotFound, i18n::Mark("Ошибка подключения. COM-порт не найден: {device}"), "not found",
     i18n::Mark("порт {device} не найден")},
    {PortFailure::PermissionDenied,
     i18n::Mark("Ошибка подключения. Нет доступа к {device}. Пользователь должен входить в группу dialout."),
     "permission denied", i18n::Mark("нет доступа к {device}: пользователь должен входить в группу dialout")},
    {PortFailure::NotSerial, i18n::Mark("Ошибка подключения. {device} не является COM-портом"),
     "not a serial port", i18n::Mark("{device} не является COM-портом")},
    {PortFailure::SettingsRefused, i18n::Mark("Ошибка подключения. COM-порт не принял скорость {baud} бод"),
     "baud rate refused", i18n::Mark("{device} не принял скорость {baud} бод")},
    {PortFailure::IoError, i18n::Mark("Ошибка подключения. Ошибка ввода-вывода: {device}"),
     "input/output error", i18n::Mark("ошибка ввода-вывода на {device}")},
    {PortFailure::Other, i18n::Mark("Ошибка подключения. Не удалось открыть {device}"), "failed",
     i18n::Mark("порт {device} не открывается")},
    // OpenPort failed but gave no reason: said as a failure without one.
    {PortFailure::None, i18n::Mark("Ошибка подключения. Не удалось открыть {device}"), "failed",
     i18n::Mark("порт {device} не открывается")},
}};

// The row of a reason (an unknown one: the row without a reason).
const OpenFailureRow& OpenFailureRowOf(PortFailure reason);

// A row's text in the user's language with "{device}" and "{baud}" filled in.
std::string FillIn(std::string_view text, std::string_view device, int32_t baud);

// ---- A line that cannot be sent ----------------------------------------

// The window's words for line item (from 0) that breaks the rules; the
// window's edits hold UTF-8 and it allows kLongestMaxLength characters.
std::string WindowLineProblem(int item, const LineCheck& check);

// tivlan-cli's words for what is wrong in a line of a header file, maxLength
// the limit in force ("символ 3 — управляющий (U+0009)").
std::string LineProblem(const LineCheck& check, int maxLength);

// ---- What a job did: the words of the sentences ------------------------

// Each text is a pattern: "{1}" is a line or lines with their noun
// ("строка 1", "строки 1–4", "Строка 8"), "{2}" the number of lines.
struct JobWords {
  std::string_view nothing;   // no line done
  std::string_view doneOne;   // "строка 1" of "8"
  std::string_view doneMany;  // "строки 1–N" of "8"
  std::string_view restOne;   // "Строка 8": the one line not done
  std::string_view restMany;  // "Строки K–8"
};
inline constexpr JobWords kWriteWords = {
    i18n::Mark("Ничего не записано."), i18n::Mark("Записана {1} из {2}."), i18n::Mark("Записаны {1} из {2}."),
    i18n::Mark("{1} не записана."), i18n::Mark("{1} не записаны.")};
inline constexpr JobWords kReadWords = {i18n::Mark("Ничего не прочитано."), i18n::Mark("Прочитана {1} из {2}."),
                                        i18n::Mark("Прочитаны {1} из {2}."), "", ""};

inline constexpr std::string_view kDash = "–";  // an en dash between the first and the last line

// The noun the messages name lines with, in the user's language: before
// numbers ("строка 3", "строки 3, 5": one line or several, count 1 or 2)
// and after a count ("1 строка", "3 строки", "5 строк").
std::string_view LineNoun(std::size_t count, bool capital = false);

// "{1}" is "Строка K".
inline constexpr std::string_view kUnconfirmed =
    i18n::Mark("{1} отправлена, но принтер её не подтвердил: записана ли она, неизвестно.");
inline constexpr std::string_view kAllVerified = i18n::Mark("Записаны и проверены строки 1–8.");
inline constexpr std::string_view kAllWritten = i18n::Mark("Записаны строки 1–8.");
inline constexpr std::string_view kAllRead = i18n::Mark("Прочитаны строки 1–8.");
// "{1}": the numbers of the lines, "3" or "3, 5".
inline constexpr std::string_view kMismatchOne =
    i18n::Mark("Записаны строки 1–8, но при проверке принтер вернул другой текст в строке {1}.");
inline constexpr std::string_view kMismatchMany =
    i18n::Mark("Записаны строки 1–8, но при проверке принтер вернул другой текст в строках {1}.");
inline constexpr std::string_view kCheckedNone =
    i18n::Mark("Записаны строки 1–8; проверка прервана, ни одна строка не проверена.");
// "{1}": "строка 1", "строки 1–N".
inline constexpr std::string_view kCheckedOne = i18n::Mark("Записаны строки 1–8; проверка прервана, проверена {1}.");
inline constexpr std::string_view kCheckedMany =
    i18n::Mark("Записаны строки 1–8; проверка прервана, проверены {1}.");

// ---- What to do after a failed job ------------------------------------
// One sentence per cause, in the window's words (its buttons) and in
// tivlan-cli's (its commands). "{1}" is the printer's message.

struct NextStepWords {
  std::string_view statusWrite;  // a printer status error in a write
  std::string_view statusRead;   // … in a read or a status check
  std::string_view lineLost;     // the line lost, or a garbled exchange
  std::string_view noReply;      // no answer
  std::string_view unconfirmed;  // a line sent whose answer did not come clean
};
inline constexpr NextStepWords kWindowNextStep = {
    i18n::Mark("Устраните причину («{1}»), нажмите «Подключить» и снова «Запрограммировать»."),
    i18n::Mark("Устраните причину («{1}»), нажмите «Подключить» и снова «Прочитать»."),
    i18n::Mark("Проверьте кабель и адаптер COM-порта, затем нажмите «Подключить»."),
    i18n::Mark("Проверьте, что 5-й переключатель регистратора в состоянии OFF, кабель подключён, а скорость "
               "совпадает со скоростью принтера; затем нажмите «Подключить»."),
    i18n::Mark("Что хранит принтер, покажет «Прочитать» (после «Подключить»)."),
};
inline constexpr NextStepWords kCliNextStep = {
    i18n::Mark("Устраните причину («{1}») и запустите задание снова."),
    i18n::Mark("Устраните причину («{1}») и запустите задание снова."),
    i18n::Mark("Проверьте кабель и адаптер COM-порта и запустите задание снова."),
    i18n::Mark("Проверьте, что 5-й переключатель регистратора в состоянии OFF, кабель подключён, а скорость "
               "(-b) совпадает со скоростью принтера."),
    i18n::Mark("Что хранит принтер, покажет tivlan-cli read."),
};

// A character as the operator's messages name it: "U+0416".
std::string CodePoint(char32_t c);
// A byte as the operator's messages name it: "0xC3".
std::string ByteHex(unsigned char b);

}  // namespace job

// ---- What an apply did ---------------------------------------------------
// Line lists are numbers joined by ", " after "строка"/"строки"; the words
// are marked for the catalogue and shown through i18n::Tr.

struct ApplyWords {
  std::string_view alreadyHeld;  // nothing differs
  std::string_view differOne;    // check only: before "строка 3"
  std::string_view differMany;   // check only: before "строки 3, 5"
  std::string_view nothingWritten;
  std::string_view verifiedOne;   // before "строка 3."
  std::string_view verifiedMany;  // before "строки 3, 5."
  std::string_view writtenOne;    // before "строка 3"
  std::string_view writtenMany;   // before "строки 3, 5"
  std::string_view mismatchOne;   // after the lines written: the line that read back different
  std::string_view mismatchMany;
  std::string_view notWrittenOne;   // after "Строка 5"
  std::string_view notWrittenMany;  // after "Строки 5, 8"
  std::string_view checkStopped;    // after the lines written, before the lines checked
  std::string_view checkedNone;
  std::string_view checkedOne;
  std::string_view checkedMany;
};
inline constexpr ApplyWords kApplyWords = {
    i18n::Mark("Принтер уже хранит эти строки: ничего не записано."),
    i18n::Mark("Отличается"),
    i18n::Mark("Отличаются"),
    i18n::Mark("ничего не записано."),
    i18n::Mark("Записана и проверена"),
    i18n::Mark("Записаны и проверены"),
    i18n::Mark("Записана"),
    i18n::Mark("Записаны"),
    i18n::Mark(", но при проверке принтер вернул другой текст в строке "),
    i18n::Mark(", но при проверке принтер вернул другой текст в строках "),
    i18n::Mark(" не записана."),
    i18n::Mark(" не записаны."),
    i18n::Mark("; проверка прервана"),
    i18n::Mark(", ни одна строка не проверена."),
    i18n::Mark(", проверена "),
    i18n::Mark(", проверены "),
};
