// -q, "help [COMMAND]", the status line, -p auto that finds nothing, and the
// system's error texts in the user's language.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <locale.h>

#include <cerrno>
#include <cstring>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The exit code also decides what standard error must hold: nothing for 0, the error's text for
// the others.
struct QuietCase {
  std::vector<std::string> args;
  int code;
  std::string out;  // standard output, exactly; "{" for one JSON object
};

// One printer serves every row in turn. The file that write and apply send equals the lines stored
// at the start, so the text expected of a read holds both before and after those rows.
TEST(CliQuiet, StandardOutputHoldsOnlyWhatWasAskedFor) {
  StandInPrinter printer(StoredLines({"А", "Б", "", "", "", "", "", "8"}));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // Two lines with text, five empty ones and "8" make the eight lines of a header.
  const std::string file = env.WriteFile("h.txt", "А\nБ\n\n\n\n\n\n8\n");
  const std::string missing = env.Missing("port");
  const std::vector<QuietCase> cases = {
      {{"status", "-p", "COM1", "-b", "9600", "-q"}, 0, ""},
      {{"read", "-p", "COM1", "-b", "9600", "--quiet"}, 0, "А\nБ\n\n\n\n\n\n8\n"},
      {{"write", "-p", "COM1", "-b", "9600", "-q", file}, 0, ""},
      {{"apply", "-p", "COM1", "-b", "9600", "-q", file}, 0, ""},
      {{"status", "-p", "COM1", "-b", "9600", "-q", "--json"}, 0, "{"},
      {{"status", "-p", missing, "-b", "9600", "-q"}, 3, ""},
      {{"status", "-p", "COM1", "-p", missing, "-b", "9600", "-q"}, 3, ""},
  };
  for (const QuietCase& c : cases) {
    const CliRun run = env.Cli(c.args);
    // Each row has at least six arguments, so index 2 is always there; index 6 is there only in
    // the longer rows. It tells the plain status row from the one with --json.
    const std::string label = c.args[0] + " " + c.args[2] + (c.args.size() > 6 ? " " + c.args[6] : "");
    EXPECT_EQ(run.code, c.code) << label << ": " << run.err;
    // For the "{" mark it is enough that the whole output parses as JSON; its fields are not
    // compared.
    if (c.out == "{") {
      Json object;
      EXPECT_TRUE(ParseJson(run.out, object)) << label << ": " << run.out;
    } else {
      EXPECT_EQ(run.out, c.out) << label;
    }
    if (c.code == 0) {
      EXPECT_EQ(run.err, "") << label << ": nothing but errors on standard error";
    } else {
      // Both failing rows fail on the missing device, so one text fits them. A row that fails in
      // another way would need an expected text of its own.
      EXPECT_THAT(run.err, HasSubstr("не найден")) << label << ": the error is still told";
    }
  }
  // On a terminal: no progress line either.
  const CliRun terminal = env.CliOnTerminal({"read", "-p", "COM1", "-b", "9600", "-q"});
  EXPECT_EQ(terminal.code, 0);
  EXPECT_EQ(terminal.err, "");
}

TEST(CliHelp, HelpAndHelpWithACommandAreTheHelp) {
  Environment env;
  const CliRun help = env.Cli({"--help"});
  ASSERT_EQ(help.code, 0);
  EXPECT_THAT(help.out, HasSubstr("-q, --quiet"));
  EXPECT_THAT(help.out, HasSubstr("tivlan-cli help [КОМАНДА]"));
  // A known command after "help" is accepted but does not narrow the text: the output must equal
  // that of --help to the byte.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"help"}, {"help", "write"}, {"help", "ports"}}) {
    const CliRun run = env.Cli(args);
    EXPECT_EQ(run.code, 0) << args.back();
    EXPECT_EQ(run.out, help.out) << args.back();
  }
  // The word after "help" is checked against the commands, and a second word is refused even if it
  // is a command too. Both are usage errors, code 64.
  const CliRun unknown = env.Cli({"help", "frobnicate"});
  EXPECT_EQ(unknown.code, 64);
  EXPECT_THAT(unknown.err, HasSubstr("неизвестная команда «frobnicate»"));
  const CliRun extra = env.Cli({"help", "write", "read"});
  EXPECT_EQ(extra.code, 64);
  EXPECT_THAT(extra.err, HasSubstr("help: лишний аргумент «read»"));
}

TEST(CliStatusLine, NamesItsExchangeAndSaysPlainlyWhenAllIsWell) {
  StandInPrinter printer;
  StandInPrinter noPaper({"--fault", "status=2:0@2"});
  ASSERT_TRUE(printer.Started() && noPaper.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  env.SetCom(2, noPaper.Path());
  const std::string file = env.WriteFile("h.txt", "1\n2\n3\n4\n5\n6\n7\n8\n");
  const CliRun write = env.Cli({"write", "-p", "COM1", "-b", "9600", file});
  EXPECT_EQ(write.code, 0) << write.err;
  EXPECT_THAT(write.out, HasSubstr("\nсостояние (проверка строки 8): ошибок нет (00 00 00 00 00 00)\n"));
  const CliRun noVerify = env.Cli({"write", "-p", "COM1", "-b", "9600", "--no-verify", file});
  EXPECT_THAT(noVerify.out, HasSubstr("\nсостояние (запись строки 8): ошибок нет (00 00 00 00 00 00)\n"));
  const CliRun failed = env.Cli({"write", "-p", "COM2", "-b", "9600", file});
  EXPECT_EQ(failed.code, 1) << failed.err;
  EXPECT_THAT(failed.out, HasSubstr("\nсостояние (запись строки 1): 00 00 01 00 00 00\nфлаг: Нет бумаги\n"));
}

TEST(CliAutoPort, FindingNothingNamesNoPort) {
  StandInPrinter silent({"--fault", "silence"});
  ASSERT_TRUE(silent.Started());
  Environment env;
  // COM3 opens but its printer never replies, so the search ends with 2, no answer, and not with
  // the 3 of a port that does not open.
  env.SetCom(3, silent.Path());
  for (const bool terminal : {false, true}) {
    const std::vector<std::string> args = {"status", "-p", "auto", "--probe-wait", "100"};
    const CliRun run = terminal ? env.CliOnTerminal(args) : env.Cli(args);
    EXPECT_EQ(run.code, 2) << run.err;
    // Both streams are searched, with and without a terminal, because "auto" is a request and not
    // the name of a port.
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("порт: auto")));
    EXPECT_THAT(run.err, HasSubstr("принтер не найден ни на одном COM-порту"));
  }
}

// What this machine's C library says for ENOENT in a locale ("" when the locale is not installed).
std::string SystemText(const char* locale) {
  // LC_CTYPE goes along with LC_MESSAGES because the C library converts its messages to the
  // character set of that category. The locale object is separate, so the test process keeps its
  // own locale.
  const locale_t messages = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, locale, nullptr);
  if (messages == nullptr) {
    return {};
  }
  // The text is copied into a string before the locale it came from is freed.
  std::string text = ::strerror_l(ENOENT, messages);
  ::freelocale(messages);
  return text;
}

TEST(CliSystemTexts, FollowTheUsersLanguageWhereTheSystemHasIt) {
  // This environment only supplies the missing path. Each locale gets a fresh one below, so no
  // setting carries over from one pass to the next.
  Environment env;
  const std::string missing = env.Missing("device");
  for (const char* locale : {"C", "ru_RU.UTF-8", "uk_UA.UTF-8"}) {
    Environment run;
    run.Set("LC_ALL", locale);
    // In GNU gettext LANGUAGE outranks LC_ALL when the message catalogue is chosen, so a value
    // left there could override the locale under test.
    run.Set("LANGUAGE", "");
    // The expected text comes from the same C library on the same machine, so the test does not
    // depend on how that library words the error.
    const std::string expected = SystemText(locale);
    const CliRun status = run.Cli({"status", "-p", missing, "-b", "9600"});
    EXPECT_EQ(status.code, 3) << locale;
    // A locale not installed here leaves the C library's English.
    EXPECT_THAT(status.err, HasSubstr("(" + (expected.empty() ? SystemText("C") : expected) + ")")) << locale;
  }
}

}  // namespace
}  // namespace cli_test

namespace cli_test {
namespace {

// Each case is paired with the text of a hint; hinted says whether standard error must hold that
// text or must lack it.
struct HintCase {
  std::string name;
  std::vector<std::string> args;  // "{file}": the case's header file
  std::string file;               // its content
  int code;
  bool hinted;
};

// The cases that expect a hint stand beside close neighbours that must not give it, such as COM9
// beside COM8, or a fixed rate beside a search that has already tried the rates.
TEST(CliNextStep, AFailureTheUserCanMendSaysHow) {
  StandInPrinter silent({"--fault", "silence"});
  ASSERT_TRUE(silent.Started());
  const std::string rateHint = "Без -b (или с -b auto) скорость принтера подбирается сама.";
  const std::string comHint = "COM-порты этой программы — COM1…COM8";
  const std::string breakHint = "в конце файла нужен ещё один перевод строки";
  const std::vector<std::pair<HintCase, std::string>> cases = {
      {{"fixed rate, no answer", {"status", "-p", "COM1", "-b", "9600"}, "", 2, true}, rateHint},
      {{"the search, no answer", {"status", "-p", "COM1", "--probe-wait", "100"}, "", 2, false}, rateHint},
      {{"apply at a fixed rate", {"apply", "-p", "COM1", "-b", "19200", "{file}"}, "1\n2\n3\n4\n5\n6\n7\n8\n", 2,
        true},
       rateHint},
      {{"COM9", {"status", "-p", "COM9", "-b", "9600"}, "", 3, true}, comHint},
      {{"COM8", {"status", "-p", "COM8", "-b", "9600"}, "", 3, false}, comHint},
      {{"seven lines", {"write", "-p", "COM1", "{file}"}, "1\n2\n3\n4\n5\n6\n7\n", 65, true}, breakHint},
      {{"seven, the last unended", {"write", "-p", "COM1", "{file}"}, "1\n2\n3\n4\n5\n6\n7", 65, false},
       breakHint},
      {{"six lines", {"write", "-p", "COM1", "{file}"}, "1\n2\n3\n4\n5\n6\n", 65, false}, breakHint},
  };
  for (const auto& [c, hint] : cases) {
    Environment env;
    env.SetCom(1, silent.Path());
    // A copy, since the table is const and "{file}" has to become a path made by this case's own
    // environment.
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == "{file}") {
        arg = env.WriteFile("h.txt", c.file);
      }
    }
    const CliRun run = env.Cli(args);
    EXPECT_EQ(run.code, c.code) << c.name << ": " << run.err;
    EXPECT_EQ(run.err.find(hint) != std::string::npos, c.hinted) << c.name << ": " << run.err;
    // For a missing prefix find returns npos, the largest value, so the comparison fails in that
    // case too.
    if (c.hinted) {
      // The hint's line is the CLI's own, and the cause still comes first.
      EXPECT_LT(run.err.find("tivlan-cli: "), run.err.find(hint)) << c.name;
    }
  }
}

}  // namespace
}  // namespace cli_test
