// The printer link on Windows: exchanges with the Linux printer stand-in
// through Wine's COM ports, and delivery through the thread's message queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "link/link.h"
#include "platform/codepage.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "wine_lab.h"

namespace {

// Results that reached Collect, in order of delivery. It is global because Collect is handed to
// the link as a plain function with no object to store into.
std::vector<RetData> g_delivered;
void Collect(RetData& r) {
  g_delivered.push_back(r);
}

// Puts back the commas that split a reply into fields. An empty field still gets its comma, so a,
// b, empty, c gives "a,b,,c"; with no fields the result is "".
std::string Joined(const RetData& r) {
  std::string text;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    if (i > 0) {
      text += ',';
    }
    text += r.Fields[i];
  }
  return text;
}

// A failed conversion marks the test as failed but does not stop it: the caller still gets
// whatever is in bytes.
std::string Cp1251(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(codepage::Utf8ToCp1251(utf8, bytes)) << utf8;
  return bytes;
}

// Empties the shared results before each test, so the size checks count from zero. It does not
// reset the link itself.
class WineLink : public ::testing::Test {
 protected:
  void SetUp() override { g_delivered.clear(); }
};

TEST_F(WineLink, StatusGoesOutAsTheKnownFrameAndIsDeliveredBeforeReturning) {
  const wine_lab::Record record;
  ASSERT_GE(OpenPort(wine_lab::kPrinter, 19200), 0);
  // No message loop runs here, so the size check below holds because Collect was called inside
  // ReadStatus. The 7 is the caller's own value and must come back as UserValue.
  EXPECT_EQ(ReadStatus(nullptr, Collect, 7, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  EXPECT_EQ(g_delivered[0].Command, 74);
  EXPECT_EQ(g_delivered[0].UserValue, 7);
  // The checksum is the sum 25+21+4A+57+05 = EC in hex, sent as the four digits 0, 0, E, C with
  // 0x30 added to each: 30 30 3E 3C.
  EXPECT_STREQ(g_delivered[0].SentData, "W");
  // The stand-in took the frame 01 25 21 4A 57 05 30 30 3E 3C 03: checksum and all.
  EXPECT_EQ(record.Since(), (std::vector<std::string>{"seq=21\tcmd=74\thex=57\ttext=W"}));
  EXPECT_NE(ClosePort(), 0);
  EXPECT_EQ(ClosePort(), 0) << "nothing left to close";
}

TEST_F(WineLink, HeaderLinesWrittenAreReadBackWhole) {
  const std::vector<std::string> lines = {
      Cp1251("У К Р А Ї Н А"),
      Cp1251("м. К и ї в"),
      Cp1251("ДП \"Компанія \"SOLVA\""),
      "a,b,,c",  // commas split the reply into fields; joined again it is the line
      std::string(36, 'W'),
      "",
      Cp1251("Ґґ Єє Іі Її ‰ № €"),
      Cp1251("Дякуємо за покупку!")};
  const wine_lab::Record record;
  ASSERT_GE(OpenPort(wine_lab::kPrinter, 115200), 0);
  for (int32_t item = 0; item < 8; ++item) {
    EXPECT_EQ(SetHeaderText(nullptr, Collect, 0, item, lines[static_cast<std::size_t>(item)].c_str()), 0);
  }
  // Item 73 is the character 'I': it asks for a line instead of setting one, and its text is the
  // digit of the line wanted.
  for (int32_t item = 0; item < 8; ++item) {
    const char digit[2] = {static_cast<char>('0' + item), '\0'};
    EXPECT_EQ(SetHeaderText(nullptr, Collect, 0, 73, digit), 0);
    // Eight results came from the writes, so the read of item 0 makes nine. The assertion also
    // ensures that back() below is this read's result and not an older one.
    ASSERT_EQ(g_delivered.size(), static_cast<std::size_t>(9 + item));
    const RetData& read = g_delivered.back();
    EXPECT_EQ(read.ErrorFlags, 0u) << item;
    EXPECT_EQ(Joined(read), lines[static_cast<std::size_t>(item)]) << item;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(g_delivered[i].ErrorFlags, 0u) << i;
  }
  const std::vector<std::string> received = record.Since();
  // Eight writes and eight reads, one frame each: nothing was sent twice.
  ASSERT_EQ(received.size(), 16u);
  // The hex is what went over the line, in code page 1251: 32 is the item digit '2', then the
  // text. The sequence number is hex too and starts at 21, so the third frame has 23.
  EXPECT_EQ(received[2],
            "seq=23\tcmd=43\thex=32c4cf2022caeeecefe0edb3ff2022534f4c564122\t"
            "text=2ДП \"Компанія \"SOLVA\"");
  // The first read is the ninth frame: 21 + 8 = 29 hex. Its data is 49 30, 'I' and '0'.
  EXPECT_EQ(received[8], "seq=29\tcmd=43\thex=4930\ttext=I0");
  EXPECT_NE(ClosePort(), 0);
}

TEST_F(WineLink, WhatTheLineDoesDecidesTheErrorFlags) {
  struct Case {
    const char* what;
    int32_t port;
    uint32_t flags;
  };
  const Case cases[] = {
      {"silence", wine_lab::kSilent, ErrorFlag::NoReply},
      {"refusal", wine_lab::kRefusing, ErrorFlag::Refused},
      {"wrong checksum", wine_lab::kBadChecksum, ErrorFlag::Checksum},
      {"out of paper", wine_lab::kOutOfPaper, 0x00000200},
      {"noise before the reply", wine_lab::kNoisy, 0},
      {"the reply in pieces", wine_lab::kInPieces, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each case, or the size check would count the results of the cases before.
    g_delivered.clear();
    ASSERT_GE(OpenPort(c.port, 19200), 0) << c.what;
    // The call returns 0 even when the printer is silent or refuses; the failure shows in
    // ErrorFlags alone.
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0) << c.what;
    ASSERT_EQ(g_delivered.size(), 1u) << c.what;
    EXPECT_EQ(g_delivered[0].ErrorFlags, c.flags) << c.what;
    EXPECT_NE(ClosePort(), 0) << c.what;
  }
}

// Half a reply counts as no reply. The second exchange starts on a line already dead and must
// still return and deliver its own result.
TEST_F(WineLink, PrinterHangingUpMidReplyEndsTheExchangeAndTheNextOneToo) {
  ASSERT_GE(OpenPort(wine_lab::kHangsUp, 115200), 0);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0) << "the dead line must not hang the link";
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::NoReply);
  EXPECT_EQ(g_delivered[1].ErrorFlags, ErrorFlag::NoReply);
  (void)ClosePort();
}

TEST_F(WineLink, PortsThatCannotBeOpenedOrSetGiveMinusOne) {
  EXPECT_EQ(OpenPort(wine_lab::kNoPort, 19200), -1);
  EXPECT_EQ(OpenPort(wine_lab::kMissingDevice, 19200), -1);
  EXPECT_EQ(OpenPort(wine_lab::kPrinter, 12345), -1);
  // The port refused for its baud was let go: it opens at once at a good one.
  ASSERT_GE(OpenPort(wine_lab::kPrinter, 19200), 0);
  // An exchange shows that the reopened port really works, not just that OpenPort accepted it.
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  EXPECT_NE(ClosePort(), 0);
  if (!wine_lab::UnderWine()) {
    // Windows keeps a held port to its holder; Wine would open it again.
    const comm::Handle held = comm::OpenDevice(wine_lab::ComName(wine_lab::kPrinter).c_str());
    ASSERT_NE(held, comm::InvalidHandle);
    EXPECT_EQ(OpenPort(wine_lab::kPrinter, 19200), -1);
    EXPECT_TRUE(comm::CloseDevice(held));
  }
}

// A failed open still changes what the link does: ReadStatus now returns 0 and delivers NoReply,
// where before any open it returns -1 and delivers nothing. ClosePort gives 0 because no port is
// held.
TEST_F(WineLink, AfterAFailedOpenExchangesRunAndReportNoReply) {
  EXPECT_EQ(OpenPort(wine_lab::kMissingDevice, 19200), -1);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::NoReply);
  EXPECT_EQ(ClosePort(), 0);
}

// Needs a process in which OpenPort has not run yet, since even a failed open turns the -1 into 0,
// as the test above shows. The fixture does not undo that, so the two cannot share a process in
// this order.
TEST_F(WineLink, EveryExchangeIsRefusedBeforeTheFirstOpen) {
  EXPECT_EQ(SendCommand(nullptr, Collect, 0, 74, "W"), -1);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), -1);
  EXPECT_TRUE(g_delivered.empty());
  // The refused calls must leave the thread's queue empty as well as the callback uncalled.
  messages::Message m{};
  EXPECT_FALSE(messages::TakeThreadMessage(m));
}

TEST_F(WineLink, WithNeitherWindowNorCallbackTheResultIsPostedToTheThread) {
  ASSERT_GE(OpenPort(wine_lab::kPrinter, 115200), 0);
  EXPECT_EQ(SendToCallback(Collect, 0, 74, "W"), 0);
  // Passing no callback does not fall back on the Collect registered one line earlier: it clears
  // it, and the result goes to the thread's queue.
  EXPECT_EQ(SendCommand(nullptr, nullptr, 5, 74, "W"), 0);
  EXPECT_EQ(g_delivered.size(), 1u) << "the registered callback was emptied";
  messages::Message m{};
  ASSERT_TRUE(messages::TakeThreadMessage(m));
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(m.message, ResultMessage);
  EXPECT_EQ(m.wParam, 74u);
  // The message carries the address of the result in lParam and the command number in wParam.
  const auto* posted = reinterpret_cast<const RetData*>(m.lParam);
  EXPECT_EQ(posted->UserValue, 5);
  EXPECT_EQ(posted->ErrorFlags, 0u);
  // One exchange posts one message.
  EXPECT_FALSE(messages::TakeThreadMessage(m));
  EXPECT_NE(ClosePort(), 0);
}

TEST_F(WineLink, ANamedWindowGetsItsResultPostedToIt) {
  // A message-only window is never shown but has a queue to post to, which is enough here. This
  // thread creates it, so PeekMessageA below can take its messages.
  const HWND window = ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                        ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_GE(OpenPort(wine_lab::kPrinter, 115200), 0);
  EXPECT_EQ(SendToCallback(Collect, 0, 74, "W"), 0);
  // Both a window and a callback are given, and the window wins: g_delivered stays at the one
  // result from SendToCallback.
  EXPECT_EQ(SendCommand(window, Collect, 9, 74, "X"), 0);
  EXPECT_EQ(g_delivered.size(), 1u);
  MSG posted{};
  ASSERT_TRUE(::PeekMessageA(&posted, window, ResultMessage, ResultMessage, PM_REMOVE));
  EXPECT_EQ(posted.hwnd, window);
  EXPECT_EQ(posted.wParam, 74u);
  EXPECT_EQ(reinterpret_cast<const RetData*>(posted.lParam)->UserValue, 9);
  EXPECT_NE(ClosePort(), 0);
  ::DestroyWindow(window);
}

}  // namespace
