// -b auto as the wire sees it: the order of the rates, a device that lacks a
// rate, a probe wait that is not cut to whole read time-outs, and the job's
// own wait once the search is over.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "cli_runner.h"
#include "faults/stand_in.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The rates at which the stand-in heard the line while it listened at another
// one, in the order it heard them (its diagnostics say so once per change).
std::vector<long> RatesHeardSilently(const std::string& log) {
  static const std::regex kLine("the line runs at ([0-9]+) baud, not [0-9]+: silent");
  std::vector<long> rates;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kLine); it != std::sregex_iterator(); ++it) {
    rates.push_back(std::stol((*it)[1].str()));
  }
  return rates;
}

TEST(CliRateSearch, TriesTheRatesInTheirOrderWith115200Last) {
  const std::string dir = faults::MakeTempDir();
  faults::RecordingStandIn standIn(dir);
  ASSERT_TRUE(standIn.Start({"--baud", "115200"}));
  Environment env;
  env.SetCom(1, standIn.LinkPath());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("скорость: 115200 бод (найдена подбором)\n"));
  // Each rate before it carried its probe to the printer, which heard noise at
  // each; the one probe it understood came at 115200.
  EXPECT_EQ(RatesHeardSilently(standIn.Log()), (std::vector<long>{9600, 19200, 57600})) << standIn.Log();
  ASSERT_EQ(standIn.Frames().size(), 1U);
  EXPECT_EQ(standIn.Frames()[0].command, 74);
  (void)standIn.Stop();
  faults::RemoveTree(dir);
}

// A device that lacks the rates listed: tivlan-cli runs with the shim that
// makes its serial set-up refuse them.
void LackRates(Environment& env, const std::string& rates) {
  env.Set("LD_PRELOAD", TIVLAN_REFUSED_RATES_LIBRARY);
  env.Set("TIVLAN_TEST_REFUSED_RATES", rates);
  // A sanitizer runtime asks to come first among the preloaded libraries.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.Set("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0");
}

TEST(CliRateSearch, ADeviceThatLacksARateAndASilentPrinterIsNoReplyNamingTheRate) {
  StandInPrinter printer({"--fault", "silence"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  LackRates(env, "115200");
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(run.code, 2) << run.err;
  EXPECT_THAT(run.err, HasSubstr("принтер не ответил ни на одной скорости (9600, 19200, 57600, 115200; "
                                 "ожидание 100 мс на каждой); устройство не приняло скорости 115200"));
  EXPECT_THAT(run.err, Not(HasSubstr("не принял ни одной скорости")));
  EXPECT_EQ(printer.Frames(), (std::vector<std::string>{"74 W", "74 W", "74 W"}))
      << "one probe per rate taken";

  // Every rate refused is the port's failure, not the printer's silence.
  LackRates(env, "9600,19200,57600,115200");
  const CliRun none = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(none.code, 3) << none.err;
  EXPECT_THAT(none.err, HasSubstr("не принял ни одной скорости (9600, 19200, 57600, 115200)"));
  EXPECT_EQ(printer.Frames().size(), 3U) << "nothing more went out";
}

TEST(CliRateSearch, AProbeWaitBetweenTwoReadTimeOutsWaitsAtLeastThatLong) {
  // The printer answers about 120 ms after each frame; a wait of 150 ms is
  // more than one read time-out of the link, so it must not end after one.
  StandInPrinter printer({"--turnaround", "120"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", "150"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("скорость: 9600 бод (найдена подбором)\n"));
  EXPECT_EQ(printer.Frames(), (std::vector<std::string>{"74 W"}));
}

TEST(CliRateSearch, AfterTheSearchTheJobWaitsTheWholeSilenceWaitForEachLine) {
  // The status probe is answered at once; every line command 600 ms later,
  // far beyond the probe wait and well within the five seconds of a line.
  std::vector<std::string> args = StoredLines({"Магазин", "№ 7"});
  for (int frame = 2; frame <= 9; ++frame) {
    args.insert(args.end(), {"--fault", "late=600@" + std::to_string(frame)});
  }
  StandInPrinter printer(args);
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun run = env.Cli({"read", "-p", "COM1", "-b", "auto", "--probe-wait", "100"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, HeaderFile({"Магазин", "№ 7", "", "", "", "", "", ""}));
  EXPECT_EQ(printer.Frames().size(), 9U);
}

}  // namespace
}  // namespace cli_test
