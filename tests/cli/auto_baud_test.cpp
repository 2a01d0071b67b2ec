// -b auto: the status command at each rate with a short wait; the first rate
// that answers cleanly is used and reported.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "json_reader.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(CliAutoBaud, FindsEachRateAndUsesItForTheJob) {
  Environment env;
  std::vector<std::unique_ptr<StandInPrinter>> printers;
  const int rates[] = {9600, 19200, 57600, 115200};
  for (int i = 0; i < 4; ++i) {
    printers.push_back(std::make_unique<StandInPrinter>(std::vector<std::string>{
        "--baud", std::to_string(rates[i]), "--line", "0=rate " + std::to_string(rates[i])}));
    ASSERT_TRUE(printers.back()->Started());
    env.SetCom(i + 1, printers.back()->Path());
  }
  for (int i = 0; i < 4; ++i) {
    const std::string port = "COM" + std::to_string(i + 1);
    const CliRun status = env.Cli({"status", "-p", port, "-b", "auto", "--probe-wait", "200"});
    EXPECT_EQ(status.code, 0) << port << ": " << status.err;
    EXPECT_THAT(status.out, HasSubstr("скорость: " + std::to_string(rates[i]) + " бод (найдена подбором)\n"));
    const CliRun read = env.Cli({"read", "-p", port, "-b", "auto", "--probe-wait", "200", "--json"});
    Json object;
    ASSERT_TRUE(ParseJson(read.out, object)) << read.out;
    EXPECT_EQ(object["baud"].number, rates[i]);
    EXPECT_EQ(object["lines"].items.at(0).text, "rate " + std::to_string(rates[i]));
  }
  // The status command that found the rate is the job's status check: one 74 W in the record.
  const std::vector<std::string> frames = printers[3]->Frames();
  EXPECT_EQ(std::count(frames.begin(), frames.end(), "74 W"), 2);  // one per run, status and read
}

TEST(CliAutoBaud, TheShortWaitIsForTheSearchOnlyAFixedRateWaitsAsLongAsEver) {
  // A printer that takes a second to answer, at 9600 only.
  StandInPrinter printer({"--baud", "9600", "--turnaround", "1000"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun fixed = env.Cli({"status", "-p", "COM1", "-b", "9600"});
  EXPECT_EQ(fixed.code, 0) << fixed.err;
  const CliRun searched = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "200"});
  EXPECT_EQ(searched.code, 2);
  EXPECT_THAT(searched.err, HasSubstr("ожидание 200 мс на каждой"));
}

TEST(CliAutoBaud, ALateAnswerAtOneRateIsNotTakenForTheNextRatesAnswer) {
  // At 9600 the answer comes after the probe's wait; it reaches the line while the next rate is probed.
  StandInPrinter printer({"--baud", "9600", "--turnaround", "150"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(run.code, 2) << run.out << run.err;
  EXPECT_THAT(run.out, Not(HasSubstr("найдена подбором")));
  // With a wait long enough the search finds the printer's own rate, and the job
  // then waits as long as ever for the printer's slow answers.
  const CliRun found = env.Cli({"read", "-p", "COM1", "-b", "auto", "--probe-wait", "300"});
  EXPECT_EQ(found.code, 0) << found.err;
  EXPECT_THAT(found.err, HasSubstr("скорость: 9600 бод (найдена подбором)"));
}

TEST(CliAutoBaud, NoRateAnsweringIsExitTwo) {
  StandInPrinter printer({"--fault", "silence"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(run.code, 2);
  EXPECT_THAT(run.err, HasSubstr("принтер не ответил ни на одной скорости (9600, 19200, 57600, 115200; "
                                 "ожидание 100 мс на каждой)"));
  const CliRun json = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100", "--json"});
  Json object;
  ASSERT_TRUE(ParseJson(json.out, object)) << json.out;
  EXPECT_TRUE(object["baud"].IsNull());
  EXPECT_EQ(object["error"]["code"].number, 2);
}

}  // namespace
}  // namespace cli_test
