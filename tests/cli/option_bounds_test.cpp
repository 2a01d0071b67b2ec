// The numbers an option takes: each bound itself is taken and does what it
// says; one step beyond it is bad usage (64) before anything is opened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "printer_fixture.h"

namespace cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct Bound {
  std::string value;
  bool taken;
};

TEST(CliOptionBounds, TheProbeWaitTakesEachBoundAndNothingBeyond) {
  StandInPrinter printer;
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  for (const Bound& bound :
       std::vector<Bound>{{"100", true}, {"10000", true}, {"99", false}, {"10001", false}}) {
    SCOPED_TRACE(bound.value);
    const std::size_t before = printer.Frames().size();
    const CliRun run = env.Cli({"status", "-p", "COM1", "-b", "auto", "--probe-wait", bound.value});
    if (bound.taken) {
      EXPECT_EQ(run.code, 0) << run.err;
      EXPECT_THAT(run.out, HasSubstr("скорость: 9600 бод (найдена подбором)\n"));
      EXPECT_EQ(printer.Frames().size(), before + 1);
    } else {
      EXPECT_EQ(run.code, 64);
      EXPECT_THAT(run.err, HasSubstr("--probe-wait «" + bound.value + "»: миллисекунды от 100 до 10000"));
      EXPECT_EQ(printer.Frames().size(), before) << "usage opens nothing";
    }
  }
}

TEST(CliOptionBounds, TheLongestLineTakesEachBoundAndNothingBeyond) {
  // The stand-in keeps at most 212 bytes of a line and answers a longer one
  // with its syntax error: the frame itself shows what the tool took.
  StandInPrinter printer({"--line-limit", "212"});
  ASSERT_TRUE(printer.Started());
  Environment env;
  env.SetCom(1, printer.Path());
  const std::string longest(218, 'W');
  const std::string wide = env.WriteFile("wide.txt", HeaderFile({longest, "", "", "", "", "", "", ""}));
  const std::string empty = env.WriteFile("empty.txt", HeaderFile({"", "", "", "", "", "", "", ""}));
  struct Case {
    std::string maxLength;
    std::string file;
    std::string firstLine;  // as it goes out; "" when nothing may go out
  };
  const std::vector<Case> cases = {{"218", wide, longest}, {"0", empty, ""}, {"219", wide, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxLength);
    const std::size_t before = printer.Frames().size();
    const CliRun run =
        env.Cli({"write", "-p", "COM1", "-b", "9600", "--no-verify", "--max-length", c.maxLength, c.file});
    const std::vector<std::string> frames = printer.Frames();
    if (c.maxLength == "219") {
      EXPECT_EQ(run.code, 64);
      EXPECT_THAT(run.err, HasSubstr("--max-length «219»: число от 0 до 218"));
      EXPECT_EQ(frames.size(), before) << "usage opens nothing";
      continue;
    }
    EXPECT_NE(run.code, 64) << run.err;
    EXPECT_NE(run.code, 65) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("--max-length")));
    ASSERT_GE(frames.size(), before + 2) << run.err;
    EXPECT_EQ(frames[before + 1], "43 0" + c.firstLine) << "the whole line in its frame";
  }
}

}  // namespace
}  // namespace cli_test
