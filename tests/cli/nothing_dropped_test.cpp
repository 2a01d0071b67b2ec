// What the user asked for is never dropped: read -o saves its file with
// --json as without, and the JSON names it; when standard output fails
// after the job (a full disk, a closed pipe) the whole account goes to
// standard error and no signal ends the program first; a backup of a
// device named "./x" or "../w/h" is no hidden file; ports --probe and
// status say the same of a plain file. And what the printer holds never
// reaches the terminal as control.

#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::vector<std::string> kLines = {"ТОВ \"Ромашка\"", "м. Київ", "", "", "", "", "Дякуємо!", ""};
const std::vector<std::string> kOther = {"ТОВ \"Ромашка\"", "Магазин №3", "", "", "", "", "Дякуємо!", "Знижки"};

// Binary mode hands back the bytes as stored, so a comparison with HeaderFile is exact. A file
// that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A JSON null becomes "(null)", which keeps a line of unknown text apart from an empty line, whose
// text is "".
std::vector<std::string> Texts(const Json& list) {
  std::vector<std::string> texts;
  for (const Json& item : list.items) {
    texts.push_back(item.IsNull() ? "(null)" : item.text);
  }
  return texts;
}

// The kind of an item is not checked. A list the object does not have gives an empty vector,
// because operator[] answers a missing name with a null value, which has no items.
std::vector<double> Numbers(const Json& list) {
  std::vector<double> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(item.number);
  }
  return numbers;
}

// A folder that does not exist gives an empty list instead of an exception, so a test can ask for
// "nothing was saved" whether or not the folder was created. directory_iterator promises no order,
// hence the sort.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (std::filesystem::is_directory(folder)) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A line feed passes because it ends the program's own lines; a tab, a carriage return and DEL
// count as control.
bool HasControlByte(const std::string& text) {
  for (const char c : text) {
    // The texts are Cyrillic in UTF-8, with bytes of 0x80 and above. Where char is signed, 0xD0
    // would be -48, below 0x20, and ordinary text would be taken for control; as unsigned it is
    // 208.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\n') || b == 0x7F) {
      return true;
    }
  }
  return false;
}

TEST(CliReadOutput, SavesTheFileWithJsonAsWithoutAndTheJsonNamesIt) {
  StandInPrinter printer(StoredLines(kLines));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  for (const bool json : {false, true}) {
    for (const char* before : {"", "old content\n"}) {
      SCOPED_TRACE(std::string(json ? "--json" : "text") + (before[0] != '\0' ? ", over an old file" : ""));
      const std::string file = env.Dir() + "/shop.txt";
      // Each of the four rounds uses the same path, so the file of the round before must go first.
      // Otherwise the rounds meant to start with no file would overwrite one, and a run that saved
      // nothing could still pass.
      std::filesystem::remove(file);
      if (before[0] != '\0') {
        env.WriteFile("shop.txt", before);
      }
      std::vector<std::string> args = {"read", "-p", "COM1", "-b", "9600", "-o", file};
      if (json) {
        args.emplace_back("--json");
      }
      const CliRun run = env.Cli(args);
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_EQ(Slurp(file), HeaderFile(kLines));
      if (json) {
        Json object;
        ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
        EXPECT_EQ(object["output"].text, file);
        EXPECT_EQ(Texts(object["lines"]), kLines);
      } else {
        EXPECT_THAT(run.out, HasSubstr("прочитаны строки 1–8, записаны в " + file + "\n"));
      }
    }
  }
  // Without -o the JSON says no file was saved.
  const CliRun plain = env.Cli({"read", "-p", "COM1", "-b", "9600", "--json"});
  Json object;
  ASSERT_TRUE(ParseJson(plain.out, object)) << plain.out;
  // The count is needed beside IsNull: operator[] also gives null for a name that is not there, so
  // IsNull alone would pass if the key were left out.
  EXPECT_TRUE(object.members.count("output") == 1 && object["output"].IsNull());
}

TEST(CliReadOutput, SeveralPortsWithJsonFillTheFolderOneFileAPort) {
  StandInPrinter first(StoredLines(kLines));
  StandInPrinter second(StoredLines(kOther));
  ASSERT_TRUE(first.Started() && second.Started());
  Environment env;
  env.SetCom(1, first.Path());
  env.SetCom(2, second.Path());
  // The run is given a folder that the test has not created; the trailing slash is part of the
  // argument, and the expected paths below are built straight on it.
  const std::string folder = env.Dir() + "/read/";
  const CliRun run = env.Cli({"read", "-p", "COM1", "-p", "COM2", "-b", "9600", "-o", folder, "--json"});
  EXPECT_EQ(run.code, 0) << run.err;
  const std::vector<std::string> objects = Lines(run.out);
  ASSERT_EQ(objects.size(), 2U) << run.out;
  // Keyed by port, so the check does not depend on which port's object is printed first.
  std::map<std::string, std::string> saved;
  for (const std::string& line : objects) {
    Json object;
    ASSERT_TRUE(ParseJson(line, object)) << line;
    const std::string path = object["output"].text;
    EXPECT_THAT(path, ::testing::MatchesRegex(folder + object["port"].text + "-[0-9]{8}-[0-9]{6}\\.txt"));
    saved[object["port"].text] = Slurp(path);
  }
  EXPECT_EQ(saved, (std::map<std::string, std::string>{{"COM1", HeaderFile(kLines)},
                                                        {"COM2", HeaderFile(kOther)}}));
  // Exactly two files: a leftover or an extra file in the folder fails here even when both named
  // files are right.
  EXPECT_EQ(FolderNames(folder).size(), 2U);
}

// Standard output that takes nothing: the printer is written, and the account is on standard error.
TEST(CliLostOutput, AFullDiskOrAClosedPipeSendsTheWholeAccountToStandardError) {
  enum class Sink { Full, ClosedPipe };
  struct Case {
    Sink sink;
    bool json;
    bool several;
  };
  const Case cases[] = {{Sink::Full, false, false},      {Sink::Full, true, false},
                        {Sink::ClosedPipe, false, false}, {Sink::ClosedPipe, true, false},
                        {Sink::ClosedPipe, false, true},  {Sink::ClosedPipe, true, true},
                        {Sink::Full, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sink == Sink::Full ? "/dev/full" : "closed pipe") + (c.json ? ", --json" : "") +
                 (c.several ? ", two ports" : ""));
    // New printers for each case, so the frame count below starts from zero. The second one is
    // started even when only COM1 is named on the command line.
    StandInPrinter printer(StoredLines(kLines));
    StandInPrinter other(StoredLines(kLines));
    ASSERT_TRUE(printer.Started() && other.Started());
    Environment env;
    env.SetCom(1, printer.Path());
    env.SetCom(2, other.Path());
    if (c.sink == Sink::Full) {
      env.SetOutput("/dev/full");
    } else {
      env.SetOutputClosedPipe();
    }
    std::vector<std::string> args = {"write", "-p", "COM1", "-b", "9600"};
    if (c.several) {
      args.insert(args.end(), {"-p", "COM2"});
    }
    if (c.json) {
      args.emplace_back("--json");
    }
    args.emplace_back("-");
    const CliRun run = env.Cli(args, HeaderFile(kOther));
    // 74 is the code for output that could not be written. A run ended by SIGPIPE would have no
    // exit code of its own, so this also shows that the closed pipe did not kill it.
    EXPECT_EQ(run.code, 74) << "a signal ended it before it said what it wrote: " << run.err;
    // 17 frames are one status request, eight line writes and eight reads back to verify them. A
    // run that gave up early because of its output would show fewer.
    EXPECT_EQ(printer.Frames().size(), 17U) << "the job ran whole";
    EXPECT_THAT(run.err, HasSubstr("tivlan-cli: стандартный вывод не записывается: "));
    const std::string prefix = c.several ? "COM1: " : "";
    if (c.json) {
      // Standard error also carries the warning and perhaps a table, so only lines that open with
      // a brace are parsed. Without this flag the loop would pass when no object for COM1 came at
      // all.
      bool found = false;
      for (const std::string& line : Lines(run.err)) {
        Json object;
        if (line.starts_with("{") && ParseJson(line, object) && object["port"].text == "COM1") {
          found = true;
          EXPECT_EQ(Numbers(object["written"]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
          EXPECT_EQ(Numbers(object["verified"]), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
        }
      }
      EXPECT_TRUE(found) << "no account of COM1 on standard error:\n" << run.err;
    } else {
      EXPECT_THAT(run.err, HasSubstr(prefix + "Записаны и проверены строки 1–8.\n"));
    }
    if (c.several) {
      // The table row gives the port's own result, 0, although the run as a whole exits 74: the
      // printer's job succeeded and only the output was lost.
      EXPECT_THAT(run.err, ::testing::ContainsRegex("COM1 +0 +готово"));
    }
  }
}

TEST(CliBackupName, ADevicePathFromHereOrAboveNeverGivesAHiddenName) {
  StandInPrinter printer(StoredLines(kLines));
  ASSERT_TRUE(printer.Started());
  Environment env;
  // The test stands in a folder that holds a link to the stand-in, and a folder beside it.
  const std::string here = env.Dir() + "/w";
  std::filesystem::create_directories(here + "/h");
  std::filesystem::create_symlink(printer.Path(), here + "/x");
  std::filesystem::create_symlink(printer.Path(), here + "/h/dev");
  // The port paths in the cases are relative and lead to the links only from w/h. From there ../x
  // is w/x, and ./../../w/x climbs two folders and comes down to the same link.
  ASSERT_EQ(::chdir((here + "/h").c_str()), 0);
  struct Case {
    const char* port;
    const char* stem;
  };
  // The expected stem drops the leading "." and ".." parts and joins the rest with "_":
  // ./../../w/x leaves w and x, so w_x. Kept as they are, those parts would start the name with a
  // dot, which hides the file.
  const Case cases[] = {{"../x", "x"}, {"./dev", "dev"}, {"../h/dev", "h_dev"}, {"./../../w/x", "w_x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    // A folder for each case, so that the single name found in it can only come from this case's
    // apply.
    const std::string folder = env.Dir() + "/backups-" + c.stem;
    const CliRun run = env.Cli({"apply", "-p", c.port, "-b", "9600", "--backup", folder, "--json", "-"},
                               HeaderFile(kOther));
    EXPECT_EQ(run.code, 0) << run.err;
    // Back to the first lines, so that the next case has a line to change.
    EXPECT_EQ(env.Cli({"write", "-p", c.port, "-b", "9600", "--no-verify", "-"}, HeaderFile(kLines)).code, 0);
    const std::vector<std::string> names = FolderNames(folder);
    // ASSERT, not EXPECT, because names[0] is read next and an empty list has no such element.
    ASSERT_EQ(names.size(), 1U);
    EXPECT_THAT(names[0], ::testing::MatchesRegex(std::string(c.stem) + "-[0-9]{8}-[0-9]{6}\\.txt"));
  }
}

TEST(CliPortsProbe, APlainFileIsNoComPortToPortsProbeAsToStatus) {
  Environment env;
  const std::string plain = env.WriteFile("plain", "not a device\n");
  env.SetCom(1, plain);
  const std::string words = plain + " не является COM-портом";
  const CliRun status = env.Cli({"status", "-p", "COM1", "-b", "9600"});
  EXPECT_EQ(status.code, 3);
  EXPECT_THAT(status.err, HasSubstr(words));
  const CliRun probe = env.Cli({"ports", "--probe", "--probe-wait", "100"});
  // For status the plain file is a failure with code 3; for ports it is one finding in a list, so
  // the run still exits 0 and the words stand on standard output.
  EXPECT_EQ(probe.code, 0) << probe.err;
  const std::vector<std::string> lines = Lines(probe.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines[0], HasSubstr(words));
  EXPECT_THAT(lines[0], Not(HasSubstr("доступен")));
  EXPECT_THAT(lines[0], Not(HasSubstr("принтер не отвечает")));
  const CliRun json = env.Cli({"ports", "--probe", "--probe-wait", "100", "--json"});
  Json object;
  ASSERT_TRUE(ParseJson(Lines(json.out).at(0), object)) << json.out;
  // Equality here, where the text output only has to contain the words: the JSON message carries
  // nothing before or after them.
  EXPECT_EQ(object["error"]["message"].text, words);
  EXPECT_TRUE(object["printer_baud"].IsNull());
}

// A printer whose line 1 holds a line break and line 2 an escape sequence.
const std::string kBroken = "a\nCOM9: Записано 1–8.";
// The hex escape in the literal ends at "[", which is no hex digit. A letter from a to f right
// after 1b would be taken into the escape and change the byte.
const std::string kColoured = "\x1b[31mred";

TEST(CliPrinterData, ControlBytesAreShownAsHexAndNoHeaderFileTakesThem) {
  StandInPrinter printer({"--line", "0=" + kBroken, "--line", "1=" + kColoured});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string file = env.Dir() + "/shop.txt";
  // This file holds known text before the runs, so the "old" case can show that a refused read
  // leaves it untouched, while shop.txt must not appear at all.
  const std::string old = env.WriteFile("old.txt", HeaderFile(kLines));
  struct Case {
    std::vector<std::string> args;
    const char* saved;  // the file -o names; "" for none
  };
  const Case cases[] = {
      {{"read", "-p", "COM1", "-b", "9600"}, ""},
      {{"read", "-p", "COM1", "-b", "9600", "-o", file}, "new"},
      {{"read", "-p", "COM1", "-b", "9600", "-o", old}, "old"},
      {{"read", "-p", "COM1", "-b", "9600", "-o", file, "--json"}, "new"},
      {{"read", "-p", "COM1", "-p", "COM2", "-b", "9600", "-o", file + "-dir/"}, "dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliRun run = env.Cli(c.args);
    EXPECT_EQ(run.code, 65) << run.err;
    // In kBroken the letter a is byte 1 and the line feed, 0x0A, is byte 2, which is the position
    // the message must give.
    EXPECT_THAT(run.err, HasSubstr("строка 1 из принтера не помещается в файл заголовка: байт 2 (0x0A)"));
    EXPECT_THAT(run.err, HasSubstr("a\\x0ACOM9: Записано 1–8."));
    EXPECT_FALSE(HasControlByte(run.out) || HasControlByte(run.err)) << run.out << run.err;
    // Were the line feed printed raw, the rest of the printer's text would begin a new line with
    // "COM9:", just like a port prefix of a several-port run. HasControlByte lets line feeds
    // through, so this loop has to catch it.
    for (const std::string& line : Lines(run.out + run.err)) {
      EXPECT_FALSE(line.starts_with("COM9")) << "a printer's line looks like the program's own";
    }
    // A std::string makes the comparisons below compare text; with const char* they would compare
    // addresses.
    const std::string saved = c.saved;
    if (saved == "new") {
      EXPECT_FALSE(std::filesystem::exists(file)) << "nothing is saved";
    } else if (saved == "old") {
      EXPECT_EQ(Slurp(old), HeaderFile(kLines));
    } else if (saved == "dir") {
      EXPECT_TRUE(FolderNames(file + "-dir/").empty());
    }
    if (std::find(c.args.begin(), c.args.end(), "--json") != c.args.end()) {
      Json object;
      ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
      EXPECT_EQ(object["error"]["kind"].text, "printer_data");
      EXPECT_EQ(object["error"]["code"].number, 65);
      // The path was asked for with -o, yet output is null, because nothing was saved there.
      EXPECT_TRUE(object["output"].IsNull());
    }
  }
  // JSON alone carries the lines as they are, escaped as JSON escapes them.
  const CliRun json = env.Cli({"read", "-p", "COM1", "-b", "9600", "--json"});
  EXPECT_EQ(json.code, 0) << json.err;
  // This catches a raw escape byte, but a raw line feed would pass it; that one is covered by the
  // strict parse and the comparison with kBroken below.
  EXPECT_FALSE(HasControlByte(json.out));
  Json object;
  ASSERT_TRUE(ParseJson(json.out, object)) << json.out;
  EXPECT_EQ(object["lines"].items.at(0).text, kBroken);
  EXPECT_EQ(object["lines"].items.at(1).text, kColoured);

  // apply shows the printer's old line with its bytes in hex.
  const CliRun apply = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--check", "-"}, HeaderFile(kLines));
  // With --check, lines that differ give code 6; without it, the apply runs in the backup test
  // exit 0 after changing lines.
  EXPECT_EQ(apply.code, 6) << apply.err;
  EXPECT_THAT(apply.out, HasSubstr("строка 2: «\\x1B[31mred» → «м. Київ»\n"));
  EXPECT_FALSE(HasControlByte(apply.out));
}

}  // namespace
}  // namespace cli_test
