// --baud: the stand-in answers only while the tool runs the line at that rate.
// A frame sent at another rate gets nothing back (no reply, no 0x15) and is not
// carried out; once the tool sets the right rate the stand-in answers again.

#include <gtest/gtest.h>

#include <termios.h>

#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;
using test_support::ReplyFrame;

struct Rate {
  long baud;
  unsigned code;
};
constexpr Rate kRates[] = {{9600, B9600}, {19200, B19200}, {57600, B57600}, {115200, B115200}};

TEST(SimBaud, AnswersAtItsRateAndStaysSilentAtEveryOther) {
  for (const Rate& printer : kRates) {
    SCOPED_TRACE(printer.baud);
    test_support::StandInProcess sim;
    ASSERT_TRUE(sim.Start({"--baud", std::to_string(printer.baud), "--line", "0=old"},
                          test_support::Diagnostics::Keep));
    simtest::Port port;
    ASSERT_TRUE(port.Open(sim.DevicePath(), printer.code));
    std::uint8_t seq = 0x20;
    for (const Rate& tool : kRates) {
      if (tool.baud == printer.baud) {
        continue;
      }
      SCOPED_TRACE(tool.baud);
      ASSERT_TRUE(port.SetSpeed(tool.code));
      ASSERT_TRUE(port.Write(test_support::HostFrame(++seq, 43, "0new")));
      // The stand-in says when it has dropped the bytes; only then may the rate change back.
      ASSERT_TRUE(
          sim.AwaitDiagnostics(std::to_string(tool.baud) + " baud, not " + std::to_string(printer.baud)));
      ASSERT_TRUE(port.SetSpeed(printer.code));
      // The first bytes that come back are the answer to this frame: the
      // dropped one got none, and line 0 still holds what it held.
      ++seq;
      EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(seq, 43, "I0"))), Hex(ReplyFrame(seq, 43, "old")));
    }
  }
}

TEST(SimBaud, WithoutTheOptionAnswersAtAnyRate) {
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath()));
  std::uint8_t seq = 0x20;
  for (const Rate& tool : kRates) {
    SCOPED_TRACE(tool.baud);
    ASSERT_TRUE(port.SetSpeed(tool.code));
    ++seq;
    EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(seq, 74, "W"))), Hex(ReplyFrame(seq, 74, "")));
  }
}

}  // namespace
