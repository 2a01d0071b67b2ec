// Each command's main path against the printer stand-in, the exit codes of
// the printer's answers and of ports that cannot be opened, and the exact
// frames on the wire.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<std::string> kLines = {
    "ТОВ \"Ромашка\"", "м. Київ", "вул. Хрещатик, 1", "тел. 123-45-67", "", "Дякуємо!", "Знижки щодня", "",
};

std::vector<std::string> ReadFrames() {
  std::vector<std::string> frames = {"74 W"};
  for (int k = 0; k < 8; ++k) {
    frames.push_back("43 I" + std::to_string(k));
  }
  return frames;
}

// The record of a full write: nine frames without the check and 17 with it, the read-backs coming
// after all eight lines have been sent and not after each one. lines must hold at least eight
// entries, since it is indexed without a bounds check.
std::vector<std::string> WriteFrames(const std::vector<std::string>& lines, bool verify) {
  std::vector<std::string> frames = {"74 W"};
  for (int k = 0; k < 8; ++k) {
    frames.push_back("43 " + std::to_string(k) + lines[k]);
  }
  if (verify) {
    for (int k = 0; k < 8; ++k) {
      frames.push_back("43 I" + std::to_string(k));
    }
  }
  return frames;
}

TEST(CliStatus, ShowsTheSixStatusBytesAfterOneExchange) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "19200"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The whole of standard output is compared, so an additional line or another order fails here as
  // much as a changed word.
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"порт: COM1 (" + printer.Path() + ")", "скорость: 19200 бод",
                                      "состояние (проверка состояния): ошибок нет (00 00 00 00 00 00)"}));
  EXPECT_EQ(printer.Frames(), std::vector<std::string>{"74 W"});
  EXPECT_EQ(run.err.find('\r'), std::string::npos) << "progress shown although stderr is no terminal";
}

// One answer of the printer and how it shows in text, JSON and exit code. An empty status means
// that no status bytes came at all, which JSON must give as null; six zero bytes would be a
// different result.
struct FlagCase {
  const char* fault;
  int code;
  const char* status;              // as reported
  std::vector<std::string> flags;  // the window's texts of the status bits set
  const char* message;             // the error's message (the window's text); "" for none
  const char* kind;                // the error's kind; "" for none
  const char* next = "";           // the next step, the message's last line
};

class CliStatusFlags : public ::testing::TestWithParam<FlagCase> {};

// Runs the same fault twice against one printer, as text and as JSON; a fault without @ applies to
// both runs. The text check only looks for the expected flags, while the JSON check compares the
// entire list and so also catches a flag too many.
TEST_P(CliStatusFlags, ReportsEveryFlagSetWithTheWindowsTexts) {
  const FlagCase& c = GetParam();
  StandInPrinter printer({"--fault", c.fault});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(2, printer.Path());
  const CliRun text = env.Cli({"status", "-p", "COM2", "-b", "9600"});
  EXPECT_EQ(text.code, c.code) << text.err;
  for (const std::string& flag : c.flags) {
    EXPECT_THAT(text.out, HasSubstr("флаг: " + flag + "\n"));
  }
  if (c.code != 0) {
    EXPECT_THAT(text.err, HasSubstr("tivlan-cli: проверка состояния: " + std::string(c.message)));
  }
  const CliRun json = env.Cli({"status", "-p", "COM2", "-b", "9600", "--json"});
  Json object;
  ASSERT_TRUE(ParseJson(json.out, object)) << json.out;
  EXPECT_EQ(json.code, c.code);
  if (c.status[0] == '\0') {
    EXPECT_TRUE(object["status"].IsNull());
  } else {
    EXPECT_EQ(object["status"].text, c.status);
  }
  std::vector<std::string> flags;
  for (const Json& flag : object["flags"].items) {
    flags.push_back(flag.text);
  }
  EXPECT_EQ(flags, c.flags);
  // error is null exactly when the exit code is 0, which includes the case of a status bit that
  // has no message.
  EXPECT_EQ(object["error"].IsNull(), c.code == 0);
  if (c.code != 0) {
    EXPECT_EQ(object["error"]["code"].number, c.code);
    EXPECT_EQ(object["error"]["kind"].text, c.kind);
    EXPECT_EQ(object["error"]["message"].text, "проверка состояния: " + std::string(c.message) + "\n" + c.next);
  }
}

// A fault status=byte:bit counts both from 0 and sets that bit in the reply. status=2:0 gives 01
// in the third byte; status=0:0,4:5 gives 01 in the first and 20 hex in the fifth; status=1:2,1:4
// adds 04 and 10 hex to 14 in the second. When two flags have texts, the error's message is the
// first one alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, CliStatusFlags,
    ::testing::Values(
        FlagCase{"status=2:0", 1, "00 00 01 00 00 00", {"Нет бумаги"}, "Нет бумаги", "printer_status",
                 "Устраните причину («Нет бумаги») и запустите задание снова."},
        // Bits with no message are shown, and are no error.
        FlagCase{"status=0:3", 0, "08 00 00 00 00 00", {}, "", ""},
        FlagCase{"status=0:0,4:5",
                 1,
                 "01 00 00 00 20 00",
                 {"Синтаксическая ошибка", "Общая ошибка фиск. памяти"},
                 "Синтаксическая ошибка",
                 "printer_status",
                 "Устраните причину («Синтаксическая ошибка») и запустите задание снова."},
        FlagCase{
            "status=1:2,1:4", 1, "00 14 00 00 00 00", {"Обнуление ОЗУ"}, "Обнуление ОЗУ", "printer_status",
            "Устраните причину («Обнуление ОЗУ») и запустите задание снова."},
        // The link's own outcome is no status flag: it is the error, and no status came.
        FlagCase{"refuse", 1, "", {}, "Ошибка приема команды", "refused", "Проверьте кабель и адаптер COM-порта и запустите задание снова."},
        FlagCase{"checksum", 1, "", {}, "Ошибка протокола", "checksum", "Проверьте кабель и адаптер COM-порта и запустите задание снова."},
        FlagCase{"silence", 2, "", {}, "Таймаут", "no_reply",
                 "Проверьте, что 5-й переключатель регистратора в состоянии OFF, кабель подключён, а скорость (-b) "
                 "совпадает со скоростью принтера."}));

// A read is nine exchanges, the status check and eight lines, so the counter runs from 0 to 9. The
// pty collects everything written to it, which keeps the overwritten states of the progress line
// visible to the test.
TEST(CliProgress, OnATerminalOneLineCountsTheExchangesAndIsClearedAtTheEnd) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.CliOnTerminal({"read", "-p", "COM1", "-b", "115200"});
  EXPECT_EQ(run.code, 0) << run.err;
  // Each state begins with a carriage return and the escape that clears to the end of the line, so
  // the counter is redrawn in place.
  for (int done = 0; done <= 9; ++done) {
    EXPECT_THAT(run.err, HasSubstr("\r\033[KCOM1: обмен " + std::to_string(done) + " из 9"));
  }
  // The port and the rate as soon as they are known, before the first exchange; the progress line
  // steps aside for them, is cleared at the end, and nothing of it goes to standard output.
  EXPECT_THAT(run.err, HasSubstr("COM1: обмен 0 из 9\r\033[Kпорт: COM1 (" + printer.Path() + ")\r\n"));
  // The line break reads \r\n because the terminal turns a newline into that pair; the \r after it
  // already belongs to the redrawn progress line.
  EXPECT_THAT(run.err, HasSubstr("\r\033[Kскорость: 115200 бод\r\n\r\033[KCOM1: обмен 0 из 9"));
  EXPECT_LT(run.err.find("скорость: 115200 бод"), run.err.find("обмен 1 из 9"));
  EXPECT_EQ(run.err.find("порт: COM1"), run.err.rfind("порт: COM1")) << "shown once";
  EXPECT_THAT(run.err, HasSubstr("COM1: обмен 9 из 9\r\033[Kсостояние (чтение строки 8): ошибок нет"));
  EXPECT_EQ(run.out.find("обмен"), std::string::npos);

  // With several ports the line counts finished ports instead of exchanges. COM2 still leads to
  // its missing path, so it brings the 3 and yet counts as finished.
  const CliRun several = env.CliOnTerminal({"status", "-p", "COM1", "-p", "COM2", "-b", "115200"});
  EXPECT_EQ(several.code, 3);
  EXPECT_THAT(several.err, HasSubstr("завершено портов: 2 из 2"));
}

TEST(CliStatus, SilentPrinterIsATimeOutWithExitTwo) {
  StandInPrinter printer({"--fault", "silence"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "9600"});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, HasSubstr("проверка состояния: Таймаут"));
}

// Covers a missing path, a missing path behind a COM name, a file that is no terminal, and a
// device held in two different ways. The printer serves the held cases; its empty record at the
// end shows that a busy port got no frame.
TEST(CliPorts, APortThatCannotBeOpenedIsExitThreeNamingTheDevice) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  const std::string plainFile = env.WriteFile("plain-file", "not a port");
  env.SetCom(3, env.Missing("gone"));
  struct Case {
    std::string port;
    std::string message;
  };
  const std::vector<Case> cases = {
      {env.Missing("ttyUSB9"), "порт " + env.Missing("ttyUSB9") + " не найден"},
      {"COM3", "порт " + env.Missing("gone") + " не найден"},
      {plainFile, plainFile + " не является COM-портом"},
  };
  for (const Case& c : cases) {
    const CliRun run = env.Cli({"status", "-p", c.port, "-b", "9600"});
    EXPECT_EQ(run.code, 3) << c.port;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.port;
  }
  // Held by another program: the lock that serial programs respect.
  const int held = ::open(printer.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // The lock belongs to the open file, so the descriptor has to stay open during the run below.
  // Closing it afterwards releases the lock and leaves the next case with the exclusive-use flag
  // alone.
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const CliRun busy = env.Cli({"status", "-p", printer.Path(), "-b", "9600"});
  ::close(held);
  EXPECT_EQ(busy.code, 3);
  EXPECT_THAT(busy.err, HasSubstr("занят другой программой"));
  // Held with the exclusive-use flag alone, which root would pass: as busy,
  // and the other program's flag is still there afterwards.
  const int flagged = ::open(printer.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(flagged, 0);
  // TIOCEXCL makes further opens of the terminal fail with EBUSY, except for a privileged process,
  // so a run as root has to ask for the flag itself.
  ASSERT_EQ(::ioctl(flagged, TIOCEXCL), 0);
  const CliRun exclusive = env.Cli({"status", "-p", printer.Path(), "-b", "9600"});
  // Filled through the first descriptor before that is closed, so it shows what the run left
  // behind. It starts at 0, so a failed query cannot pass for a flag still set.
  int stillExclusive = 0;
  EXPECT_EQ(::ioctl(flagged, TIOCGEXCL, &stillExclusive), 0);
  ::close(flagged);
  EXPECT_EQ(exclusive.code, 3);
  EXPECT_THAT(exclusive.err, HasSubstr("занят другой программой"));
  EXPECT_NE(stillExclusive, 0) << "the other program's exclusive-use flag was cleared";
  EXPECT_TRUE(printer.Frames().empty());
}

TEST(CliPorts, APortThisUserMayNotOpenIsExitThreeNamingTheGroup) {
  // Root passes the permission check under test, so the program has to run as somebody else; yet
  // only root can give the device away and switch to nobody.
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, to run the program as nobody";
  }
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  ASSERT_EQ(::chmod(printer.Device().c_str(), 0600), 0);
  ASSERT_EQ(::chown(printer.Device().c_str(), 0, 0), 0);
  Environment env;
  env.SetCom(1, printer.Device());
  ASSERT_TRUE(env.AsNobody());
  const CliRun status = env.Cli({"status", "-p", "COM1", "-b", "9600"});
  EXPECT_EQ(status.code, 3);
  EXPECT_THAT(status.err, HasSubstr("нет доступа к " + printer.Device() +
                                    ": пользователь должен входить в группу dialout"));
  // The listing itself succeeds: a port without access is something to report in its line, not an
  // error of the command.
  const CliRun ports = env.Cli({"ports"});
  EXPECT_EQ(ports.code, 0);
  EXPECT_THAT(Lines(ports.out).at(0),
              HasSubstr("нет доступа (пользователь должен входить в группу dialout)"));
  EXPECT_TRUE(printer.Frames().empty());
}

TEST(CliRead, WritesTheEightLinesAsAHeaderFileAndNothingElse) {
  const std::vector<std::string> args = StoredLines(kLines);
  StandInPrinter printer(args);
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"read", "-p", "COM1", "-b", "57600"});
  EXPECT_EQ(run.code, 0) << run.err;
  // Standard output has to equal the header file exactly, so that it can be redirected into one; a
  // stray report line would spoil it.
  EXPECT_EQ(run.out, HeaderFile(kLines));
  // Checked before the second run, which adds its own frames to the same record.
  EXPECT_EQ(printer.Frames(), ReadFrames());
  const CliRun dash = env.Cli({"read", "-p", "COM1", "-b", "57600", "-o", "-"});
  EXPECT_EQ(dash.out, HeaderFile(kLines)) << "-o - is standard output";
}

TEST(CliWrite, SendsTheEightLinesThenReadsThemBack) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string file = env.WriteFile("shop.txt", HeaderFile(kLines));
  const CliRun run = env.Cli({"write", "-p", "COM1", "-b", "115200", file});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("\nЗаписаны и проверены строки 1–8.\n"));
  EXPECT_EQ(printer.Frames(), WriteFrames(kLines, true));

  const CliRun unchecked =
      env.Cli({"write", "--no-verify", "-p", "COM1", "-b", "115200", "-"}, HeaderFile(kLines));
  EXPECT_EQ(unchecked.code, 0) << unchecked.err;
  EXPECT_THAT(unchecked.out, HasSubstr("\nЗаписаны строки 1–8.\n"));
  // The record grows across runs: 17 frames of the checked write, then nine of the unchecked one,
  // 26 in this order.
  std::vector<std::string> both = WriteFrames(kLines, true);
  const std::vector<std::string> second = WriteFrames(kLines, false);
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(printer.Frames(), both);
}

// A round trip through the file: what one printer holds is written to a second that starts without
// these lines and is read back from there, so a loss in reading, in the file or in writing shows
// as a difference from kLines.
TEST(CliWrite, ReadFromOneRegisterIntoAFileAndWrittenToAnother) {
  const std::vector<std::string> args = StoredLines(kLines);
  StandInPrinter source(args);
  StandInPrinter target;
  ASSERT_TRUE(source.Started() && target.Started());
  Environment env;
  env.SetCom(1, source.Path());
  env.SetCom(2, target.Path());
  const std::string file = env.Dir() + "/shop.txt";
  const CliRun read = env.Cli({"read", "-p", "COM1", "-b", "19200", "-o", file});
  ASSERT_EQ(read.code, 0) << read.err;
  // With -o the lines go to the file, which leaves standard output to the report.
  EXPECT_THAT(read.out, HasSubstr("прочитаны строки 1–8, записаны в " + file));
  const CliRun write = env.Cli({"write", "-p", "COM2", "-b", "19200", file});
  EXPECT_EQ(write.code, 0) << write.err;
  const CliRun back = env.Cli({"read", "-p", "COM2", "-b", "19200"});
  EXPECT_EQ(back.out, HeaderFile(kLines));
}

// says is a piece of standard error that tells the fate of the lines. It is matched as a
// substring, so a case may give the end of the account alone.
struct StopCase {
  // The fault decides whether its line is in doubt: reject and refuse leave it unwritten, while
  // silence, a bad checksum, a paper-out status or a refusal after a clean reply (refuse-after)
  // leave it sent but unconfirmed.
  const char* fault;
  int code;
  std::string says;
};

class CliWriteStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(CliWriteStops, SaysExactlyWhichLinesWereWrittenAndWhichWereNot) {
  const StopCase& c = GetParam();
  StandInPrinter printer({"--fault", c.fault});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"write", "-p", "COM1", "-b", "19200", "-"}, HeaderFile(kLines));
  EXPECT_EQ(run.code, c.code);
  EXPECT_THAT(run.err, HasSubstr(c.says));
}

// Frames are counted from 1: the status check is frame 1, line k is frame k + 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, CliWriteStops,
    ::testing::Values(
        StopCase{"status=2:0@6", 1,
                 "запись строки 5: Нет бумаги\ntivlan-cli: Записаны строки 1–4 из 8. Строка 5 отправлена, но "
                 "принтер её не подтвердил: записана ли она, неизвестно. Строки 6–8 не записаны.\n"},
        StopCase{
            "reject@6", 1,
            "запись строки 5: Синтаксическая ошибка\ntivlan-cli: Записаны строки 1–4 из 8. Строки 5–8 не "
            "записаны.\n"},
        StopCase{"status=2:0@1", 1, "проверка состояния: Нет бумаги\ntivlan-cli: Ничего не записано.\n"},
        StopCase{"refuse@2", 1, "запись строки 1: Ошибка приема команды\ntivlan-cli: Ничего не записано.\n"},
        StopCase{
            "status=2:0@9", 1,
            "Записаны строки 1–7 из 8. Строка 8 отправлена, но принтер её не подтвердил: записана ли она, "
            "неизвестно.\n"},
        StopCase{"status=1:1@9", 1, "Записаны строки 1–7 из 8. Строка 8 не записана.\n"},
        StopCase{"refuse-after@4", 1,
                 "запись строки 3: Ошибка приема команды\ntivlan-cli: Записаны строки 1–2 из 8. Строка 3 "
                 "отправлена, но принтер её не подтвердил: записана ли она, неизвестно. Строки 4–8 не "
                 "записаны.\n"},
        StopCase{"checksum@2", 1,
                 "запись строки 1: Ошибка протокола\ntivlan-cli: Строка 1 отправлена, но принтер её не "
                 "подтвердил: записана ли она, неизвестно. Строки 2–8 не записаны.\n"},
        StopCase{
            "checksum@4", 1,
            "Записаны строки 1–2 из 8. Строка 3 отправлена, но принтер её не подтвердил: записана ли она, "
            "неизвестно. Строки 4–8 не записаны.\n"},
        StopCase{"silence@9", 2,
                 "запись строки 8: Таймаут\ntivlan-cli: Записаны строки 1–7 из 8. Строка 8 отправлена, но "
                 "принтер её не подтвердил: записана ли она, неизвестно.\n"},
        StopCase{"silence@12", 2,
                 "проверка строки 3: Таймаут\ntivlan-cli: Записаны строки 1–8; проверка прервана, "
                 "проверены строки 1–2.\n"},
        StopCase{"silence@11", 2, "проверка прервана, проверена строка 1.\n"}));

// In Ukrainian (LANG=uk_UA.UTF-8) the account and its next step, per cause;
// the JSON is the same in both languages but for the human message.
TEST(CliWriteInUkrainian, TellsTheAccountAndTheNextStepPerCauseAndKeepsTheJson) {
  struct Case {
    const char* cause;
    const char* fault;
    int code;
    const char* says;  // standard error's last lines in Ukrainian
  };
  const Case cases[] = {
      {"a printer status error", "status=2:0@6", 1,
       "запис рядка 5: Немає паперу\ntivlan-cli: Записано рядки 1–4 з 8. Рядок 5 надіслано, але принтер його не "
       "підтвердив: чи записано його, невідомо. Рядки 6–8 не записано.\n"
       "tivlan-cli: Усуньте причину («Немає паперу») і запустіть завдання знову.\n"},
      {"the line lost", "hangup@4", 5,
       "Перевірте кабель і адаптер COM-порту та запустіть завдання знову.\n"},
      {"no answer", "silence", 2,
       "перевірка стану: Тайм-аут\ntivlan-cli: Нічого не записано.\ntivlan-cli: Перевірте, що 5-й перемикач "
       "реєстратора у стані OFF, кабель під’єднано, а швидкість (-b) збігається зі швидкістю принтера.\n"},
      {"unconfirmed", "checksum@4", 1,
       "Записано рядки 1–2 з 8. Рядок 3 надіслано, але принтер його не підтвердив: чи записано його, невідомо. "
       "Рядки 4–8 не записано.\ntivlan-cli: Що зберігає принтер, покаже tivlan-cli read.\n"},
  };
  // The human message and the stand-in's own folder left out; "flags" is the same Russian in both.
  const auto withoutMessage = [](const std::string& json) {
    // Matches the string up to its closing quote and steps over escaped characters, so an escaped
    // quote inside the message does not end the match early.
    const std::string text =
        std::regex_replace(json, std::regex("\"message\":\"([^\"\\\\]|\\\\.)*\""), "\"message\":…");
    return std::regex_replace(text, std::regex("\"device\":\"[^\"]*\""), "\"device\":…");
  };
  // tivlan-cli's write against a fresh stand-in with fault, in the language of lang.
  const auto write = [](const char* fault, const char* lang, bool json) {
    StandInPrinter printer({"--fault", fault});
    // EXPECT and not ASSERT: a fatal check returns without a value, which a lambda that returns a
    // CliRun cannot do.
    EXPECT_TRUE(printer.Started());
    Environment env;
    env.SetCom(1, printer.Path());
    // These take precedence over LANG, so values inherited from the user would decide the
    // language; empty ones count as unset.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
      env.Set(name, "");
    }
    env.Set("LANG", lang);
    std::vector<std::string> args = {"write", "-p", "COM1", "-b", "19200", "-"};
    if (json) {
      args.insert(args.begin() + 1, "--json");
    }
    return env.Cli(args, HeaderFile(kLines));
  };
  for (const Case& c : cases) {
    const CliRun text = write(c.fault, "uk_UA.UTF-8", false);
    EXPECT_EQ(text.code, c.code) << c.cause;
    EXPECT_THAT(text.err, HasSubstr(c.says)) << c.cause;
    EXPECT_THAT(text.err, Not(HasSubstr("Записаны"))) << c.cause;
    const CliRun uk = write(c.fault, "uk_UA.UTF-8", true);
    const CliRun ru = write(c.fault, "C", true);
    EXPECT_EQ(uk.code, c.code) << c.cause;
    EXPECT_EQ(ru.code, c.code) << c.cause;
    EXPECT_NE(uk.out, ru.out) << c.cause << ": the message is not in Ukrainian";
    EXPECT_EQ(withoutMessage(uk.out), withoutMessage(ru.out)) << c.cause;
    // Shows that the pattern matched, so the comparison above did not pass on two objects without
    // a message.
    EXPECT_NE(withoutMessage(uk.out).find("\"message\":…"), std::string::npos) << c.cause << uk.out;
    if (c.code == 1 && std::string(c.fault).starts_with("status")) {
      EXPECT_THAT(uk.out, HasSubstr("\"flags\":[\"Нет бумаги\"]")) << c.cause;
    }
  }
}

TEST(CliWrite, ASignalStopsItBeforeTheNextLineAndItSaysWhichWentThrough) {
  StandInPrinter printer({"--pace"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  faults::RecordWatcher watcher(printer.RecordPath());
  // Once the printer has line 3 (the status check is frame 1), stop.
  const CliRun run =
      env.CliWhile({"write", "-p", "COM1", "-b", "9600", "-"}, HeaderFile(kLines), [&](pid_t pid) {
        if (watcher.WaitForLines(4, 10000)) {
          ::kill(pid, SIGINT);
        }
      });
  // 130 is 128 plus 2, SIGINT's number. The runner gives -1 for a process killed by a signal, so
  // this also shows that the program handled the signal and exited by itself.
  EXPECT_EQ(run.code, 130);
  EXPECT_THAT(run.err, HasSubstr("прервано: Записаны строки 1–3 из 8. Строки 4–8 не записаны.\n"));
  EXPECT_EQ(printer.Frames().size(), 4U);
  // The port was closed properly: the next run takes it at once.
  EXPECT_EQ(env.Cli({"status", "-p", "COM1", "-b", "9600"}).code, 0);
}

TEST(CliWrite, ALineThatReadsBackDifferentIsExitFourWithBothTexts) {
  StandInPrinter printer({"--store-limit", "7"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"write", "-p", "COM1", "-b", "9600", "-"}, HeaderFile(kLines));
  EXPECT_EQ(run.code, 4);
  EXPECT_THAT(run.err,
              HasSubstr("строка 1 прочитана иначе: записано «ТОВ \"Ромашка\"», прочитано «ТОВ \"Ро»"));
  EXPECT_THAT(run.err,
              HasSubstr("строка 3 прочитана иначе: записано «вул. Хрещатик, 1», прочитано «вул. Хр»"));
  EXPECT_THAT(run.err, Not(HasSubstr("строка 2 ")));  // "м. Київ" fits in seven bytes
  EXPECT_THAT(run.err, Not(HasSubstr("строка 5 ")));
}

// The bytes can be matched with the record's notation: 4A 57 is 74 W with the command number in
// hex, and 2B 49 30 is 43 I0.
TEST(CliTrace, ShowsEveryFrameSentAndEveryByteReceived) {
  StandInPrinter printer({"--line", "0=Ab"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun status = env.Cli({"status", "-p", "COM1", "-b", "9600", "--trace"});
  EXPECT_EQ(status.code, 0) << status.err;
  EXPECT_EQ(Lines(status.err),
            (std::vector<std::string>{
                "--> 01 25 21 4A 57 05 30 30 3E 3C 03  |.%!JW.00><.|",
                "<-- 01 2B 21 4A 04 80 80 80 80 80 80 05 30 33 39 3F 03  |.+!J........039?.|",
            }));
  const CliRun read = env.Cli({"read", "-p", "COM1", "-b", "9600", "--trace"});
  EXPECT_EQ(read.code, 0) << read.err;
  const std::vector<std::string> lines = Lines(read.err);
  // Fatal, because entries 2 and 3 are indexed next; 0 and 1 are the status exchange, which opens
  // a read as well.
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines[2], "--> 01 26 22 2B 49 30 05 30 30 3F 31 03  |.&\"+I0.00?1.|");
  // Cut after 27 characters, so the check covers the stored text Ab (41 62) and ends with the
  // first status byte.
  EXPECT_EQ(lines[3].substr(0, 27), "<-- 01 2D 22 2B 41 62 04 80");
  EXPECT_EQ(read.out.substr(0, 3), "Ab\n");
}

// A successful read, a write and a status whose port does not exist must all give the same fields,
// so whoever parses the output can rely on each name being there and look for null instead.
TEST(CliJson, EveryObjectHasExactlyTheListedFields) {
  const std::vector<std::string> args = StoredLines(kLines);
  StandInPrinter printer(args);
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // Compared with Keys() as an ordered list, so a new field goes in at its alphabetical place.
  const std::vector<std::string> keys = {"baud",        "device",      "error",  "flags",     "lines",
                                         "mismatched",  "not_written", "output", "port",      "read_back",
                                         "status",      "unconfirmed", "verified", "written"};

  const CliRun read = env.Cli({"read", "-p", "COM1", "-b", "19200", "--json"});
  Json object;
  ASSERT_TRUE(ParseJson(read.out, object)) << read.out;
  EXPECT_EQ(object.Keys(), keys);
  EXPECT_EQ(object["port"].text, "COM1");
  EXPECT_EQ(object["device"].text, printer.Path());
  EXPECT_EQ(object["baud"].number, 19200);
  ASSERT_EQ(object["lines"].items.size(), 8U);
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(object["lines"].items[k].text, kLines[k]);
  }
  EXPECT_EQ(object["status"].text, "00 00 00 00 00 00");
  EXPECT_TRUE(object["error"].IsNull());

  // A backslash and quotes are characters JSON has to escape; parsed back, they must equal the
  // original text.
  const std::string edited = HeaderFile({"a\\b", "\"quoted\"", "", "", "", "", "", "last"});
  const CliRun write = env.Cli({"write", "-p", "COM1", "-b", "19200", "--json", "-"}, edited);
  Json written;
  ASSERT_TRUE(ParseJson(write.out, written)) << write.out;
  EXPECT_EQ(written.Keys(), keys);
  EXPECT_EQ(written["lines"].items[0].text, "a\\b");
  EXPECT_EQ(written["lines"].items[1].text, "\"quoted\"");
  EXPECT_EQ(written["lines"].items[7].text, "last");

  const CliRun failed = env.Cli({"status", "-p", env.Missing("x"), "-b", "19200", "--json"});
  Json error;
  ASSERT_TRUE(ParseJson(failed.out, error)) << failed.out;
  EXPECT_EQ(error.Keys(), keys);
  EXPECT_EQ(error["error"]["code"].number, 3);
  EXPECT_THAT(error["error"]["message"].text, HasSubstr(env.Missing("x")));
  // baud is null although -b gives 19200, since the port could not be opened.
  EXPECT_TRUE(error["baud"].IsNull());
  EXPECT_EQ(error["error"]["kind"].text, "port");
  // A failed port still yields eight entries, each null, so index k stays line k + 1.
  ASSERT_EQ(error["lines"].items.size(), 8U) << "always eight entries";
  for (const Json& line : error["lines"].items) {
    EXPECT_TRUE(line.IsNull());
  }
}

}  // namespace
}  // namespace cli_test
