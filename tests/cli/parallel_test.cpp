// Several -p: the job on every port at once, each in its own process, lines
// prefixed with the port as given, a summary table, the largest exit code.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

// Eight entries, as many as the loops below index. The blank ones matter: each still goes out as a
// frame of its own, for instance "43 2" for the third line.
const std::vector<std::string> kLines = {"Магазин", "№ 1", "", "", "", "", "Ласкаво просимо", ""};

// The full record of one successful write on one port, in wire order: the status query, eight line
// writes, then eight read-backs. That makes 1 + 8 + 8 = 17 frames, from "74 W" and "43 0Магазин"
// to "43 I7". Line numbers on the wire count from 0, while the messages count from 1. Comparing a
// whole record with it also catches a repeated, missing or reordered frame.
std::vector<std::string> WriteAndVerify() {
  std::vector<std::string> frames = {"74 W"};
  for (int k = 0; k < 8; ++k) {
    frames.push_back("43 " + std::to_string(k) + kLines[k]);
  }
  for (int k = 0; k < 8; ++k) {
    frames.push_back("43 I" + std::to_string(k));
  }
  return frames;
}

// One run mixes three working printers, one of them paced, with a port whose device does not
// exist. The missing one must cost the others nothing, and its code 3 beats their zeros. The third
// printer is given by path, so its prefix is that path and not a COM name.
TEST(CliSeveralPorts, FourPortsOneMissingWritesTheOthersAndExitsThree) {
  StandInPrinter first;
  StandInPrinter second({"--pace"});
  StandInPrinter third;
  ASSERT_TRUE(first.Started() && second.Started() && third.Started());
  Environment env;
  env.SetCom(1, first.Path());
  env.SetCom(2, second.Path());
  env.SetCom(4, env.Missing("ttyUSB3"));
  const std::string file = env.WriteFile("shop.txt", HeaderFile(kLines));
  const CliRun run =
      env.Cli({"write", "-p", "COM1", "-p", "COM2", "-p", third.Path(), "-p", "COM4", "-b", "19200", file});
  EXPECT_EQ(run.code, 3) << run.err;
  for (const StandInPrinter* printer : {&first, &second, &third}) {
    EXPECT_EQ(printer->Frames(), WriteAndVerify());
  }
  const std::vector<std::string> out = Lines(run.out);
  // Searched for in the whole output, since the ports run side by side and the order of their
  // lines is not fixed.
  for (const std::string& port : {std::string("COM1"), std::string("COM2"), third.Path()}) {
    EXPECT_THAT(run.out, HasSubstr(port + ": Записаны и проверены строки 1–8.\n"));
  }
  EXPECT_THAT(run.err, HasSubstr("COM4: tivlan-cli: порт " + env.Missing("ttyUSB3") + " не найден"));
  // The summary closes the output, one row per port in the order given.
  ASSERT_GE(out.size(), 5U);
  // The first column is as wide as the longest name, here the path. The subtraction in row is
  // unsigned, so no port passed to it may be longer than this.
  const std::size_t width = third.Path().size();
  const auto row = [&](const std::string& port, const char* rest) {
    return port + std::string(width - port.size(), ' ') + rest;
  };
  // Five rows: the heading and four ports. The size check above keeps end() - 5 inside the vector.
  const std::vector<std::string> summary(out.end() - 5, out.end());
  // The heading is padded by width - 4 because "порт" is four characters on screen but eight bytes
  // in UTF-8, so its size() would give too few blanks.
  EXPECT_EQ(summary, (std::vector<std::string>{
                         "порт" + std::string(width - 4, ' ') + "  код  итог",
                         row("COM1", "    0  готово"),
                         row("COM2", "    0  готово"),
                         row(third.Path(), "    0  готово"),
                         row("COM4", "    3  порт не открыт"),
                     }));
}

TEST(CliSeveralPorts, AWindows1251FileReachesEveryPortAsItsText) {
  StandInPrinter first;
  StandInPrinter second;
  ASSERT_TRUE(first.Started() && second.Started());
  Environment env;
  env.SetCom(1, first.Path());
  env.SetCom(2, second.Path());
  // kLines as Notepad's "ANSI" saves them on a Ukrainian Windows: Windows-1251 with CR LF.
  const std::string ansi =
      "\xCC\xE0\xE3\xE0\xE7\xE8\xED\r\n\xB9 1\r\n\r\n\r\n\r\n\r\n"
      "\xCB\xE0\xF1\xEA\xE0\xE2\xEE \xEF\xF0\xEE\xF1\xE8\xEC\xEE\r\n\r\n";
  // Written byte for byte. The frames must match the same UTF-8 text as in the other tests, so
  // both a wrong decoding and a CR left at a line's end would show.
  const std::string file = env.WriteFile("shop.txt", ansi);
  const CliRun run =
      env.Cli({"write", "-p", "COM1", "-p", "COM2", "-b", "19200", "--encoding", "cp1251", file});
  EXPECT_EQ(run.code, 0) << run.err;
  for (const StandInPrinter* printer : {&first, &second}) {
    EXPECT_EQ(printer->Frames(), WriteAndVerify());
  }
}

TEST(CliSeveralPorts, EveryPortRunsAtTheSameTime) {
  // Paced at 9600 baud a write with its read-back takes about two seconds a
  // port: run one after another, no port's first frame would come before
  // another's last.
  std::vector<std::unique_ptr<StandInPrinter>> printers;
  Environment env;
  std::vector<std::string> args = {"write", "-b", "9600"};
  for (int n = 1; n <= 4; ++n) {
    printers.push_back(std::make_unique<StandInPrinter>(std::vector<std::string>{"--pace"}));
    ASSERT_TRUE(printers.back()->Started());
    env.SetCom(n, printers.back()->Path());
    args.insert(args.end(), {"-p", "COM" + std::to_string(n)});
  }
  // The file comes from standard input, which can be read only once, yet each of the four ports
  // must get all eight lines.
  args.emplace_back("-");
  // Set up before the run, because the times wanted are those at which frames arrive, not when the
  // finished record is looked at.
  std::vector<std::unique_ptr<faults::RecordWatcher>> watchers;
  watchers.reserve(printers.size());
  for (const auto& printer : printers) {
    watchers.push_back(std::make_unique<faults::RecordWatcher>(printer->RecordPath()));
  }
  const CliRun run = env.Cli(args, HeaderFile(kLines));
  ASSERT_EQ(run.code, 0) << run.err;
  // Seeded with the opposite extremes, so that the first printer's times replace both.
  faults::Clock::time_point latestFirst = faults::Clock::time_point::min();
  faults::Clock::time_point earliestLast = faults::Clock::time_point::max();
  for (std::size_t i = 0; i < printers.size(); ++i) {
    EXPECT_EQ(printers[i]->Frames(), WriteAndVerify());
    // All 17 frames must be seen first, or times.back() could belong to an earlier frame.
    ASSERT_TRUE(watchers[i]->WaitForLines(17, 5000));
    const std::vector<faults::Clock::time_point> times = watchers[i]->Times();
    latestFirst = std::max(latestFirst, times.front());
    earliestLast = std::min(earliestLast, times.back());
  }
  // True only if all four jobs overlap at some moment. Starts at 0, 2, 4 and 6 s with ends at 2,
  // 4, 6 and 8 s would compare 6 with 2 and fail.
  EXPECT_LT(latestFirst, earliestLast) << "a port started only after another had finished";
}

TEST(CliSeveralPorts, JsonGivesOneObjectPerPortAndTheSummaryOnStandardError) {
  StandInPrinter first({"--line", "0=Перший"});
  StandInPrinter second({"--line", "0=Другий", "--fault", "status=2:0@3"});
  ASSERT_TRUE(first.Started() && second.Started());
  Environment env;
  env.SetCom(5, first.Path());
  env.SetCom(6, second.Path());
  const CliRun run = env.Cli({"read", "--json", "-p", "COM5", "-p", "COM6", "-b", "9600"});
  EXPECT_EQ(run.code, 1);
  const std::vector<std::string> out = Lines(run.out);
  // Exactly two lines, so the summary table has not slipped in among the objects.
  ASSERT_EQ(out.size(), 2U) << run.out;
  // Keyed by port, as either process may finish first.
  std::map<std::string, Json> byPort;
  for (const std::string& line : out) {
    Json object;
    ASSERT_TRUE(ParseJson(line, object)) << line;
    byPort[object["port"].text] = object;
  }
  // A port that never reported would be a fresh null value here, and at(0) throws on its empty
  // items.
  EXPECT_EQ(byPort["COM5"]["lines"].items.at(0).text, "Перший");
  EXPECT_TRUE(byPort["COM5"]["error"].IsNull());
  EXPECT_EQ(byPort["COM6"]["error"]["code"].number, 1);
  EXPECT_THAT(byPort["COM6"]["error"]["message"].text, HasSubstr("чтение строки 2: Нет бумаги"));
  EXPECT_THAT(run.err, HasSubstr("COM6    1  ошибка принтера"));
}

}  // namespace
}  // namespace cli_test
