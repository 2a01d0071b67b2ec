// The header file: what is accepted (and exactly which bytes then go to the
// printer), and what is refused with exit 65 before any port is opened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli_runner.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

const std::string kSeven = "1\n2\n3\n4\n5\n6\n7\n";

// Text as UTF-16 bytes after a byte-order mark, as Notepad saves "Unicode" (little-endian) and
// "Unicode big endian".
std::string Utf16(std::u16string_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Works on code units, not characters: U+1F600 arrives as two units and becomes four bytes, and
  // half a surrogate pair passes through unchanged, which a refused case relies on.
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // The braces build a string of exactly two chars, zero bytes included; parentheses would mean
    // a count and a fill character. For example '1' (0x0031) gives 00 31 big-endian and 31 00
    // little-endian.
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// One file that must be accepted. The sent list needs eight entries, because ExpectSent indexes it
// from 0 to 7 without checking its size.
struct Accepted {
  const char* name;
  std::string content;
  std::vector<std::string> extra;  // options
  std::vector<std::string> sent;   // the eight texts as the stand-in recorded them
};

// Writes each file with --no-verify and checks the eight texts the stand-in received.
void ExpectSent(const std::vector<Accepted>& cases) {
  StandInPrinter printer({"--line-limit", "60"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // Number of frames recorded before the current run. The printer lives through all the cases and
  // its list keeps growing, so each run is judged from this offset.
  std::size_t seen = 0;
  for (const Accepted& c : cases) {
    std::vector<std::string> args = {"write", "--no-verify", "-p", "COM1", "-b", "115200"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    // The file argument goes last, after the case's own options.
    args.push_back(env.WriteFile("header.txt", c.content));
    const CliRun run = env.Cli(args);
    EXPECT_EQ(run.code, 0) << c.name << ": " << run.err;
    const std::vector<std::string> frames = printer.Frames();
    // A run must add exactly nine frames: one that is not examined here, then the eight texts.
    // This has to be an ASSERT, since the loop below would otherwise index past the end of a
    // shorter list.
    ASSERT_EQ(frames.size(), seen + 9) << c.name;
    for (int k = 0; k < 8; ++k) {
      // A text frame is "43 ", the line's index from 0, then the text with nothing between. In the
      // second case seen is 9, so its first text "1" is frames[10] and must read "43 01".
      EXPECT_EQ(frames[seen + 1 + k], "43 " + std::to_string(k) + c.sent[k]) << c.name << ", line " << k + 1;
    }
    seen = frames.size();
  }
}

TEST(CliHeaderFile, AcceptedFilesSendExactlyTheirLines) {
  const std::string cyrillic36 = "Ґанок і ялинка: їжак, ще щось ЄЮЯ 36";
  // Guards the case that sits exactly on the default limit: 36 characters but 61 bytes in UTF-8,
  // so it passes only if the tool counts characters rather than bytes.
  ASSERT_EQ(cyrillic36.size(), 36U + 25);  // 25 Cyrillic letters of two bytes each
  const std::string long50(50, 'x');
  // A newline ends a line and does not start another, so kSeven plus "\n" is eight lines with the
  // last one empty, while kSeven plus "8" needs no final newline.
  const std::vector<Accepted> cases = {
      {"newline after every line", kSeven + "8\n", {}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"no newline after the 8th", kSeven + "8", {}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"empty 8th line", kSeven + "\n", {}, {"1", "2", "3", "4", "5", "6", "7", ""}},
      {"all empty", "\n\n\n\n\n\n\n\n", {}, {"", "", "", "", "", "", "", ""}},
      {"CRLF line ends",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n",
       {},
       {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"byte-order mark", "\xEF\xBB\xBF" + kSeven + "8\n", {}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {"36 characters of Windows-1251",
       cyrillic36 + "\n2\n3\n4\n5\n6\n7\n8\n",
       {},
       {cyrillic36, "2", "3", "4", "5", "6", "7", "8"}},
      {"euro, quotes and numero",
       "€ «№» „“ —\n2\n3\n4\n5\n6\n7\n8\n",
       {},
       {"€ «№» „“ —", "2", "3", "4", "5", "6", "7", "8"}},
      {"--max-length 50",
       long50 + "\n2\n3\n4\n5\n6\n7\n8\n",
       {"--max-length", "50"},
       {long50, "2", "3", "4", "5", "6", "7", "8"}},
  };
  ExpectSent(cases);
}

TEST(CliHeaderFile, FilesAsWindowsSavesThemSendTheirLines) {
  // Saved on Windows: "Unicode" both ways round, with CR LF; "ANSI" (Windows-1251) with --encoding.
  const std::u16string notepad = u"ТОВ «Ромашка»\r\nвул. Хрещатик, 1\r\n3\r\n4\r\n5\r\n6\r\n7\r\n€ 8\r\n";
  const std::vector<std::string> notepadSent = {
      "ТОВ «Ромашка»", "вул. Хрещатик, 1", "3", "4", "5", "6", "7", "€ 8"};
  // The same eight lines as the UTF-16 text, in Windows-1251 bytes (0x88 is the euro sign), so one
  // expected list serves both encodings.
  const std::string ansi =
      "\xD2\xCE\xC2 \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB\r\n"
      "\xE2\xF3\xEB. \xD5\xF0\xE5\xF9\xE0\xF2\xE8\xEA, 1\r\n3\r\n4\r\n5\r\n6\r\n7\r\n\x88 8\r\n";
  // A byte-order mark outranks --encoding. The last line "Ґ" shows it: its UTF-8 bytes D2 90 would
  // be two other characters if read as Windows-1251.
  ExpectSent({
      {"UTF-16 little-endian", Utf16(notepad, false), {}, notepadSent},
      {"UTF-16 big-endian", Utf16(notepad, true), {}, notepadSent},
      {"UTF-16 whatever --encoding says", Utf16(notepad, false), {"--encoding", "cp1251"}, notepadSent},
      {"Windows-1251 with --encoding cp1251", ansi, {"--encoding", "cp1251"}, notepadSent},
      {"--encoding=Windows-1251", ansi, {"--encoding=Windows-1251"}, notepadSent},
      {"a UTF-8 byte-order mark wins over --encoding cp1251",
       "\xEF\xBB\xBF" + kSeven + "Ґ\n",
       {"--encoding", "cp1251"},
       {"1", "2", "3", "4", "5", "6", "7", "Ґ"}},
      {"--encoding utf-8", kSeven + "8\n", {"--encoding", "UTF-8"}, {"1", "2", "3", "4", "5", "6", "7", "8"}},
  });
}

struct Refused {
  const char* name;
  std::string content;
  // Begins with ":" when the whole file is at fault and with ", строка N:" when one line is. It is
  // matched as a substring, so it may stop before the message does.
  std::string problem;  // what the message says after the file's name
  std::vector<std::string> extra = {};
};

TEST(CliHeaderFile, RefusedFilesNameTheLineAndTheProblemAndSendNothing) {
  const std::string ok = "2\n3\n4\n5\n6\n7\n8\n";
  // Several cases fix which problem wins or what advice follows. Forty letters and "☕" are too
  // long as well, yet character 41 is reported. At 37 characters the message suggests --max-length
  // 37, but at 219, above the maximum of 218, it gives no such hint. The zero-byte case passes the
  // length 16 (seven pairs, "8" and the zero), because a string built from the bare literal would
  // stop at the zero. The 20000 newlines are refused for size, not for their number of lines.
  const std::vector<Refused> cases = {
      {"seven lines", kSeven, ": 7 строк, а нужно ровно 8"},
      {"nine lines", kSeven + "8\n9\n", ": 9 строк, а нужно ровно 8"},
      {"an empty 9th line", kSeven + "8\n\n", ": 9 строк, а нужно ровно 8"},
      {"empty file", "", ": пустой, а нужно ровно 8"},
      {"only a byte-order mark", "\xEF\xBB\xBF", ": пустой, а нужно ровно 8"},
      {"two UTF-8 byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF" + kSeven + "8\n",
       ", строка 1: вторая метка порядка байтов (U+FEFF) сразу после первой; в начале файла бывает только "
       "одна"},
      {"two byte-order marks under --encoding cp1251",
       "\xEF\xBB\xBF\xEF\xBB\xBF" + kSeven + "8\n",
       ", строка 1: вторая метка порядка байтов (U+FEFF)",
       {"--encoding", "cp1251"}},
      {"a UTF-16 byte-order mark and a second one", Utf16(u"\uFEFF1\n2\n3\n4\n5\n6\n7\n8\n", true),
       ", строка 1: вторая метка порядка байтов (U+FEFF)"},
      {"37 characters", std::string(37, 'a') + "\n" + ok,
       ", строка 1: 37 символов, а можно не больше 36\n"
       "tivlan-cli: Строки длиннее 36 символов, если принтер их печатает (широкая лента), принимаются с "
       "--max-length 37 (не больше 218)."},
      {"21 characters under --max-length 20",
       "1\n" + std::string(21, 'b') + "\n3\n4\n5\n6\n7\n8\n",
       ", строка 2: 21 символ, а можно не больше 20\ntivlan-cli: Строки длиннее 20 символов",
       {"--max-length", "20"}},
      {"219 characters: no --max-length takes them", std::string(219, 'c') + "\n" + ok,
       ", строка 1: 219 символов, а можно не больше 36\ntivlan-cli: Ничего не отправлено."},
      {"too long and a character Windows-1251 lacks: the character is the problem",
       std::string(40, 'd') + "☕\n" + ok,
       ", строка 1: символа 41 «☕» (U+2615) нет в кодовой странице Windows-1251\ntivlan-cli: Ничего не "
       "отправлено."},
      {"a character Windows-1251 lacks", "1\n2\nкава ☕\n4\n5\n6\n7\n8\n",
       ", строка 3: символа 6 «☕» (U+2615) нет в кодовой странице Windows-1251"},
      {"Chinese", kSeven + "中文\n",
       ", строка 8: символа 1 «中» (U+4E2D) нет в кодовой странице Windows-1251"},
      {"bytes that are not UTF-8", "1\n2\n3\nab\xFF\n5\n6\n7\n8\n",
       ", строка 4: байты не в кодировке UTF-8 (байт 0xFF после 2 символов)\n"
       "tivlan-cli: Файл в кодировке Windows-1251 («ANSI» в Блокноте) читается с --encoding cp1251; "
       "или сохраните его в UTF-8 (в Блокноте: «Сохранить как», кодировка UTF-8)."},
      {"Windows-1251 bytes instead of UTF-8", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n" + ok,
       ", строка 1: байты не в кодировке UTF-8 (байт 0xCF после 0 символов)\ntivlan-cli: Файл в кодировке "
       "Windows-1251"},
      {"not UTF-8 after a UTF-8 byte-order mark: no other way to read it", "\xEF\xBB\xBF" + kSeven + "\xFF\n",
       ", строка 8: байты не в кодировке UTF-8 (байт 0xFF после 0 символов)\ntivlan-cli: Ничего не "
       "отправлено."},
      {"UTF-16 with an odd number of bytes", Utf16(u"1\n2\n3\n4\n5\n6\n7\n8\n", false) + "x",
       ": текст UTF-16 (так говорит метка порядка байтов в начале), но число байтов в нём нечётное"},
      {"UTF-16 with half a surrogate pair", Utf16(u"1\n2\n3\n\xD83D\n5\n6\n7\n8\n", true),
       ", строка 4: в тексте UTF-16 половина суррогатной пары без второй (0xD83D)"},
      {"UTF-16 with a character Windows-1251 lacks", Utf16(u"1\n2\n\U0001F600\n4\n5\n6\n7\n8\n", false),
       ", строка 3: символа 1 «\U0001F600» (U+1F600) нет в кодовой странице Windows-1251"},
      {"Windows-1251's one byte without a character",
       "1\n\x98\n3\n4\n5\n6\n7\n8\n",
       ", строка 2: символ 1 — управляющий (U+0098)",
       {"--encoding", "cp1251"}},
      {"an overlong form", "1\n2\n3\n4\n\xC0\xAF\n6\n7\n8\n", ", строка 5: байты не в кодировке UTF-8"},
      {"a tab", "1\n2\n3\n4\n5\na\tb\n7\n8\n", ", строка 6: символ 2 — управляющий (U+0009)"},
      {"a carriage return inside a line", "1\n2\n3\n4\n5\n6\nx\ry\n8\n",
       ", строка 7: символ 2 — управляющий (U+000D)"},
      {"a zero byte", std::string("1\n2\n3\n4\n5\n6\n7\n8\0", 16),
       ", строка 8: символ 2 — управляющий (U+0000)"},
      {"a C1 control", "1\n\xC2\x98\n3\n4\n5\n6\n7\n8\n", ", строка 2: символ 1 — управляющий (U+0098)"},
      {"far too large", std::string(20000, '\n'), ": больше 16384 байт"},
  };
  // One printer serves every case, so the single check for frames at the end covers all the runs.
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  for (const Refused& c : cases) {
    const std::string file = env.WriteFile("shop.txt", c.content);
    std::vector<std::string> args = {"write", "-p", "COM1", "-b", "9600"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(file);
    const CliRun run = env.Cli(args);
    // EXPECT rather than ASSERT lets the remaining cases run after a failure; the case name tells
    // them apart.
    EXPECT_EQ(run.code, 65) << c.name;
    EXPECT_THAT(run.err, HasSubstr("tivlan-cli: файл заголовка " + file + c.problem)) << c.name;
    EXPECT_THAT(run.err, HasSubstr("Ничего не отправлено.")) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // The same from standard input.
    args.back() = "-";
    // The content is now fed through standard input, and the message must give the same problem
    // with "стандартный ввод" in place of the path.
    const CliRun piped = env.Cli(args, c.content);
    EXPECT_EQ(piped.code, 65) << c.name;
    EXPECT_THAT(piped.err, HasSubstr("файл заголовка стандартный ввод" + c.problem)) << c.name;
  }
  // Refused before the port was opened: several ports, and not one frame.
  const CliRun several = env.Cli({"write", "-p", "COM1", "-p", "COM2", "-b", "9600", "-"}, kSeven);
  EXPECT_EQ(several.code, 65);
  EXPECT_TRUE(printer.Frames().empty());
}

TEST(CliHeaderFile, AFileThatCannotBeReadIsExit65) {
  Environment env;
  const std::string folder = env.Dir() + "/a-folder";
  // Without the folder the second run would merely repeat the missing-file case and could still
  // pass.
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  const CliRun missing = env.Cli({"write", "-p", "COM1", "-b", "9600", env.Missing("shop.txt")});
  EXPECT_EQ(missing.code, 65);
  EXPECT_THAT(missing.err, HasSubstr("файл заголовка " + env.Missing("shop.txt") + " не открывается"));
  const CliRun directory = env.Cli({"write", "-p", "COM1", "-b", "9600", folder});
  EXPECT_EQ(directory.code, 65);
  // Only the start of the message, up to the folder's path, is checked; the reason that follows is
  // left open.
  EXPECT_THAT(directory.err, HasSubstr("файл заголовка " + folder));
}

}  // namespace
}  // namespace cli_test
