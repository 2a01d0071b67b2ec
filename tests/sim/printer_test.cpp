// The stand-in as a printer: header lines kept and read back, and the status
// bits for lines too long and for commands it does not know.

#include <gtest/gtest.h>

#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;
using test_support::ReplyFrame;

constexpr std::uint8_t kSetHeader = 43;
constexpr std::uint8_t kReadStatus = 74;

Bytes Status0(std::uint8_t byte0) {
  return {byte0, 0x80, 0x80, 0x80, 0x80, 0x80};
}

class SimPrinter : public ::testing::Test {
 protected:
  void Start(std::vector<std::string> args) {
    record_ = simtest::TempPath("record");
    unlink(record_.c_str());
    args.insert(args.end(), {"--record", record_});
    ASSERT_TRUE(sim_.Start(args));
    ASSERT_TRUE(port_.Open(sim_.DevicePath()));
  }
  void TearDown() override {
    port_.Close();
    EXPECT_EQ(sim_.Stop(SIGTERM), 0);
    unlink(record_.c_str());
  }
  // Sends cmd with data and checks that the reply carries replyData and status byte 0.
  void ExpectAnswer(std::uint8_t cmd, const std::string& data, const std::string& replyData,
                    std::uint8_t status0 = 0x80) {
    const Bytes got = port_.Exchange(test_support::HostFrame(NextSeq(), cmd, data));
    EXPECT_EQ(Hex(got), Hex(test_support::ReplyFrameWithStatusBytes(seq_, cmd, replyData, Status0(status0))));
  }
  std::uint8_t NextSeq() { return seq_ = static_cast<std::uint8_t>(seq_ == 0x7E ? 0x20 : seq_ + 1); }

  std::string record_;
  test_support::StandInProcess sim_;
  simtest::Port port_;
  std::uint8_t seq_ = 0x20;
};

TEST_F(SimPrinter, StoresHeaderLinesAndReadsThemBack) {
  // "Магазин «Ромашка», каса 1" in UTF-8 on the command line, Windows-1251 on the wire.
  Start({"--line", "1=Магазин «Ромашка», каса 1"});
  const std::string line1 =
      "\xCC\xE0\xE3\xE0\xE7\xE8\xED \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB, \xEA\xE0\xF1\xE0 1";
  ExpectAnswer(kSetHeader, "I1", line1);

  // "Ґанок, №7" written as Windows-1251 bytes.
  const std::string line0 =
      "\xA5\xE0\xED\xEE\xEA, \xB9"
      "7";
  ExpectAnswer(kSetHeader, "0" + line0, "");
  ExpectAnswer(kSetHeader, "I0", line0);
  ExpectAnswer(kSetHeader, "I7", "");  // never written

  const auto lines = simtest::ReadLines(record_);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "seq=22\tcmd=43\thex=30a5e0edeeea2c20b937\ttext=0Ґанок, №7");
}

TEST_F(SimPrinter, LineLongerThanTheLimitGetsTheSyntaxBitAndIsNotStored) {
  Start({"--line-limit", "5"});
  ExpectAnswer(kSetHeader, "312345", "");
  ExpectAnswer(kSetHeader, "3123456", "", 0x81);
  ExpectAnswer(kSetHeader, "I3", "12345");
}

TEST_F(SimPrinter, DefaultLimitTakesAWholeEditLine) {
  Start({});
  const std::string editLine(36, 'x');
  ExpectAnswer(kSetHeader, "2" + editLine, "");
  ExpectAnswer(kSetHeader, "2" + editLine + "y", "", 0x81);
  ExpectAnswer(kSetHeader, "I2", editLine);
}

TEST_F(SimPrinter, StoreLimitCutsWrittenLinesShortWithoutAWord) {
  Start({"--store-limit", "4", "--line-limit", "6", "--line", "1=preset"});
  ExpectAnswer(kSetHeader, "0abcdef", "");  // answered as done
  ExpectAnswer(kSetHeader, "I0", "abcd");
  ExpectAnswer(kSetHeader, "2ab", "");  // a line within the limit is kept whole
  ExpectAnswer(kSetHeader, "I2", "ab");
  ExpectAnswer(kSetHeader, "3abcdefg", "", 0x81);  // the line limit still refuses first
  ExpectAnswer(kSetHeader, "I3", "");
  ExpectAnswer(kSetHeader, "I1", "preset");  // lines given at start are not cut
}

TEST_F(SimPrinter, AnswersEachCommandWithItsStatus) {
  Start({});
  struct Case {
    std::uint8_t cmd;
    std::string data;
    std::uint8_t status0;
  };
  const std::vector<Case> cases = {
      {kReadStatus, "W", 0x80}, {kReadStatus, "X", 0x80}, {kReadStatus, "Q", 0x81},
      {kReadStatus, "", 0x81},  // no such option
      {kSetHeader, "C1", 0x80}, {kSetHeader, "J", 0x80},  {kSetHeader, "L0", 0x80},
      {kSetHeader, "I8", 0x81}, {kSetHeader, "I", 0x81},  {kSetHeader, "I01", 0x81},
      {kSetHeader, "Z", 0x82},  {kSetHeader, "", 0x82},                       // no such selector
      {48, "", 0x82},           {33, "x", 0x82},          {0x7F, "W", 0x82},  // other commands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cmd) + " \"" + c.data + "\"");
    ExpectAnswer(c.cmd, c.data, "", c.status0);
  }
}

}  // namespace
