// tivlan-cli carries the job's account: every kind of error as one JSON
// object that parses back, the lines the printer holds as far as the job
// knows, standard output or -o that cannot be written (exit 74), two names
// of one device refused, and a stop signal with several ports.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include "cli_runner.h"
#include "faults/stand_in.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

const std::vector<std::string> kLines = {"Магазин", "№ 1", "вул. Хрещатик, 1", "", "", "", "Дякуємо", ""};

std::vector<int> Numbers(const Json& list) {
  std::vector<int> numbers;
  for (const Json& item : list.items) {
    numbers.push_back(static_cast<int>(item.number));
  }
  return numbers;
}

// The lines JSON says the printer holds: the text, or "null".
std::vector<std::string> Held(const Json& object) {
  // "null" stands for JSON's null and "" for a line known to be empty; merging the two would hide
  // a line the job knows nothing about. A test line must therefore not have the text null itself.
  std::vector<std::string> held;
  for (const Json& line : object["lines"].items) {
    held.push_back(line.IsNull() ? "null" : line.text);
  }
  return held;
}

// One fault with everything the job must report about it. The three number lists are compared for
// write alone; a read case leaves them empty and they are not looked at.
struct KindCase {
  const char* name;
  std::vector<std::string> printer;  // the stand-in's options
  const char* command;
  int code;
  const char* kind;
  std::vector<int> written;
  // Lines sent whose outcome is unknown, because the reply was damaged, cut off or carried an
  // error that leaves the storing open. They count neither as written nor as not written.
  std::vector<int> unconfirmed;
  std::vector<int> mismatched;
  std::vector<std::string> held;  // "null" for a line not known to be held
};

TEST(CliAccount, EveryKindOfPrinterErrorIsOneObjectWithTheAccountOfEachLine) {
  // Eight unknown lines, the report of a job that fails at the status check before it gets to a
  // line.
  const std::vector<std::string> none(8, "null");
  const KindCase cases[] = {
      {"silent printer", {"--fault", "silence"}, "write", 2, "no_reply", {}, {}, {}, none},
      {"refused at line 2",
       {"--fault", "refuse@3"},
       "write",
       1,
       "refused",
       {1},
       {},
       {},
       {kLines[0], "null", "null", "null", "null", "null", "null", "null"}},
      {"bad checksum at line 3",
       {"--fault", "checksum@4"},
       "write",
       1,
       "checksum",
       {1, 2},
       {3},
       {},
       {kLines[0], kLines[1], "null", "null", "null", "null", "null", "null"}},
      // The stand-in hangs up half-way through its answer to line 3 and is gone.
      {"line lost at line 3",
       {"--fault", "hangup@4"},
       "write",
       5,
       "line_lost",
       {1, 2},
       {3},
       {},
       {kLines[0], kLines[1], "null", "null", "null", "null", "null", "null"}},
      // The stand-in stores line 5 and answers «Нет бумаги»: it may hold it.
      {"paper out at line 5",
       {"--fault", "status=2:0@6"},
       "write",
       1,
       "printer_status",
       {1, 2, 3, 4},
       {5},
       {},
       {kLines[0], kLines[1], kLines[2], kLines[3], "null", "null", "null", "null"}},
      // «Синтаксическая ошибка»: the printer says it did not carry line 5 out.
      {"syntax error at line 5",
       {"--fault", "reject@6"},
       "write",
       1,
       "printer_status",
       {1, 2, 3, 4},
       {},
       {},
       {kLines[0], kLines[1], kLines[2], kLines[3], "null", "null", "null", "null"}},
      // Seven bytes kept of each line: only line 3 is longer.
      {"kept short",
       {"--store-limit", "7"},
       "write",
       4,
       "mismatch",
       {1, 2, 3, 4, 5, 6, 7, 8},
       {},
       {3},
       {kLines[0], kLines[1], "вул. Хр", "", "", "", kLines[6], ""}},
      {"read stopped at line 4",
       {"--fault", "silence@5"},
       "read",
       2,
       "no_reply",
       {},
       {},
       {},
       {kLines[0], kLines[1], kLines[2], "null", "null", "null", "null", "null"}},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> options = StoredLines(kLines);
    options.insert(options.end(), c.printer.begin(), c.printer.end());
    StandInPrinter printer(std::string(c.command) == "read" ? options : c.printer);
    ASSERT_TRUE(printer.Started());
    Environment env;
    env.SetCom(1, printer.Path());
    std::vector<std::string> args = {c.command, "-p", "COM1", "-b", "19200", "--json"};
    if (std::string(c.command) == "write") {
      args.emplace_back("-");
    }
    const CliRun run = env.Cli(args, HeaderFile(kLines));
    EXPECT_EQ(run.code, c.code) << run.err;
    Json object;
    ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
    EXPECT_EQ(object["error"]["code"].number, c.code);
    EXPECT_EQ(object["error"]["kind"].text, c.kind);
    EXPECT_FALSE(object["error"]["message"].text.empty());
    EXPECT_EQ(Held(object), c.held);
    if (std::string(c.command) == "write") {
      EXPECT_EQ(Numbers(object["written"]), c.written);
      EXPECT_EQ(Numbers(object["unconfirmed"]), c.unconfirmed);
      EXPECT_EQ(Numbers(object["mismatched"]), c.mismatched);
      // Written, unconfirmed and not written divide the eight lines among them: for refuse@3 that
      // is 1 + 0 + 7, for checksum@4 it is 2 + 1 + 5. This is the one check on not_written here,
      // and mismatched stays out of the sum because its lines are already in written.
      EXPECT_EQ(object["written"].items.size() + object["unconfirmed"].items.size() +
                    object["not_written"].items.size(),
                8U)
          << "every line in one list";
    }
    // A reply with an error status brings status bytes; no reply or a bad one brings none.
    EXPECT_EQ(object["status"].IsNull(), std::string(c.kind) != "printer_status" && c.code != 4);
  }
}

TEST(CliAccount, AVerifiedWriteListsEveryLineAndItsReadBack) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"write", "-p", "COM1", "-b", "19200", "--json", "-"}, HeaderFile(kLines));
  ASSERT_EQ(run.code, 0) << run.err;
  Json object;
  ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
  EXPECT_EQ(Numbers(object["verified"]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(object["not_written"].items.empty());
  EXPECT_EQ(Held(object), kLines);
  ASSERT_EQ(object["read_back"].items.size(), 8U);
  EXPECT_EQ(object["read_back"].items[2].text, kLines[2]);
  EXPECT_TRUE(object["error"].IsNull());

  const CliRun unchecked =
      env.Cli({"write", "--no-verify", "-p", "COM1", "-b", "19200", "--json", "-"}, HeaderFile(kLines));
  Json plain;
  ASSERT_TRUE(ParseJson(unchecked.out, plain)) << unchecked.out;
  // Null tells that no read-back was made; an empty list could be taken for a read-back that
  // returned nothing.
  EXPECT_TRUE(plain["read_back"].IsNull()) << "no read-back ran";
  EXPECT_TRUE(plain["verified"].items.empty());
  EXPECT_EQ(Numbers(plain["written"]), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Each case must fail on its arguments, its header file or its output path before anything is
// sent. The cases share one printer whose record is checked after the loop, so a frame from any of
// them fails the test.
TEST(CliAccount, ErrorsBeforeAnyPortOpensAreOneObjectWithTheirKind) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // A second path to the same pty, so the check for duplicates has to follow links and cannot just
  // compare names.
  ASSERT_EQ(::symlink(printer.Device().c_str(), (env.Dir() + "/printer-link").c_str()), 0);
  const std::string badFile = env.WriteFile("bad.txt", "only one line\n");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* kind;
    // A fragment looked for in the JSON message and on standard error alike: --json does not
    // silence the human text.
    const char* says;
  };
  const Case cases[] = {
      {{"status", "--json", "-b", "9600"}, 64, "usage", "не указан порт"},
      {{"status", "--json", "--bogus"}, 64, "usage", "--bogus"},
      {{"write", "-p", "COM1", "-b", "9600", "--json", badFile}, 65, "header_file", "bad.txt"},
      {{"read", "-p", "COM1", "-b", "9600", "--json", "-o", env.Missing("dir") + "/shop.txt"},
       74,
       "output",
       "shop.txt"},
      // One device under two names: COM1 leads where the pty and the link to it lead.
      {{"status", "-p", "COM1", "-p", printer.Device(), "-b", "9600", "--json"},
       64,
       "usage",
       "ведут к одному устройству"},
      {{"status", "-p", env.Dir() + "/printer-link", "-p", printer.Path(), "-b", "9600", "--json"},
       64,
       "usage",
       "ведут к одному устройству"},
      {{"status", "-p", "COM1", "-p", "com1", "-b", "9600", "--json"},
       64,
       "usage",
       "ведут к одному устройству"},
  };
  for (const Case& c : cases) {
    const CliRun run = env.Cli(c.args);
    EXPECT_EQ(run.code, c.code) << c.args.back() << run.err;
    Json object;
    ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
    EXPECT_EQ(object["error"]["code"].number, c.code);
    EXPECT_EQ(object["error"]["kind"].text, c.kind);
    EXPECT_THAT(object["error"]["message"].text, HasSubstr(c.says));
    EXPECT_THAT(run.err, HasSubstr(c.says));
  }
  EXPECT_TRUE(printer.Frames().empty()) << "nothing sent for any of them";
}

TEST(CliAccount, StandardOutputThatCannotBeWrittenIsExitSeventyFour) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  // /dev/full opens normally and fails each write with ENOSPC, so the program can notice the
  // trouble only when it writes or flushes, not on opening.
  env.SetOutput("/dev/full");
  // Plain text, JSON and a command that is given no port each have to notice the failed write.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"read", "-p", "COM1", "-b", "9600"},
        std::vector<std::string>{"status", "-p", "COM1", "-b", "9600", "--json"},
        {"ports"}}) {
    const CliRun run = env.Cli(args);
    EXPECT_EQ(run.code, 74) << args.front() << run.err;
    EXPECT_THAT(run.err, HasSubstr("tivlan-cli: стандартный вывод не записывается"));
  }
}

TEST(CliAccount, AStopSignalWithSeveralPortsReachesEachPortAsItselfAndIsTheExitCode) {
  struct Case {
    int sig;
    bool wholeGroup;  // as a terminal sends Ctrl-C
    int code;
  };
  // The codes are 128 plus the signal's number: SIGINT is 2 and gives 130, SIGTERM is 15 and gives
  // 143. With the whole group signalled, a child process in the program's group gets the signal
  // directly too, and the result must be the same.
  const Case cases[] = {{SIGINT, false, 130}, {SIGINT, true, 130}, {SIGTERM, false, 143}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.wholeGroup ? " to the group" : " to the program"));
    StandInPrinter first({"--pace"});
    StandInPrinter second({"--pace"});
    ASSERT_TRUE(first.Started() && second.Started());
    Environment env;
    env.SetCom(1, first.Path());
    env.SetCom(2, second.Path());
    // kill(-pid) needs a process group whose id is the program's pid; without a group of its own
    // the signal would reach nobody.
    env.SetOwnProcessGroup(c.wholeGroup);
    faults::RecordWatcher watcher(first.RecordPath());
    const CliRun run = env.CliWhile({"write", "-p", "COM1", "-p", "COM2", "-b", "9600", "-"},
                                    HeaderFile(kLines), [&](pid_t pid) {
                                      // The signal waits until the first printer has recorded
                                      // three lines, so the stop falls in the middle of the job.
                                      // If the wait fails no signal goes out, and the exit code
                                      // check below reports it.
                                      if (watcher.WaitForLines(3, 10000)) {
                                        ::kill(c.wholeGroup ? -pid : pid, c.sig);
                                      }
                                    });
    EXPECT_EQ(run.code, c.code) << run.err;
    EXPECT_THAT(run.out, HasSubstr("COM1  " + std::to_string(c.code) + "  прервано сигналом " +
                                   std::to_string(c.sig)));
    EXPECT_THAT(run.out, HasSubstr("COM2  " + std::to_string(c.code) + "  прервано сигналом " +
                                   std::to_string(c.sig)));
    // A full checked write is 17 frames: one status check, eight lines and eight read-backs. Fewer
    // on both printers shows that neither job ran to its end.
    EXPECT_LT(first.Frames().size(), 17U);
    EXPECT_LT(second.Frames().size(), 17U);
  }
}

TEST(CliAccount, AnInterruptedWriteIsItsOwnKindWithTheLinesWrittenBeforeIt) {
  StandInPrinter printer({"--pace"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  faults::RecordWatcher watcher(printer.RecordPath());
  // Once the printer has line 3 (the status check is frame 1), stop.
  const CliRun run =
      env.CliWhile({"write", "-p", "COM1", "-b", "9600", "--json", "-"}, HeaderFile(kLines), [&](pid_t pid) {
        if (watcher.WaitForLines(4, 10000)) {
          ::kill(pid, SIGINT);
        }
      });
  EXPECT_EQ(run.code, 130);
  Json object;
  ASSERT_TRUE(ParseJson(run.out, object)) << run.out;
  EXPECT_EQ(object["error"]["kind"].text, "interrupted");
  EXPECT_EQ(object["error"]["code"].number, 130);
  EXPECT_EQ(Numbers(object["written"]), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Numbers(object["not_written"]), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_FALSE(object["status"].IsNull()) << "the last exchange, line 3's, was answered";
}

TEST(CliAccount, TheProgressLineCountsEachPortAsSoonAsItFinishes) {
  StandInPrinter slow({"--pace"});
  ASSERT_TRUE(slow.Started());
  Environment env;
  env.SetCom(1, slow.Path());
  // COM2 leads nowhere and fails at once; COM1 reads for a while after.
  const CliRun run = env.CliOnTerminal({"read", "-p", "COM1", "-p", "COM2", "-b", "9600"});
  // The 3 comes from COM2, whose path is missing; one failed port is enough to fail the run.
  EXPECT_EQ(run.code, 3) << run.err;
  const std::size_t oneDone = run.err.find("завершено портов: 1 из 2");
  const std::size_t slowReport = run.err.find("COM1: порт: COM1");
  // npos is the largest size_t, so without these checks a missing COM1 report would pass the
  // comparison below as a very late one.
  ASSERT_NE(oneDone, std::string::npos) << run.err;
  ASSERT_NE(slowReport, std::string::npos) << run.err;
  EXPECT_LT(oneDone, slowReport) << "COM2 counted before COM1 had finished";
}

}  // namespace
}  // namespace cli_test
