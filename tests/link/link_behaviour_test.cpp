// The printer link's behaviour against a printer on a serial line: the same
// cases on Linux (the printer stand-in on pseudo-terminals) and on Windows
// (Wine's COM ports leading to stand-ins); link_lab.h says what each platform
// provides. Each case runs in a process of its own, so the link starts as at
// program start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/link.h"
#include "link_lab.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "text/codepage.h"

namespace {

using link_lab::Port;
using link_lab::Role;

// Copies of the results in the order the callback received them. It is global because the callback
// is a plain function with no context argument.
std::vector<RetData> g_delivered;
void Collect(RetData& r) {
  g_delivered.push_back(r);
}

// Puts back the commas that split a reply: the fields "a", "b", "" and "c" give "a,b,,c". No
// fields and one empty field both give "".
std::string Joined(const RetData& r) {
  std::string text;
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    text += (i > 0 ? "," : "") + std::string(r.Fields[i]);
  }
  return text;
}

std::string Cp1251(const std::string& utf8) {
  std::string bytes;
  EXPECT_TRUE(codepage::Utf8ToCp1251(utf8, bytes)) << utf8;
  return bytes;
}

// Port 3 gives \\.\COM3, the Windows device form, which also works for numbers above 9.
std::string ComName(int32_t port) {
  return "\\\\.\\COM" + std::to_string(port);
}

// The Printer role's record from the moment this is made: Since() gives the
// lines written after that, one per host frame.
class Record {
 public:
  // Keeps the file's present size as the mark. A file that cannot be opened reads as empty, so the
  // mark is then 0 and Since() returns whatever is written later.
  Record() : path_(link_lab::RecordPath()), mark_(Read().size()) {}
  std::vector<std::string> Since() const {
    const std::string text = Read();
    // The size test keeps substr from throwing if the file is now shorter than the mark; the
    // result is then no lines.
    std::istringstream in(text.size() > mark_ ? text.substr(mark_) : std::string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // The file is read in binary, so a line ended by CRLF still has its \r here, and it would
      // spoil the comparison with the expected text.
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      lines.push_back(line);
    }
    return lines;
  }

 private:
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Must stay declared before mark_: members are initialised in this order, and the first value of
  // mark_ comes from Read(), which needs the path.
  std::string path_;
  std::size_t mark_;
};

class LinkBehaviour : public ::testing::Test {
 protected:
  void SetUp() override { g_delivered.clear(); }
};

TEST_F(LinkBehaviour, StatusGoesOutWithTheFirstSequenceAndIsDeliveredBeforeReturning) {
  const int32_t port = Port(Role::Printer);
  const Record record;
  ASSERT_GE(OpenPort(port, 19200), 0);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 7, 0), 0);
  // An ASSERT, because the lines below index the first result. It also proves that the callback
  // ran before ReadStatus returned.
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  EXPECT_EQ(g_delivered[0].Command, 74);
  EXPECT_EQ(g_delivered[0].UserValue, 7);
  EXPECT_STREQ(g_delivered[0].SentData, "W");
  // The stand-in took the frame, checksum and all.
  EXPECT_EQ(record.Since(), (std::vector<std::string>{"seq=21\tcmd=74\thex=57\ttext=W"}));
  EXPECT_NE(ClosePort(), 0);
  EXPECT_EQ(ClosePort(), 0) << "nothing left to close";
}

// Writes eight lines as items 0 to 7, then reads each back with item 73, the letter I, whose text
// is the digit of the line wanted. That makes sixteen exchanges on one open port.
TEST_F(LinkBehaviour, HeaderLinesWrittenAreReadBackWhole) {
  const std::vector<std::string> lines = {
      Cp1251("У К Р А Ї Н А"),
      Cp1251("м. К и ї в"),
      Cp1251("ДП \"Компанія \"SOLVA\""),
      "a,b,,c",  // commas split the reply into fields; joined again it is the line
      std::string(36, 'W'),
      "",
      Cp1251("Ґґ Єє Іі Її ‰ № €"),
      Cp1251("Дякуємо за покупку!")};
  const int32_t port = Port(Role::Printer);
  const Record record;
  ASSERT_GE(OpenPort(port, 115200), 0);
  for (int32_t item = 0; item < 8; ++item) {
    EXPECT_EQ(SetHeaderText(nullptr, Collect, 0, item, lines[static_cast<std::size_t>(item)].c_str()), 0);
  }
  for (int32_t item = 0; item < 8; ++item) {
    const char digit[2] = {static_cast<char>('0' + item), '\0'};
    EXPECT_EQ(SetHeaderText(nullptr, Collect, 0, 73, digit), 0);
    // Eight results came from the writes and item + 1 from the reads so far, so the first read
    // makes nine.
    ASSERT_EQ(g_delivered.size(), static_cast<std::size_t>(9 + item));
    const RetData& read = g_delivered.back();
    EXPECT_EQ(read.ErrorFlags, 0u) << item;
    EXPECT_EQ(Joined(read), lines[static_cast<std::size_t>(item)]) << item;
  }
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(g_delivered[i].ErrorFlags, 0u) << i;
  }
  const std::vector<std::string> received = record.Since();
  ASSERT_EQ(received.size(), 16u);
  // The third frame: sequences start at hex 21, so index 2 has 23. The data is the item digit (32)
  // followed by the Windows-1251 bytes of the text, while the text column shows the same line in
  // UTF-8.
  EXPECT_EQ(received[2],
            "seq=23\tcmd=43\thex=32c4cf2022caeeecefe0edb3ff2022534f4c564122\t"
            "text=2ДП \"Компанія \"SOLVA\"");
  // The first read, after eight writes: hex 21 + 8 = 29. Item 73 goes out as the byte 49, then the
  // digit 0 as 30.
  EXPECT_EQ(received[8], "seq=29\tcmd=43\thex=4930\ttext=I0");
  EXPECT_NE(ClosePort(), 0);
}

TEST_F(LinkBehaviour, WhatTheLineDoesDecidesTheErrorFlags) {
  struct Case {
    const char* what;
    Role role;
    uint32_t flags;
  };
  // The first three flags are the link's own findings. For out of paper the printer's status bit
  // arrives in the same ErrorFlags word, and the last two must leave no flag at all.
  const Case cases[] = {
      {"silence", Role::Silent, ErrorFlag::NoReply},
      {"refusal", Role::Refusing, ErrorFlag::Refused},
      {"wrong checksum", Role::BadChecksum, ErrorFlag::Checksum},
      {"out of paper", Role::OutOfPaper, 0x00000200},
      {"noise before the reply", Role::Noisy, 0},
      {"the reply in pieces", Role::InPieces, 0},
  };
  for (const Case& c : cases) {
    // The fixture clears the results once per test, but this loop runs several exchanges and
    // expects one result from each.
    g_delivered.clear();
    ASSERT_GE(OpenPort(Port(c.role), 19200), 0) << c.what;
    // Returns 0 even for silence or a refusal: the return value tells that the exchange ran, and
    // its outcome is in ErrorFlags.
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0) << c.what;
    ASSERT_EQ(g_delivered.size(), 1u) << c.what;
    EXPECT_EQ(g_delivered[0].ErrorFlags, c.flags) << c.what;
    EXPECT_NE(ClosePort(), 0) << c.what;
  }
}

// The hang-up is the line lost (where the platform reads it so): the first
// exchange's frame left, the second's cannot.
TEST_F(LinkBehaviour, PrinterHangingUpMidReplyLosesTheLineForThisExchangeAndTheNext) {
  ASSERT_GE(OpenPort(Port(Role::HangsUp), 115200), 0);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  // The frame had gone out before the printer hung up, so it counts as sent although no whole
  // reply came.
  EXPECT_TRUE(LastFrameSent());
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0) << "the dead line must not hang the link";
  EXPECT_FALSE(LastFrameSent());
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].ErrorFlags,
            link_lab::HangUpsReadAsLost() ? ErrorFlag::LineLost | ErrorFlag::NoReply : ErrorFlag::NoReply);
  // Here both platforms agree, because the write itself fails; only the first exchange depends on
  // how a hang-up is read.
  EXPECT_EQ(g_delivered[1].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  (void)ClosePort();
}

TEST_F(LinkBehaviour, PortsThatCannotBeOpenedOrSetGiveMinusOne) {
  EXPECT_EQ(OpenPort(Port(Role::NoPort), 19200), -1);
  EXPECT_EQ(OpenPort(Port(Role::MissingDevice), 19200), -1);
  const int32_t printer = Port(Role::Printer);
  EXPECT_EQ(OpenPort(printer, 12345), -1);
  // The port refused for its baud was let go: it opens at once at a good one.
  ASSERT_GE(OpenPort(printer, 19200), 0);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  EXPECT_NE(ClosePort(), 0);
  // The port was closed just above, so a refusal in this block can come only from the handle
  // opened here. Once that handle is closed, the same OpenPort call must succeed.
  if (link_lab::HeldPortsAreRefused()) {
    char device[comm::kOpenTextMax];
    ASSERT_TRUE(comm::DevicePathOf(ComName(printer).c_str(), device, sizeof device));
    const comm::Handle held = comm::OpenDevice(device);
    ASSERT_NE(held, comm::InvalidHandle);
    EXPECT_EQ(OpenPort(printer, 19200), -1) << "held by another open in this program";
    EXPECT_TRUE(comm::CloseDevice(held));
    EXPECT_GE(OpenPort(printer, 19200), 0);
    EXPECT_NE(ClosePort(), 0);
  }
}

// The device a COM leads to opens by itself, as the COM does: a caller that
// names a device never goes through a COM number.
TEST_F(LinkBehaviour, ADeviceOpensByItsOwnNameAsItsComDoes) {
  char device[comm::kOpenTextMax];
  ASSERT_TRUE(comm::DevicePathOf(ComName(Port(Role::Printer)).c_str(), device, sizeof device));
  ASSERT_GE(OpenPortDevice(device, 19200), 0);
  EXPECT_EQ(LastOpenFailure().reason, PortFailure::None);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  // Opened again with no ClosePort between, at another baud; a port still held would make this
  // fail where second opens are refused.
  EXPECT_GE(OpenPortDevice(device, 57600), 0) << "the port held from the first open is released first";
  EXPECT_NE(ClosePort(), 0);

  EXPECT_EQ(OpenPort(Port(Role::MissingDevice), 19200), -1);
  // Saved now, because the next open replaces what LastOpenFailure returns.
  const PortFailure viaCom = LastOpenFailure().reason;
  EXPECT_NE(viaCom, PortFailure::None);
  ASSERT_TRUE(comm::DevicePathOf(ComName(Port(Role::MissingDevice)).c_str(), device, sizeof device));
  // A different baud from the failed COM open above, so the check for 57600 cannot pass on the
  // record that open left.
  EXPECT_EQ(OpenPortDevice(device, 57600), -1);
  EXPECT_EQ(LastOpenFailure().reason, viaCom) << "the device fails as its COM does";
  EXPECT_EQ(LastOpenFailure().baud, 57600);
  EXPECT_EQ(OpenPortDevice(nullptr, 19200), -1);
  EXPECT_EQ(LastOpenFailure().reason, PortFailure::NotFound);
  EXPECT_EQ(OpenPortDevice("", 19200), -1);
  EXPECT_EQ(LastOpenFailure().reason, PortFailure::NotFound);
}

// With no port the frame cannot leave: no reply, and the line lost.
TEST_F(LinkBehaviour, AfterAFailedOpenExchangesRunAndReportTheLineLost) {
  EXPECT_EQ(OpenPort(Port(Role::MissingDevice), 19200), -1);
  // Returns 0, not the -1 given before any open: a failed open is enough to let exchanges run, and
  // each then delivers its own failure.
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  EXPECT_FALSE(LastFrameSent());
  EXPECT_EQ(ClosePort(), 0);
}

// Holds only while no OpenPort has been called in this process. A refused exchange must leave no
// trace, neither a callback nor a posted message.
TEST_F(LinkBehaviour, EveryExchangeIsRefusedBeforeTheFirstOpen) {
  EXPECT_EQ(SendCommand(nullptr, Collect, 0, 74, "W"), -1);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), -1);
  EXPECT_TRUE(g_delivered.empty());
  messages::Message m{};
  EXPECT_FALSE(messages::TakeThreadMessage(m));
}

TEST_F(LinkBehaviour, WithNeitherWindowNorCallbackTheResultIsPostedToTheThread) {
  ASSERT_GE(OpenPort(Port(Role::Printer), 115200), 0);
  EXPECT_EQ(SendToCallback(Collect, 0, 74, "W"), 0);
  // Passing no callback also drops the Collect registered by the call above, so the count stays at
  // 1 and the result goes to the thread's queue instead.
  EXPECT_EQ(SendCommand(nullptr, nullptr, 5, 74, "W"), 0);
  EXPECT_EQ(g_delivered.size(), 1u) << "the registered callback was emptied";
  messages::Message m{};
  ASSERT_TRUE(messages::TakeThreadMessage(m));
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(m.message, ResultMessage);
  // wParam carries the command code and lParam the address of the result.
  EXPECT_EQ(m.wParam, 74u);
  const auto* posted = reinterpret_cast<const RetData*>(m.lParam);
  EXPECT_EQ(posted->UserValue, 5);
  EXPECT_EQ(posted->ErrorFlags, 0u);
  EXPECT_FALSE(messages::TakeThreadMessage(m));
  EXPECT_NE(ClosePort(), 0);
}

TEST_F(LinkBehaviour, ANamedWindowGetsItsResultEvenAfterACallbackWasRegistered) {
  const WindowHandle window = link_lab::NewWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_GE(OpenPort(Port(Role::Printer), 115200), 0);
  EXPECT_EQ(SendToCallback(Collect, 0, 74, "W"), 0);
  // Both a window and a callback are given, and the window wins: Collect is not called again. The
  // user value 9 tells this result from the first exchange's 0.
  EXPECT_EQ(SendCommand(window, Collect, 9, 74, "X"), 0);
  EXPECT_EQ(g_delivered.size(), 1u);
  messages::Message m{};
  ASSERT_TRUE(messages::TakeThreadMessage(m));
  EXPECT_EQ(m.window, window);
  EXPECT_EQ(m.message, ResultMessage);
  EXPECT_EQ(m.wParam, 74u);
  EXPECT_EQ(reinterpret_cast<const RetData*>(m.lParam)->UserValue, 9);
  EXPECT_NE(ClosePort(), 0);
  link_lab::EndWindow(window);
}

// Counts the callback's calls so that just the first one starts another exchange; without it each
// result would start the next without end.
int g_chained = 0;
void StartNextFromCallback(RetData& r) {
  // Stored before the nested exchange starts. That exchange delivers its result before it returns,
  // so storing afterwards would put command 43 ahead of 74.
  g_delivered.push_back(r);
  if (g_chained++ == 0) {
    EXPECT_EQ(SetHeaderText(nullptr, StartNextFromCallback, 0, 73, "1"), 0);
  }
}

TEST_F(LinkBehaviour, TheCallbackMayStartTheNextExchange) {
  ASSERT_GE(OpenPort(Port(Role::Printer), 115200), 0);
  EXPECT_EQ(ReadStatus(nullptr, StartNextFromCallback, 0, 0), 0);
  // The nested exchange finished inside the callback, so both results are in by the time the outer
  // ReadStatus returns.
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1].Command, 43);
  EXPECT_EQ(g_delivered[1].ErrorFlags, 0u);
  EXPECT_NE(ClosePort(), 0);
}

}  // namespace
