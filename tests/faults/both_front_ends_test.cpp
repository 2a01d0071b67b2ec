// One job, two front ends: the same fault at the same line of a write, once
// through the real window (offscreen) and once through tivlan-cli, each
// against a stand-in of its own that starts with the same eight lines. Both
// tell the operator the same sentence, and neither account contradicts what
// its stand-in then holds: a line called written is stored, a line called
// not written is not.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "cli_runner.h"
#include "fault_window.h"
#include "json_reader.h"

namespace faults {
namespace {

struct Row {
  const char* name;
  const char* fault;  // --fault, hitting the frame of line 4
  int stopsAt;        // the line the job stops at
  const char* state;  // that line in tivlan-cli's JSON: "written", "unconfirmed" or "not_written"
  // The stand-in carries the command out although it answers with an error
  // status; the account follows the answer, so what is stored is not compared.
  bool compareStored;
};

constexpr Row kRows[] = {
    {"Checksum", "checksum", 4, "unconfirmed", true},
    {"Silence", "silence", 4, "unconfirmed", true},
    {"Cut", "cut", 4, "unconfirmed", true},
    {"Mute", "mute", 4, "unconfirmed", true},
    {"Hangup", "hangup", 4, "unconfirmed", true},
    {"Refuse", "refuse", 4, "not_written", true},
    // The whole answer to line 4, then the device is gone: line 5's frame cannot leave.
    {"GoneAfterLine4", "gone", 5, "not_written", true},
    {"NoPaper", "status=2:0", 4, "not_written", false},
};

std::string HeaderFile(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) {
    file += line + "\n";
  }
  return file;
}

std::vector<int> Numbers(const cli_test::Json& list) {
  std::vector<int> numbers;
  for (const cli_test::Json& item : list.items) {
    numbers.push_back(static_cast<int>(item.number));
  }
  return numbers;
}

// A line called written must be stored; one called not written must not be.
void CheckAgainstStored(const std::vector<int>& written, const std::vector<int>& notWritten,
                        const std::vector<std::string>& stored, const std::vector<std::string>& sent,
                        const char* frontEnd) {
  ASSERT_EQ(stored.size(), 8U) << frontEnd;
  for (const int n : written) {
    EXPECT_EQ(stored[static_cast<std::size_t>(n - 1)], sent[static_cast<std::size_t>(n - 1)])
        << frontEnd << ": line " << n << " is called written";
  }
  for (const int n : notWritten) {
    EXPECT_NE(stored[static_cast<std::size_t>(n - 1)], sent[static_cast<std::size_t>(n - 1)])
        << frontEnd << ": line " << n << " is called not written";
  }
}

class BothFrontEnds : public FaultWindow, public testing::WithParamInterface<Row> {};

TEST_P(BothFrontEnds, TellTheSameAccountAndNeitherContradictsWhatThePrinterHolds) {
  const Row& row = GetParam();
  const std::vector<std::string> sent = WindowLines();

  // The window: frames 1 and 2 are the connect's and the handler's status checks.
  StartStandIn({"--fault", std::string(row.fault) + "@6"});
  ChoosePortAndBaud();
  answer = mrYes;  // the samples question
  TimedPress(*form->Button4);
  ASSERT_TRUE(Connected()) << testing::PrintToString(messages);
  TimedPress(*form->Button2);
  ASSERT_FALSE(messages.empty());
  const std::string windowSentence = messages.back();
  const std::vector<std::string> windowStored = standIn->StoredLines();

  // tivlan-cli: frame 1 is its status check.
  cli_test::Environment env;
  const std::string printerDir = env.Dir() + "/printer";
  ASSERT_EQ(::mkdir(printerDir.c_str(), 0700), 0);
  StandIn printer(printerDir);
  std::vector<std::string> args;
  for (int item = 0; item < 8; ++item) {
    args.insert(args.end(), {"--line", std::to_string(item) + "=" + PrinterLine(item)});
  }
  args.insert(args.end(), {"--fault", std::string(row.fault) + "@5"});
  ASSERT_TRUE(printer.Start(args)) << printer.Log();
  env.SetCom(1, printer.LinkPath());
  const cli_test::CliRun run =
      env.Cli({"write", "-p", "COM1", "-b", "19200", "--max-length", "218", "--json", "-"}, HeaderFile(sent));
  const std::vector<std::string> err = cli_test::Lines(run.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back(), "tivlan-cli: " + windowSentence) << "the window and tivlan-cli tell one story";

  cli_test::Json object;
  ASSERT_TRUE(cli_test::ParseJson(run.out, object)) << run.out;
  const std::vector<int> written = Numbers(object["written"]);
  const std::vector<int> notWritten = Numbers(object["not_written"]);
  std::vector<int> before;
  for (int n = 1; n < row.stopsAt; ++n) {
    before.push_back(n);
  }
  EXPECT_EQ(written, before);
  EXPECT_THAT(Numbers(object[row.state]), testing::Contains(row.stopsAt));
  if (row.compareStored) {
    CheckAgainstStored(written, notWritten, printer.StoredLines(), sent, "tivlan-cli");
    // The same sentence is the same account: the window's stand-in is held to it too.
    CheckAgainstStored(written, notWritten, windowStored, sent, "the window");
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, BothFrontEnds, testing::ValuesIn(kRows),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace faults
