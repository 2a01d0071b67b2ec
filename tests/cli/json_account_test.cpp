// The account as a script reads it, where a fault in it would go unseen by
// a check of the happy path: a read carries no write lists; apply's lists
// name only lines that differed, its "changed" counts a line that may have
// been written, its "lines" keep what the printer still holds, and its
// status and message are of the exchange that failed; a backup that cannot
// be saved stops apply before any write frame; two backups of one port in
// one second get two names; -p auto tries every COM up to COM8 and names
// only the COMs that lead to a device.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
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

const std::vector<std::string> kOld = {"ТОВ \"Ромашка\"", "Магазин старий", "вул. Хрещатик, 1", "", "", "",
                                       "Дякуємо!",        ""};
// Lines 2 and 8 differ from kOld.
const std::vector<std::string> kNew = {"ТОВ \"Ромашка\"", "Магазин №3", "вул. Хрещатик, 1", "", "", "",
                                       "Дякуємо!",        "Знижки щосуботи"};
// Only line 2 differs from kOld.
const std::vector<std::string> kOneDiffers = {"ТОВ \"Ромашка\"", "Магазин №3", "вул. Хрещатик, 1", "", "", "",
                                              "Дякуємо!",        ""};
const std::vector<std::string> kReadAll = {"74 W",  "43 I0", "43 I1", "43 I2", "43 I3",
                                           "43 I4", "43 I5", "43 I6", "43 I7"};
// The accepted frame that writes the first line that differs: after the status and the eight reads.
const std::string kFirstWrite = "10";

std::vector<double> Numbers(const Json& list) {
  std::vector<double> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(item.number);
  }
  return numbers;
}

std::vector<std::string> Texts(const Json& list) {
  std::vector<std::string> texts;
  for (const Json& item : list.items) {
    texts.push_back(item.IsNull() ? "(null)" : item.text);
  }
  return texts;
}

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

TEST(CliJsonAccount, AReadCarriesNoWriteLists) {
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  for (const char* fault : {"", "silence@5"}) {
    SCOPED_TRACE(fault);
    StandInPrinter faulty(fault[0] == '\0' ? StoredLines(kOld) : std::vector<std::string>{"--fault", fault});
    ASSERT_TRUE(faulty.Started());
    env.SetCom(2, faulty.Path());
    const CliRun run = env.Cli({"read", "-p", "COM2", "-b", "9600", "--json"});
    Json object;
    ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
    for (const char* list : {"written", "unconfirmed", "not_written", "mismatched"}) {
      EXPECT_TRUE(object[list].items.empty()) << list;
    }
    EXPECT_TRUE(object["read_back"].IsNull());
  }
}

TEST(CliJsonAccount, ApplyNamesOnlyLinesThatDifferedAndKeepsWhatThePrinterStillHolds) {
  struct Case {
    const char* fault;
    std::vector<std::string> file;
    std::vector<double> written, unconfirmed, notWritten;
    bool changed;
    std::vector<std::string> lines;  // "(null)" for a line whose text is unknown
  };
  const std::string n = "(null)";
  const Case cases[] = {
      // The first write refused: lines 2 and 8 not written, and the printer still holds their old texts.
      {"refuse@10", kNew, {}, {}, {2, 8}, false, kOld},
      // The only line that differs went unconfirmed: it may have been written.
      {"silence@10", kOneDiffers, {}, {2}, {}, true, {kOld[0], n, kOld[2], "", "", "", kOld[6], ""}},
      // The second write unconfirmed: line 2 written, 8 unknown; nothing else named.
      {"silence@11", kNew, {2}, {8}, {}, true, {kOld[0], kNew[1], kOld[2], "", "", "", kOld[6], n}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    StandInPrinter printer(StoredLines(kOld));
    StandInPrinter faulty([&] {
      std::vector<std::string> args = StoredLines(kOld);
      args.insert(args.end(), {"--fault", c.fault});
      return args;
    }());
    ASSERT_TRUE(printer.Started() && faulty.Started());
    Environment env;
    env.SetCom(1, faulty.Path());
    const CliRun run = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--json", "-"}, HeaderFile(c.file));
    EXPECT_NE(run.code, 0);
    Json object;
    ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
    EXPECT_EQ(Numbers(object["written"]), c.written);
    EXPECT_EQ(Numbers(object["unconfirmed"]), c.unconfirmed);
    EXPECT_EQ(Numbers(object["not_written"]), c.notWritten);
    EXPECT_EQ(object["changed"].boolean, c.changed);
    EXPECT_EQ(Texts(object["lines"]), c.lines);
  }
}

std::vector<std::string> OutOfPaperAtTheFirstWrite() {
  std::vector<std::string> args = StoredLines(kOld);
  args.insert(args.end(), {"--fault", "status=2:0@" + kFirstWrite});
  return args;
}

TEST(CliJsonAccount, ApplysStatusAndMessageAreOfTheExchangeThatFailed) {
  StandInPrinter printer(OutOfPaperAtTheFirstWrite());
  StandInPrinter again(OutOfPaperAtTheFirstWrite());
  ASSERT_TRUE(printer.Started() && again.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  env.SetCom(2, again.Path());
  const CliRun json = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--json", "-"}, HeaderFile(kNew));
  EXPECT_EQ(json.code, 1) << json.err;
  Json object;
  ASSERT_TRUE(ParseJson(json.out, object)) << json.out;
  EXPECT_EQ(object["status"].text, "00 00 01 00 00 00");
  EXPECT_EQ(Texts(object["flags"]), std::vector<std::string>{"Нет бумаги"});
  EXPECT_EQ(object["error"]["kind"].text, "printer_status");
  EXPECT_THAT(object["error"]["message"].text, HasSubstr("запись строки 2: Нет бумаги"));
  const CliRun text = env.Cli({"apply", "-p", "COM2", "-b", "9600", "-"}, HeaderFile(kNew));
  EXPECT_THAT(text.out, HasSubstr("состояние (запись строки 2): 00 00 01 00 00 00\nфлаг: Нет бумаги\n"));
  EXPECT_THAT(text.err, HasSubstr("запись строки 2: Нет бумаги"));
}

TEST(CliBackupFails, ABackupThatCannotBeSavedStopsApplyBeforeAnyWriteFrame) {
  Environment env;
  const std::string plain = env.WriteFile("plain", "a file\n");
  struct Case {
    const char* what;
    std::vector<std::string> stored;
    std::string folder;
    std::vector<std::string> frames;  // all the printer got
    const char* words;
  };
  std::vector<std::string> control = StoredLines(kOld);
  control.insert(control.end(), {"--line", "3=\x1b[31m"});
  const Case cases[] = {
      {"a folder no one may write", StoredLines(kOld), "/proc", kReadAll, "копия не сохранена"},
      {"a printer line no header file carries", control, env.Dir() + "/backups", kReadAll,
       "копия не сохраняется: строка 4"},
      {"a folder under a plain file", StoredLines(kOld), plain + "/backups", {}, "не создаётся"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInPrinter printer(c.stored);
    ASSERT_TRUE(printer.Started());
    env.SetCom(1, printer.Path());
    const CliRun run = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--backup", c.folder, "-"}, HeaderFile(kNew));
    EXPECT_EQ(run.code, 74) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.words));
    EXPECT_EQ(printer.Frames(), c.frames);
    const CliRun json =
        env.Cli({"apply", "-p", "COM1", "-b", "9600", "--backup", c.folder, "--json", "-"}, HeaderFile(kNew));
    EXPECT_EQ(json.code, 74);
    Json object;
    ASSERT_TRUE(ParseJson(Lines(json.out).at(0), object)) << json.out;
    EXPECT_EQ(object["error"]["kind"].text, "output");
  }
  EXPECT_TRUE(FolderNames(env.Dir() + "/backups").empty());
}

// The stamp of a local time, as the program names its backups.
std::string Stamp(std::time_t when) {
  std::tm local{};
  (void)::localtime_r(&when, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local));
}

TEST(CliBackupFails, ASecondBackupOfOnePortInOneSecondGetsDashTwo) {
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string folder = env.Dir() + "/backups";
  std::filesystem::create_directories(folder);
  // A first backup already taken this second (and for each of the next ones the run may start in).
  const std::time_t now = std::time(nullptr);
  for (int k = 0; k < 60; ++k) {
    std::ofstream(folder + "/COM1-" + Stamp(now + k) + ".txt") << "first\n";
  }
  const CliRun run = env.Cli({"apply", "-p", "COM1", "-b", "9600", "--backup", folder, "--json", "-"},
                             HeaderFile(kNew));
  EXPECT_EQ(run.code, 0) << run.err;
  Json object;
  ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
  EXPECT_THAT(object["backup"].text, ::testing::MatchesRegex(folder + "/COM1-[0-9]{8}-[0-9]{6}-2\\.txt"));
  for (const std::string& name : FolderNames(folder)) {
    if (!name.ends_with("-2.txt")) {
      std::ifstream in(folder + "/" + name);
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(line, "first") << name << " was overwritten";
    }
  }
}

TEST(CliAuto, TriesEveryComUpToCom8AndNamesOnlyThoseThatLeadToADevice) {
  StandInPrinter silent({"--fault", "silence"});
  StandInPrinter printer(StoredLines(kOld));
  ASSERT_TRUE(silent.Started() && printer.Started());
  Environment env;
  // COM1 and COM3..7 lead to missing paths; COM2 to a silent printer; COM8 to the printer.
  env.SetCom(2, silent.Path());
  env.SetCom(8, printer.Path());
  const CliRun found = env.Cli({"status", "-p", "auto", "--probe-wait", "100", "--json"});
  EXPECT_EQ(found.code, 0) << found.err;
  Json object;
  ASSERT_TRUE(ParseJson(found.out, object)) << found.out << found.err;
  EXPECT_EQ(object["port"].text, "COM8");

  Environment none;
  none.SetCom(2, silent.Path());
  const CliRun missing = none.Cli({"status", "-p", "auto", "--probe-wait", "100"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("COM2 (" + silent.Path() + "): нет ответа"));
  for (int com : {1, 3, 4, 5, 6, 7, 8}) {
    EXPECT_THAT(missing.err, Not(HasSubstr("COM" + std::to_string(com) + " ("))) << "COM" << com;
  }
}

}  // namespace
}  // namespace cli_test
