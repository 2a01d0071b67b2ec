/*
 * Checks, over a pseudo-terminal that plays the printer, which data bytes a printer command sends
 * and what it returns. One case runs each call while a second thread takes the frame, keeps its
 * data and answers it; the other checks that refused arguments leave the line silent.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "link/link.h"
#include "support/pty_peer.h"

namespace {

using test_support::Bytes;
using test_support::PtyPeer;
using test_support::ReplyFrame;

int g_results = 0;
void Count(RetData&) {
  ++g_results;
}

// The data of the one frame a call sent, answered with an empty reply.
std::string DataSentBy(PtyPeer& pty, const std::function<int32_t()>& call, int32_t& result) {
  std::string data;
  std::thread peer([&] {
    const Bytes frame = pty.ReadFrame(3000);
    if (frame.size() >= 10) {
      // Four bytes lead the data and six follow it, so an 11-byte frame carries one data byte.
      // Under ten bytes these iterators would cross.
      data.assign(frame.begin() + 4, frame.end() - 6);
      pty.Write(ReplyFrame(frame[2], frame[3]));
    }
  });
  result = call();
  // The thread writes data, so it must end before data is read.
  peer.join();
  return data;
}

TEST(PrinterCommands, SelectorsAndStatusOptionsOnTheWire) {
  PtyPeer pty(1);
  ASSERT_GE(OpenPort(1, 115200), 0);
  struct Case {
    std::function<int32_t()> call;
    std::string data;
  };
  // Items 0, 2 and 7 go out as digits, the larger ones as the character with that ASCII code: 73
  // with "0" sends I0.
  const Case cases[] = {
      {[] { return ReadStatus(nullptr, Count, 0, 0); }, "W"},
      {[] { return ReadStatus(nullptr, Count, 0, 1); }, "X"},
      {[] { return ReadStatus(nullptr, Count, 0, -7); }, "X"},
      {[] { return SetHeaderText(nullptr, Count, 0, 73, "0"); }, "I0"},
      {[] { return SetHeaderText(nullptr, Count, 0, 0, ""); }, "0"},
      {[] { return SetHeaderText(nullptr, Count, 0, 2, "A,B"); }, "2A,B"},
      {[] { return SetHeaderText(nullptr, Count, 0, 7, "\xD2\xE5\xF1\xF2"); }, "7\xD2\xE5\xF1\xF2"},
      {[] { return SetHeaderText(nullptr, Count, 0, 67, "x"); }, "Cx"},
      {[] { return SetHeaderText(nullptr, Count, 0, 74, "y"); }, "Jy"},
      {[] { return SetHeaderText(nullptr, Count, 0, 76, ""); }, "L"},
  };
  for (const auto& c : cases) {
    int32_t result = -2;
    EXPECT_EQ(DataSentBy(pty, c.call, result), c.data);
    EXPECT_EQ(result, 0) << c.data;
  }
  EXPECT_EQ(g_results, static_cast<int>(std::size(cases)));
}

TEST(PrinterCommands, ItemsOutsideTheTableAndOverlongTextsSendNothing) {
  PtyPeer pty(1);
  ASSERT_GE(OpenPort(1, 115200), 0);
  for (int32_t item : {8, -1, 68, 9, 72, 75, 77, 48}) {
    EXPECT_EQ(SetHeaderText(nullptr, Count, 0, item, "text"), -1) << item;
  }
  const std::string tooLong(MaxCommandData, 'x');  // with its selector one byte too many
  EXPECT_EQ(SetHeaderText(nullptr, Count, 0, 1, tooLong.c_str()), -1);
  EXPECT_TRUE(pty.ReadAvailable(100).empty());
  EXPECT_EQ(g_results, 0);
}

}  // namespace
