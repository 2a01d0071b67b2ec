// Bad usage is exit 64 with a one-line reason, before anything is opened;
// --help and --version.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "printer_fixture.h"
#include "tivlan_version.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

struct Usage {
  std::vector<std::string> args;
  // A part of the expected message, not all of it: «-p auto ищет принтер сам» is enough for the
  // row with auto last, while the row with auto first spells out more.
  std::string says;
};

TEST(CliUsage, BadCommandLinesAreExit64AndOpenNothing) {
  // Rows sit at the edges of a rule where there is one: --max-length takes 0 to 218, so 219 and -1
  // are tried. The quoted value must come back as typed, hence the trailing space in «9600 ». In
  // the last row neither byte is valid UTF-8, so each becomes its own replacement character, EF BF
  // BD, and two are expected.
  const std::vector<Usage> cases = {
      {{}, "не указана команда"},
      {{"frobnicate"}, "неизвестная команда «frobnicate»"},
      {{"status", "-p", "auto", "-p", "COM1"}, "-p auto ищет принтер сам и не сочетается с другими -p"},
      {{"status", "-p", "COM1", "-p", "auto"}, "-p auto ищет принтер сам"},
      {{"status", "-b", "9600"}, "status: не указан порт"},
      {{"status", "-p", "COM1", "-b", "4800"}, "неверная скорость «4800»"},
      {{"status", "-p", "COM1", "-b", "9600 "}, "неверная скорость «9600 »"},
      {{"status", "-p", "COM1", "-b", "9600", "-b", "9600"}, "скорость (-b) указана дважды"},
      {{"status", "-p", "COM1", "-b", "9600", "--bogus"}, "неизвестный параметр «--bogus»"},
      {{"status", "-p", "COM1", "-b", "9600", "extra"}, "status: лишний аргумент «extra»"},
      {{"status", "-p"}, "-p требует значения"},
      {{"status", "-p", "COM1", "-p", "COM1", "-b", "9600"}, "порт «COM1» указан дважды"},
      {{"status", "-p", "ttyUSB0", "-b", "9600"}, "укажите COMn или путь к устройству"},
      {{"status", "-p", "COM0", "-b", "9600"}, "укажите COMn или путь к устройству"},
      {{"status", "-p", "COM1", "-b", "9600", "--probe-wait", "300"},
       "--probe-wait действует только с -b auto"},
      {{"status", "-p", "COM1", "-b", "auto", "--probe-wait", "5"}, "--probe-wait «5»: миллисекунды от 100"},
      {{"status", "-p", "COM1", "-b", "9600", "--no-verify"}, "--no-verify действует только с write"},
      {{"status", "-p", "COM1", "-b", "9600", "-o", "x"}, "-o действует только с read"},
      {{"read", "-p", "COM1", "-p", "COM2", "-b", "9600", "-o", "x"}, "в один файл помещаются строки одного"},
      {{"write", "-p", "COM1", "-b", "9600"}, "write: не указан файл заголовка"},
      {{"write", "-p", "COM1", "-b", "9600", "a", "b"}, "write: лишний аргумент «b»"},
      {{"write", "-p", "COM1", "-b", "9600", "--max-length", "219", "-"},
       "--max-length «219»: число от 0 до 218"},
      {{"write", "-p", "COM1", "-b", "9600", "--max-length=-1", "-"}, "--max-length «-1»"},
      {{"write", "-p", "COM1", "-b", "9600", "--encoding", "koi8-r", "-"},
       "--encoding «koi8-r»: utf-8 или cp1251"},
      {{"read", "-p", "COM1", "-b", "9600", "--encoding=cp1251"}, "--encoding действует только с write"},
      {{"ports", "-p", "COM1"}, "ports: -p и -b не нужны"},
      {{"ports", "--check"}, "--check действует только с apply"},
      {{"status", "-p", "COM1", "--probe"}, "--probe действует только с ports"},
      {{"apply", "-p", "COM1"}, "apply: не указан файл заголовка"},
      {{"apply", "-p", "COM1", "a", "b"}, "apply: лишний аргумент «b»"},
      {{"apply", "-p", "COM1", "--check", "--backup", "saved", "-"}, "копия (--backup) не нужна"},
      {{"apply", "-p", "COM1", "--backup=", "-"}, "пустое имя папки после --backup"},
      {{"write", "-p", "COM1", "--backup", "saved", "-"}, "--backup действует только с apply"},
      {{"read", "-p", "COM1", "--max-length", "40"}, "--max-length действует только с write и apply"},
      {{"apply", "-p", "COM1", "-b", "9600", "-o", "x", "-"}, "-o действует только с read"},
      {{"status", "-p", "COM1", "-b", "\xFF\xFE"}, "неверная скорость «\xEF\xBF\xBD\xEF\xBF\xBD»"},
  };
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // Both names lead to the same device, so the row reading from COM1 and COM2 is about the single
  // output file, not a missing port.
  env.SetCom(2, printer.Path());
  for (const Usage& c : cases) {
    const CliRun run = env.Cli(c.args);
    // back() on an empty vector is undefined, so the row without arguments gets a label of its
    // own. Rows ending in "-" share a label; the expected text tells them apart.
    const std::string shown = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(run.code, 64) << shown;
    EXPECT_THAT(run.err, HasSubstr("tivlan-cli: " + std::string())) << shown;
    EXPECT_THAT(run.err, HasSubstr(c.says)) << shown;
    EXPECT_THAT(run.err, HasSubstr("tivlan-cli --help")) << shown;
    // The reason belongs on stderr alone; a reader of stdout gets nothing.
    EXPECT_EQ(run.out, "") << shown;
  }
  // One check covers the whole table, so a failure here does not name the row that reached the
  // printer.
  EXPECT_TRUE(printer.Frames().empty());
}

TEST(CliUsage, HelpListsEveryCommandOptionTheFileAndTheExitCodes) {
  Environment env;
  const CliRun run = env.Cli({"--help"});
  EXPECT_EQ(run.code, 0);
  // Each entry is searched for separately, so their order in the help is free. The doubled
  // backslashes stand for a literal \n shown to the user, not a line break.
  for (const char* word : {"ports",       "status",         "read",           "write",
                           "-p ПОРТ",     "-b СКОРОСТЬ",    "--probe-wait",   "-o ФАЙЛ",
                           "--no-verify", "--max-length",   "--json",         "--trace",
                           "--help",      "--version",      "Файл заголовка", "ровно восемь строк",
                           "--port",      "--baud",         "--output",       "--encoding",
                           "cp1251",      "UTF-16",         "CRLF",           "Windows-1251",
                           "36 символов", "…строка 7\\n\\n"}) {
    EXPECT_THAT(run.out, HasSubstr(word));
  }
  // The leading spaces are part of the match: codes are right-aligned in five columns, four spaces
  // before 0 and three before 64.
  for (const char* code : {"    0  готово", "    1  принтер сообщил об ошибке", "    2  нет ответа",
                           "    3  порт не открывается", "    4  при проверке",
                           "    5  связь с принтером потеряна", "   64  неверный вызов",
                           "   65  неверный файл заголовка", "   70  при нескольких -p процесс порта завершился",
                           "   74  стандартный вывод не записывается"}) {
    EXPECT_THAT(run.out, HasSubstr(code));
  }
  const CliRun version = env.Cli({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "tivlan-cli " + std::string(tivlan_version::kText) + "\n" +
                             tivlan_version::kCopyrightLine + "\n" + tivlan_version::kLicenseLine + "\n");
  // The check above follows the constants wherever they go; this one pins their values, so
  // changing the version means editing this line too.
  EXPECT_EQ(version.out, "tivlan-cli 5.00\nCopyright (c) 2026 The Tivlan developers\nLicense: MIT\n");
}

}  // namespace
}  // namespace cli_test
