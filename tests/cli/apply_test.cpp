// tivlan-cli apply against printer stand-ins: a printer that holds the file
// gets no write frame; of lines that differ exactly those are written and
// read back; --check writes nothing and says by its exit code whether the
// printer holds the file; --backup saves the old lines where apply of them
// restores them; -p auto and a missing -b find the printer. The stand-in's
// record of frames is the judge.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

const std::vector<std::string> kOld = {
    "ТОВ \"Ромашка\"", "Магазин старий", "вул. Хрещатик, 1", "", "", "", "Дякуємо!", ""};
const std::vector<std::string> kNew = {"ТОВ \"Ромашка\"", "Магазин №3",     "вул. Хрещатик, 1", "", "", "",
                                       "Дякуємо!",        "Знижки щосуботи"};
const std::vector<std::string> kReadAll = {"74 W",  "43 I0", "43 I1", "43 I2", "43 I3",
                                           "43 I4", "43 I5", "43 I6", "43 I7"};

// The frames after the status check and the eight lines read.
std::vector<std::string> AfterTheRead(const std::vector<std::string>& frames) {
  // EXPECT and not ASSERT, because a gtest ASSERT needs a function returning void; the lines below
  // must therefore cope with a short record. std::min keeps the compared range inside it, and a
  // record of nine frames or fewer gives an empty remainder.
  EXPECT_GE(frames.size(), kReadAll.size());
  EXPECT_EQ(
      std::vector<std::string>(frames.begin(), frames.begin() + std::min(frames.size(), kReadAll.size())),
      kReadAll);
  return frames.size() > kReadAll.size() ? std::vector<std::string>(frames.begin() + 9, frames.end())
                                         : std::vector<std::string>();
}

std::vector<double> Numbers(const Json& list) {
  std::vector<double> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(item.number);
  }
  return numbers;
}

// A null item becomes (null), so that it cannot pass for an empty header line when the result is
// compared with kOld or kNew.
std::vector<std::string> Texts(const Json& list) {
  std::vector<std::string> texts;
  for (const Json& item : list.items) {
    texts.push_back(item.IsNull() ? "(null)" : item.text);
  }
  return texts;
}

// Reads in binary, so the result can be compared with HeaderFile byte for byte; a file that cannot
// be opened gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CliApply, WritesOnlyTheLinesThatDifferAndNothingWhenNoneDoes) {
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string file = env.WriteFile("shop.txt", HeaderFile(kNew));

  const CliRun run = env.Cli({"apply", "-p", "COM1", "-b", "19200", file});
  EXPECT_EQ(run.code, 0) << run.err;
  // Both writes come first, then one read for each written line: the read-back covers indexes 1
  // and 7, not all eight.
  EXPECT_EQ(AfterTheRead(printer.Frames()),
            (std::vector<std::string>{"43 1Магазин №3", "43 7Знижки щосуботи", "43 I1", "43 I7"}));
  EXPECT_THAT(run.out, HasSubstr("строка 2: «Магазин старий» → «Магазин №3»\n"
                                 "строка 8: «» → «Знижки щосуботи»\n"
                                 "Записаны и проверены строки 2, 8.\n"));
  EXPECT_EQ(run.err, "");

  // Now it holds the file: not one write frame, and the JSON says nothing changed.
  const std::size_t before = printer.Frames().size();
  // The record grows across runs, so the count taken before this run marks where its own frames
  // begin. The - makes apply take the lines from standard input, which Cli feeds.
  const CliRun again = env.Cli({"apply", "-p", "COM1", "-b", "19200", "--json", "-"}, HeaderFile(kNew));
  EXPECT_EQ(again.code, 0) << again.err;
  const std::vector<std::string> frames = printer.Frames();
  EXPECT_EQ(std::vector<std::string>(frames.begin() + static_cast<long>(before), frames.end()), kReadAll);
  Json object;
  ASSERT_TRUE(ParseJson(again.out, object)) << again.out;
  EXPECT_FALSE(object["changed"].boolean);
  EXPECT_TRUE(object["changed_lines"].items.empty());
  EXPECT_EQ(Texts(object["before"]), kNew);
  EXPECT_EQ(Texts(object["lines"]), kNew);
  EXPECT_TRUE(object["written"].items.empty());
  EXPECT_TRUE(object["read_back"].IsNull());
  EXPECT_TRUE(object["backup"].IsNull());
  EXPECT_TRUE(object["error"].IsNull());
}

TEST(CliApply, CheckWritesNothingAndExitsSixWhenLinesDifferZeroWhenNot) {
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  struct Case {
    std::vector<std::string> file;
    int code;
    std::vector<double> changedLines;
    const char* sentence;
  };
  // One printer serves both cases, four runs together, and must still hold kOld at the end because
  // --check does not write. So before equals kOld in each case, while the exit code and the list
  // of lines depend on the file alone.
  const Case cases[] = {
      {kNew, 6, {2, 8}, "Отличаются строки 2, 8: ничего не записано."},
      {kOld, 0, {}, "Принтер уже хранит эти строки: ничего не записано."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    const std::string file = env.WriteFile("check.txt", HeaderFile(c.file));
    const CliRun text = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--check", file});
    EXPECT_EQ(text.code, c.code) << text.err;
    EXPECT_THAT(text.out, HasSubstr(std::string(c.sentence) + "\n"));
    const CliRun json = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--check", "--json", file});
    EXPECT_EQ(json.code, c.code);
    Json object;
    ASSERT_TRUE(ParseJson(json.out, object)) << json.out;
    EXPECT_EQ(object["changed"].boolean, c.code == 6);
    EXPECT_EQ(Numbers(object["changed_lines"]), c.changedLines);
    EXPECT_EQ(Texts(object["before"]), kOld);
    EXPECT_TRUE(object["error"].IsNull());
  }
  // The record covers the four runs above. A read frame starts with 43 I, while a write has the
  // line's index in that place, as in 43 1, so the prefix tells them apart.
  for (const std::string& frame : printer.Frames()) {
    EXPECT_TRUE(frame == "74 W" || frame.starts_with("43 I")) << "a write frame: " << frame;
  }
}

TEST(CliApply, TheBackupHoldsTheOldLinesAndApplyOfItRestoresThem) {
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string folder = env.Dir() + "/saved/backups";  // made by apply
  const std::string file = env.WriteFile("shop.txt", HeaderFile(kNew));

  // Nothing differs: nothing saved. Two that differ at once: two files, the second with -2.
  const CliRun none = env.Cli({"apply", "-p", "COM1", "--backup", folder, "-"}, HeaderFile(kOld));
  EXPECT_EQ(none.code, 0) << none.err;
  // Passes whether the folder is absent or merely empty; is_empty is asked only when the folder
  // exists, since it throws on a missing path.
  EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));
  const CliRun run = env.Cli({"apply", "-p", "COM1", "--backup", folder, "--json", file});
  EXPECT_EQ(run.code, 0) << run.err;
  Json object;
  ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
  const std::string backup = object["backup"].text;
  EXPECT_THAT(backup, ::testing::MatchesRegex(folder + "/COM1-[0-9]{8}-[0-9]{6}\\.txt"));
  EXPECT_EQ(Slurp(backup), HeaderFile(kOld));
  EXPECT_TRUE(object["changed"].boolean);
  EXPECT_EQ(Numbers(object["written"]), (std::vector<double>{2, 8}));
  EXPECT_EQ(Numbers(object["verified"]), (std::vector<double>{2, 8}));

  const CliRun restore = env.Cli({"apply", "-p", printer.Path(), "--backup", folder, backup});
  EXPECT_EQ(restore.code, 0) << restore.err;
  EXPECT_THAT(restore.out, HasSubstr("Записаны и проверены строки 2, 8.\n"));
  const CliRun read = env.Cli({"read", "-p", "COM1"});
  EXPECT_EQ(read.out, HeaderFile(kOld));
  // The restore saved the new lines under the device's path made a file name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(names.size(), 2U);
  // directory_iterator gives no fixed order. Once sorted, the COM1 file comes first, because C is
  // below the underscore that the path's leading slash turns into, so names[1] is the file the
  // restore saved.
  std::sort(names.begin(), names.end());
  std::string stem = printer.Path();
  // Letters, digits, dot, underscore and hyphen stay, and other bytes become underscores:
  // /dev/pts/5 would give _dev_pts_5. The cast to unsigned char is needed because isalnum is
  // undefined for a negative char.
  for (char& c : stem) {
    const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
    c = kept ? c : '_';
  }
  EXPECT_THAT(names[1], ::testing::MatchesRegex(stem + "-[0-9]{8}-[0-9]{6}\\.txt"));
}

TEST(CliApply, AutoFindsThePrinterOnSomeComAtSomeRate) {
  StandInPrinter silent({"--fault", "silence"});
  StandInPrinter printer(StoredLines(kOld));
  StandInPrinter atRate({"--baud", "57600", "--line", "0=at 57600"});
  ASSERT_TRUE(silent.Started() && printer.Started() && atRate.Started());
  Environment env;
  // COM1 leads nowhere, COM2 to a silent printer, COM4 to one at 57600, COM6 to one at any rate.
  env.SetCom(2, silent.Path());
  env.SetCom(4, atRate.Path());
  env.SetCom(6, printer.Path());
  // COM6 would answer too, yet COM4 is expected: the lower number wins once the silent COM2 has
  // been passed over. The 100 ms probe wait keeps the search short on ports that do not answer.
  const CliRun run = env.Cli({"apply", "-p", "auto", "--probe-wait", "100", "--json", "-"}, HeaderFile(kNew));
  Json object;
  ASSERT_TRUE(ParseJson(run.out, object)) << run.out << run.err;
  EXPECT_EQ(object["port"].text, "COM4");
  EXPECT_EQ(object["device"].text, atRate.Path());
  EXPECT_EQ(object["baud"].number, 57600);
  EXPECT_EQ(run.code, 0) << run.err;
  const CliRun text = env.Cli({"status", "-p", "auto", "--probe-wait", "100"});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("найден на COM4 (" + atRate.Path() + "), 57600 бод\n"));

  // No -b at all is -b auto.
  const CliRun read = env.Cli({"read", "-p", "COM6", "--json"});
  EXPECT_EQ(read.code, 0) << read.err;
  Json readObject;
  ASSERT_TRUE(ParseJson(read.out, readObject)) << read.out;
  EXPECT_EQ(readObject["baud"].number, 9600);

  // Nothing answers: exit 2, and what was tried is named.
  Environment none;
  none.SetCom(3, silent.Path());
  const CliRun missing = none.Cli({"apply", "-p", "auto", "--probe-wait", "100", "-"}, HeaderFile(kNew));
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("принтер не найден ни на одном COM-порту"));
  EXPECT_THAT(missing.err,
              HasSubstr("COM3 (" + silent.Path() + "): нет ответа на 9600, 19200, 57600, 115200 бод"));
  // Across the searches above, the silent port may see only status commands: no header line is
  // read from or written to a port that has not answered.
  for (const std::string& frame : silent.Frames()) {
    EXPECT_EQ(frame, "74 W");
  }
}

TEST(CliApply, SeveralPortsEachApplyAndReadIntoAFolderGivesOneFilePerPort) {
  StandInPrinter holds(StoredLines(kNew));
  StandInPrinter differs(StoredLines(kOld));
  ASSERT_TRUE(holds.Started() && differs.Started());
  Environment env;
  env.SetCom(1, holds.Path());
  env.SetCom(2, differs.Path());
  const CliRun check = env.Cli({"apply", "-p", "COM1", "-p", "COM2", "--check", "-"}, HeaderFile(kNew));
  EXPECT_EQ(check.code, 6) << "the largest of 0 and 6: " << check.err;
  EXPECT_THAT(check.out, HasSubstr("COM1: Принтер уже хранит эти строки: ничего не записано.\n"));
  EXPECT_THAT(check.out, HasSubstr("COM2: Отличаются строки 2, 8: ничего не записано.\n"));
  EXPECT_THAT(check.out, ::testing::ContainsRegex("COM2 +6 +есть отличия"));

  const std::string folder = env.Dir() + "/read/";
  const CliRun read = env.Cli({"read", "-p", "COM1", "-p", "COM2", "-o", folder});
  EXPECT_EQ(read.code, 0) << read.err;
  // Keyed by the first four characters of the name, COM1 or COM2, which drops the time stamp and
  // makes the comparison independent of the order in which the folder is listed.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    files[name.substr(0, 4)] = Slurp(entry.path().string());
    EXPECT_THAT(name, ::testing::MatchesRegex("COM[12]-[0-9]{8}-[0-9]{6}\\.txt"));
  }
  EXPECT_EQ(files,
            (std::map<std::string, std::string>{{"COM1", HeaderFile(kNew)}, {"COM2", HeaderFile(kOld)}}));
  // Placed after both the --check run and the read, so it covers both: the printer on COM2 differs
  // from the file and still gets no write frame.
  for (const StandInPrinter* printer : {&holds, &differs}) {
    for (const std::string& frame : printer->Frames()) {
      EXPECT_TRUE(frame == "74 W" || frame.starts_with("43 I")) << "a write frame: " << frame;
    }
  }
}

}  // namespace
}  // namespace cli_test
