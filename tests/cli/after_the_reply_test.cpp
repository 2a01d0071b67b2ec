// A reply is over only once the line has fallen quiet after it: a refusal
// that follows a clean reply at once is the exchange's outcome.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;

TEST(CliAfterTheReply, ARefusalRightAfterACleanReplyIsARefusal) {
  StandInPrinter printer({"--fault", "refuse-after"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const CliRun status = env.Cli({"status", "-p", "COM1", "-b", "19200"});
  EXPECT_EQ(status.code, 1) << status.out << status.err;
  EXPECT_THAT(status.err, HasSubstr("Ошибка приема команды"));

  // In a job the refusal stops it at the status check: no line goes out.
  const CliRun read = env.Cli({"read", "-p", "COM1", "-b", "19200"});
  EXPECT_EQ(read.code, 1) << read.err;
  EXPECT_THAT(read.err, HasSubstr("Ошибка приема команды"));
  EXPECT_EQ(printer.Frames(), (std::vector<std::string>{"74 W", "74 W"}));
}

}  // namespace
}  // namespace cli_test
