// tivlan-cli in Ukrainian (LANG=uk_UA.UTF-8), through the real program: --help,
// a usage error, a bad header file, a port that does not open, the summary of
// several ports, and every line standard error gets in a table of failures.
// The Russian texts are the other tests'.

#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A valid header of eight lines, and the base of the bad ones: tests drop its last line or replace
// one. It holds none of the letters RussianOnlyLetter looks for, so a line echoed in an error
// would not pass for an untranslated text.
const std::vector<std::string> kLines = {"Магазин", "м. Київ", "вул. Хрещатик, 1", "", "", "", "Дякуємо", ""};

// The environment's language: only LANG set, as a Ukrainian desktop session has it.
void SpeakUkrainian(Environment& env) {
  // These three outrank LANG when the language of messages is chosen, so each is blanked to let
  // LANG decide.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
    env.Set(name, "");
  }
  env.Set("LANG", "uk_UA.UTF-8");
}

// The letters Russian has and Ukrainian has not: a text that holds one was not translated.
const char* RussianOnlyLetter(const std::string& line) {
  // Each letter takes two bytes in UTF-8, so the search is for strings and not for single
  // characters. The result points to a literal and stays valid after the call; nullptr means that
  // none was found.
  for (const char* letter : {"ы", "Ы", "э", "Э", "ъ", "Ъ", "ё", "Ё"}) {
    if (line.find(letter) != std::string::npos) {
      return letter;
    }
  }
  return nullptr;
}

TEST(CliInUkrainian, HelpIsUkrainianInTheSameLayout) {
  Environment env;
  SpeakUkrainian(env);
  const CliRun uk = env.Cli({"--help"});
  // A fresh environment without SpeakUkrainian gives the Russian help to compare with.
  const CliRun ru = Environment().Cli({"--help"});
  EXPECT_EQ(uk.code, 0);
  for (const char* text : {"Виклик:", "Команди:", "Параметри (довгі мають також форму --параметр=ЗНАЧЕННЯ):",
                           "tivlan-cli status -p ПОРТ [-b ШВИДКІСТЬ]", "Файл заголовка:",
                           "Коди завершення (з кількома портами — найбільший із кодів портів):",
                           "    3  порт не відкривається: не знайдено", "   74  стандартний вивід не записується",
                           "  -q, --quiet      на стандартний вивід лише те"}) {
    EXPECT_THAT(uk.out, HasSubstr(text));
  }
  EXPECT_THAT(ru.out, HasSubstr("Коды завершения"));
  // The same blocks in the same places: as many lines, the blank ones where the Russian has them.
  const std::vector<std::string> ukLines = Lines(uk.out);
  const std::vector<std::string> ruLines = Lines(ru.out);
  // Must stop the test on a mismatch, because the loop below uses the index of one list on the
  // other.
  ASSERT_EQ(ukLines.size(), ruLines.size());
  for (std::size_t i = 0; i < ukLines.size(); ++i) {
    // Only whether a line is blank is compared, which pins the blocks to their places without
    // tying the length of a translation to the original.
    EXPECT_EQ(ukLines[i].empty(), ruLines[i].empty()) << "line " << i + 1;
    EXPECT_EQ(RussianOnlyLetter(ukLines[i]), nullptr) << "line " << i + 1 << ": " << ukLines[i];
  }
}

TEST(CliInUkrainian, AUsageErrorSaysWhyAndWhereToLook) {
  Environment env;
  SpeakUkrainian(env);
  const CliRun run = env.Cli({"status", "-b", "9600"});
  EXPECT_EQ(run.code, 64);
  EXPECT_EQ(run.err,
            "tivlan-cli: status: не вказано порт (-p COMn, шлях до пристрою або auto) (докладно: tivlan-cli --help)\n");
  // COM1 leads to no device here, yet the code is 64 and not 3: the arguments are refused before
  // the port is tried.
  const CliRun twice = env.Cli({"write", "-p", "COM1", "--check", "-"});
  EXPECT_EQ(twice.code, 64);
  EXPECT_THAT(twice.err, HasSubstr("--check діє лише з apply"));
}

TEST(CliInUkrainian, ABadHeaderFileNamesTheFileTheLineAndThatNothingWasSent) {
  Environment env;
  SpeakUkrainian(env);
  // Everything but the last line. Each of the seven is ended by a line break below, so the count
  // in the message is 7 and no unended line clouds it.
  std::vector<std::string> seven(kLines.begin(), kLines.end() - 1);
  std::string sevenLines;
  for (const std::string& line : seven) {
    sevenLines += line + "\n";
  }
  // The "-" makes the program read the header from standard input, which the message then names in
  // place of a path. No printer stands behind COM1, so code 65 instead of 3 shows that the header
  // is checked before the port is opened.
  const CliRun short_ = env.Cli({"write", "-p", "COM1", "-b", "9600", "-"}, sevenLines);
  EXPECT_EQ(short_.code, 65);
  EXPECT_THAT(short_.err, HasSubstr("tivlan-cli: файл заголовка стандартний ввід: 7 рядків, а потрібно рівно 8"));
  EXPECT_THAT(short_.err, HasSubstr("tivlan-cli: Нічого не надіслано.\n"));

  std::vector<std::string> tooLong = kLines;
  tooLong[2] = std::string(40, 'x');
  const CliRun longLine = env.Cli({"write", "-p", "COM1", "-b", "9600", "-"}, HeaderFile(tooLong));
  EXPECT_EQ(longLine.code, 65);
  EXPECT_THAT(longLine.err, HasSubstr("tivlan-cli: файл заголовка стандартний ввід, рядок 3: "));
  EXPECT_THAT(longLine.err, HasSubstr("приймаються з --max-length 40 (не більше 218)."));

  // In UTF-8 the byte 0xCC opens a sequence of two, but 0xE0 cannot continue it. The error
  // therefore falls on the very first byte, after 0 characters. Eight line breaks keep the number
  // of lines right, so only the encoding is at fault.
  const std::string notUtf8 = env.WriteFile("ansi.txt", "\xCC\xE0\xE3\xE0\xE7\xE8\xED\n\n\n\n\n\n\n\n");
  const CliRun ansi = env.Cli({"write", "-p", "COM1", "-b", "9600", notUtf8});
  EXPECT_EQ(ansi.code, 65);
  EXPECT_THAT(ansi.err, HasSubstr("рядок 1: байти не в кодуванні UTF-8 (байт 0xCC після 0 символів)"));
  EXPECT_THAT(ansi.err, HasSubstr("читається з --encoding cp1251"));
}

TEST(CliInUkrainian, APortThatDoesNotOpenSaysWhyInUkrainian) {
  Environment env;
  SpeakUkrainian(env);
  // No device was set for COM1, so it leads to the environment's missing path, and the error is
  // expected to name that path.
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "9600"});
  EXPECT_EQ(run.code, 3);
  EXPECT_THAT(run.err, HasSubstr("tivlan-cli: порт " + env.Missing("")));
  EXPECT_THAT(run.err, HasSubstr(" не знайдено"));
  // "не найден" has none of the letters that RussianOnlyLetter knows, so the Russian wording is
  // ruled out by name.
  EXPECT_THAT(run.err, Not(HasSubstr("не найден")));
}

TEST(CliInUkrainian, SeveralPortsEndInAUkrainianSummaryTable) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  SpeakUkrainian(env);
  env.SetCom(1, printer.Path());
  // COM2 is left without a device on purpose: the run ends with 3, the larger of the two codes,
  // while the table still gives COM1 its 0.
  const CliRun run = env.Cli({"status", "-p", "COM1", "-p", "COM2", "-b", "9600"});
  EXPECT_EQ(run.code, 3);
  const std::vector<std::string> lines = Lines(run.out);
  // Guards the lookups from the end: with fewer than three lines the unsigned subtraction would
  // wrap round to a huge index.
  ASSERT_GE(lines.size(), 3U);
  EXPECT_EQ(lines[lines.size() - 3], "порт  код  підсумок");
  EXPECT_EQ(lines[lines.size() - 2], "COM1    0  готово");
  EXPECT_EQ(lines[lines.size() - 1], "COM2    3  порт не відкрито");
}

// apply's failure: the printer's message and the next step, as write has them.
TEST(CliInUkrainian, AFailedApplyNamesThePrinterMessageAndTheNextStep) {
  // The fault strikes at the third frame, so the exchanges before it succeed and the job fails
  // when it is already under way.
  StandInPrinter printer({"--fault", "status=2:0@3"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  SpeakUkrainian(env);
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"apply", "-p", "COM1", "-b", "19200", "-"}, HeaderFile(kLines));
  EXPECT_EQ(run.code, 1);
  // The printer's message must appear twice: at the end of the line that tells the cause, and
  // quoted in the advice on what to do next.
  EXPECT_THAT(run.err, HasSubstr(": Немає паперу\n"));
  EXPECT_THAT(run.err, HasSubstr("tivlan-cli: Усуньте причину («Немає паперу») і запустіть завдання знову.\n"));
}

// Every line tivlan-cli writes to standard error in Ukrainian, for each way a run can fail.
TEST(CliInUkrainian, NoFailureLeavesARussianTextOnStandardError) {
  struct Case {
    const char* name;
    std::vector<std::string> stand_in;  // the stand-in's arguments; empty: COM1 leads nowhere
    std::vector<std::string> args;
    std::string input;
  };
  std::vector<std::string> seven(kLines.begin(), kLines.end() - 1);
  std::string sevenLines;
  for (const std::string& line : seven) {
    sevenLines += line + "\n";
  }
  std::vector<std::string> bad = kLines;
  // A tab inside the fifth line is the control character of the case below; the other seven lines
  // stay valid.
  bad[4] = "tab\there";
  const std::string good = HeaderFile(kLines);
  // An "@" in a fault gives the number of the frame it strikes, so these jobs break midway, while
  // plain "silence" holds from the first frame. The odd UTF-16 text gives its length because it is
  // raw bytes: a two-byte mark and half of a character.
  const std::vector<Case> cases = {
      {"no command", {}, {}, ""},
      {"unknown command", {}, {"frobnicate"}, ""},
      {"unknown option", {}, {"status", "-p", "COM1", "--bogus"}, ""},
      {"bad rate", {}, {"status", "-p", "COM1", "-b", "4800"}, ""},
      {"no value", {}, {"status", "-p"}, ""},
      {"port twice", {}, {"status", "-p", "COM1", "-p", "COM1"}, ""},
      {"not a port", {}, {"status", "-p", "ttyUSB0"}, ""},
      {"-o with two ports", {}, {"read", "-p", "COM1", "-p", "COM2", "-o", "x"}, ""},
      {"bad encoding", {}, {"write", "-p", "COM1", "--encoding", "koi8-r", "-"}, good},
      {"seven lines", {}, {"write", "-p", "COM1", "-b", "9600", "-"}, sevenLines},
      {"a control character", {}, {"write", "-p", "COM1", "-b", "9600", "-"}, HeaderFile(bad)},
      {"an odd UTF-16 file", {}, {"write", "-p", "COM1", "-b", "9600", "-"}, std::string("\xFF\xFE\x41", 3)},
      {"two byte-order marks", {}, {"write", "-p", "COM1", "-b", "9600", "-"}, "\xEF\xBB\xBF\xEF\xBB\xBF" + good},
      {"missing header file", {}, {"write", "-p", "COM1", "-b", "9600", "/nonexistent/shop.txt"}, ""},
      {"port not found", {}, {"status", "-p", "COM1", "-b", "9600"}, ""},
      {"COM9", {}, {"status", "-p", "COM9", "-b", "9600"}, ""},
      {"no printer for -p auto", {}, {"status", "-p", "auto"}, ""},
      {"backup folder not made", {}, {"apply", "-p", "COM1", "--backup", "/proc/no/such", "-"}, good},
      {"no answer at a fixed rate", {"--fault", "silence"}, {"status", "-p", "COM1", "-b", "19200"}, ""},
      {"no answer at any rate", {"--fault", "silence"}, {"status", "-p", "COM1", "--probe-wait", "100"}, ""},
      {"paper out in a write", {"--fault", "status=2:0@6"}, {"write", "-p", "COM1", "-b", "19200", "-"}, good},
      {"line lost in a write", {"--fault", "hangup@4"}, {"write", "-p", "COM1", "-b", "19200", "-"}, good},
      {"garbled answer in a write", {"--fault", "checksum@4"}, {"write", "-p", "COM1", "-b", "19200", "-"}, good},
      {"paper out in an apply", {"--fault", "status=2:0@3"}, {"apply", "-p", "COM1", "-b", "19200", "-"}, good},
      {"line lost in an apply", {"--fault", "hangup@3"}, {"apply", "-p", "COM1", "-b", "19200", "-"}, good},
      {"silence in a read", {"--fault", "silence@3"}, {"read", "-p", "COM1", "-b", "19200"}, ""},
      {"several ports, one missing", {}, {"status", "-p", "COM1", "-p", "COM2", "-b", "9600"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case that needs one, so its frames are counted from 1 again and a line
    // hung up in one case does not spoil the next.
    std::unique_ptr<StandInPrinter> printer;
    Environment env;
    SpeakUkrainian(env);
    if (!c.stand_in.empty()) {
      printer = std::make_unique<StandInPrinter>(c.stand_in);
      ASSERT_TRUE(printer->Started());
      env.SetCom(1, printer->Path());
    }
    const CliRun run = env.Cli(c.args, c.input);
    // The exact code is left to other tests; here the run only has to fail. The check for an empty
    // standard error matters, as a failure that said nothing would pass the loop below without a
    // single line looked at.
    EXPECT_NE(run.code, 0);
    EXPECT_FALSE(run.err.empty());
    for (const std::string& line : Lines(run.err)) {
      EXPECT_EQ(RussianOnlyLetter(line), nullptr) << line;
    }
    // Standard output is searched as well, since a failed run can write there too, for example the
    // summary of several ports.
    for (const std::string& line : Lines(run.out)) {
      EXPECT_EQ(RussianOnlyLetter(line), nullptr) << line;
    }
  }
}

}  // namespace
}  // namespace cli_test
