// The link against a pseudo-terminal that plays the printer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/internal/test_seam.h"
#include "link/internal/wire.h"
#include "link/link.h"
#include "platform/comm.h"
#include "platform/messages.h"
#include "support/port_lock.h"
#include "support/pty_peer.h"

namespace {

using test_support::Bytes;
using test_support::Hex;
using test_support::PtyPeer;
using test_support::ReplyFrame;

std::vector<RetData> g_delivered;
void Collect(RetData& r) {
  g_delivered.push_back(r);
}

// Answers each host frame the link sends with what answer() returns for it.
class PtyPrinter {
 public:
  using Answer = std::function<Bytes(const Bytes& frame)>;
  PtyPrinter(PtyPeer& pty, int frames, const Answer& answer)
      : thread_([&pty, frames, answer, this] {
          for (int i = 0; i < frames; ++i) {
            const Bytes frame = pty.ReadFrame(8000);
            if (frame.empty()) {
              return;
            }
            received.push_back(frame);
            const Bytes reply = answer(frame);
            if (!reply.empty()) {
              pty.Write(reply);
            }
          }
        }) {}
  ~PtyPrinter() { Join(); }
  void Join() {
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  std::vector<Bytes> received;

 private:
  std::thread thread_;
};

Bytes EchoStatus(const Bytes& frame) {
  return ReplyFrame(frame[2], frame[3], "");
}

// Whether another program could take the device now.
bool DeviceIsFree(const std::string& path) {
  return test_support::ProbePortLock(path) == test_support::PortLock::Free;
}

// What the trace hook saw, in order: one entry per call.
struct Traced {
  int32_t direction;
  Bytes bytes;
};
std::vector<Traced> g_traced;
void Trace(int32_t direction, const uint8_t* bytes, int32_t count) {
  g_traced.push_back({direction, Bytes(bytes, bytes + count)});
}

class SerialLink : public ::testing::Test {
 protected:
  void SetUp() override {
    g_delivered.clear();
    g_traced.clear();
  }
  void TearDown() override {
    SetTraceHook(nullptr);
    SetSilenceWait(0);
  }
  PtyPeer pty{1};
};

TEST_F(SerialLink, FirstExchangesGoOutAsTheseBytesAndDeliverBeforeReturning) {
  ASSERT_GE(OpenPort(1, 19200), 0);
  {
    PtyPrinter printer(pty, 2, [](const Bytes& frame) {
      return frame[3] == 43 ? ReplyFrame(frame[2], 43, "a,b") : ReplyFrame(frame[2], 74, "");
    });
    EXPECT_EQ(ReadStatus(nullptr, Collect, 7, 0), 0);
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_STREQ(g_delivered[0].SentData, "W");  // the texts live until the next exchange
    EXPECT_EQ(SetHeaderText(nullptr, Collect, 8, 73, "0"), 0);
    ASSERT_EQ(g_delivered.size(), 2u);
    printer.Join();
    ASSERT_EQ(printer.received.size(), 2u);
    EXPECT_EQ(Hex(printer.received[0]), "01 25 21 4A 57 05 30 30 3E 3C 03");
    EXPECT_EQ(Hex(printer.received[1]), "01 26 22 2B 49 30 05 30 30 3F 31 03");
  }
  const RetData& status = g_delivered[0];
  EXPECT_EQ(status.ErrorFlags, 0u);
  EXPECT_EQ(status.Command, 74);
  EXPECT_EQ(status.UserValue, 7);
  const RetData& line = g_delivered[1];
  EXPECT_EQ(line.ErrorFlags, 0u);
  EXPECT_EQ(line.UserValue, 8);
  EXPECT_STREQ(line.SentData, "I0");
  EXPECT_EQ(line.FieldCount, 2);
  EXPECT_STREQ(line.Fields[0], "a");
  EXPECT_STREQ(line.Fields[1], "b");
  EXPECT_NE(ClosePort(), 0);
}

TEST_F(SerialLink, TheTraceSeesTheWholeFrameSentAndEveryByteReceived) {
  ASSERT_GE(OpenPort(1, 19200), 0);
  SetTraceHook(Trace);
  const Bytes reply = test_support::FromHex("01 2B 21 4A 04 80 80 80 80 80 80 05 30 33 39 3F 03");
  {
    PtyPrinter printer(pty, 1, [&reply](const Bytes&) { return reply; });
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  }
  ASSERT_EQ(g_traced.size(), 1 + reply.size());
  EXPECT_EQ(g_traced[0].direction, TraceSent);
  EXPECT_EQ(Hex(g_traced[0].bytes), "01 25 21 4A 57 05 30 30 3E 3C 03");
  Bytes received;
  for (std::size_t i = 1; i < g_traced.size(); ++i) {
    EXPECT_EQ(g_traced[i].direction, TraceReceived);
    EXPECT_EQ(g_traced[i].bytes.size(), 1u);
    received.insert(received.end(), g_traced[i].bytes.begin(), g_traced[i].bytes.end());
  }
  EXPECT_EQ(Hex(received), Hex(reply));

  SetTraceHook(nullptr);
  g_traced.clear();
  {
    PtyPrinter printer(pty, 1, EchoStatus);
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  }
  EXPECT_TRUE(g_traced.empty());
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1].ErrorFlags, 0u);
}

// (The waits themselves, the cap and the quiet read, in virtual time: scripted_link_test.cpp.)

// The purge is the terminal's own: a reply waiting in its queue before the
// frame goes out is gone, and the (short) wait hears nothing.
TEST_F(SerialLink, AReplyLeftOnTheLineBeforeTheFrameIsPurged) {
  ASSERT_GE(OpenPort(1, 9600), 0);
  SetSilenceWait(100);
  pty.Write(ReplyFrame(0x21, 74, "stale"));
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::NoReply);
}

// The printer's end of the line gone before the frame (the stand-in killed, an
// adapter pulled): the terminal does not take the frame, nothing is traced as
// sent, and the link says the line was lost, at once.
TEST_F(SerialLink, AFrameTheTerminalDoesNotTakeIsTheLineLostAndNeverTracedAsSent) {
  ASSERT_GE(OpenPort(1, 19200), 0);
  SetTraceHook(Trace);
  pty.HangUp();
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  EXPECT_FALSE(LastFrameSent());
  EXPECT_TRUE(g_traced.empty());
}

// The printer's end closed while the reply is awaited: the exchange ends on
// the hang-up, with the frame sent and the line lost; the next frame cannot leave.
TEST_F(SerialLink, AHangUpWhileTheReplyIsAwaitedIsTheLineLost) {
  ASSERT_GE(OpenPort(1, 19200), 0);
  SetTraceHook(Trace);
  {
    PtyPrinter printer(pty, 1, [this](const Bytes& frame) {
      pty.Write(Bytes(frame.begin(), frame.begin() + 4));  // half a reply's head, then gone
      pty.HangUp();
      return Bytes{};
    });
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  }
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  EXPECT_TRUE(LastFrameSent());
  ASSERT_FALSE(g_traced.empty());
  EXPECT_EQ(g_traced[0].direction, TraceSent);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[1].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply);
  EXPECT_FALSE(LastFrameSent());
}

// (Missing devices and ports held by this program: link_behaviour_test.cpp.)
TEST_F(SerialLink, PortsHeldByAnotherProgramOrNoTerminalGiveMinusOne) {
  struct Hold {
    const char* how;
    bool (*take)(int fd);
    bool exclusive;  // whether the hold sets the exclusive-use flag
  };
  const Hold holds[] = {
      {"its lock", [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }, false},
      // Root passes this flag when it opens; the link still leaves the port alone.
      {"the exclusive-use flag", [](int fd) { return ::ioctl(fd, TIOCEXCL) == 0; }, true},
  };
  for (const Hold& hold : holds) {
    const int other = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_TRUE(hold.take(other)) << hold.how;
    EXPECT_EQ(OpenPort(1, 19200), -1) << hold.how;
    EXPECT_EQ(LastOpenFailure().reason, PortFailure::Busy) << hold.how;
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0) << hold.how;
    EXPECT_TRUE(pty.ReadAvailable().empty()) << "nothing may reach a port held by " << hold.how;
    int exclusive = 0;
    ASSERT_EQ(::ioctl(other, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive != 0, hold.exclusive) << "the other program's flag is left as it was";
    // A pty keeps its flag for as long as its master is open: the holder clears it as it lets go.
    (void)::ioctl(other, TIOCNXCL);
    ::close(other);
    EXPECT_GE(OpenPort(1, 19200), 0) << "free again once the other program let go of " << hold.how;
    EXPECT_NE(ClosePort(), 0);
  }

  char file[] = "/tmp/tivlan-not-a-port-XXXXXX";
  const int fd = ::mkstemp(file);
  ASSERT_GE(fd, 0);
  ::setenv("TIVLAN_COM3", file, 1);
  EXPECT_EQ(OpenPort(3, 19200), -1) << "a plain file is no serial port";
  ::close(fd);
  ::unlink(file);
}

TEST_F(SerialLink, BaudTheLineCannotTakeIsRefusedAndThePortReleased) {
  EXPECT_EQ(OpenPort(1, 12345), -1);
  EXPECT_TRUE(DeviceIsFree(pty.SlavePath()));
  EXPECT_EQ(OpenPort(1, 0), -1);
  EXPECT_EQ(OpenPort(1, -9600), -1);
  EXPECT_TRUE(DeviceIsFree(pty.SlavePath()));
}

// What the line really has, read back from the terminal device after each open.
TEST_F(SerialLink, LineSettingsAreRawEightNoneOneAtEachBaud) {
  struct Case {
    int32_t baud;
    speed_t speed;
  };
  for (const Case c : {Case{9600, B9600}, Case{19200, B19200}, Case{57600, B57600}, Case{115200, B115200}}) {
    ASSERT_GE(OpenPort(1, c.baud), 0) << c.baud;
    termios t{};
    ASSERT_EQ(::tcgetattr(pty.MasterFd(), &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), c.speed) << c.baud;
    EXPECT_EQ(::cfgetispeed(&t), c.speed) << c.baud;
    EXPECT_EQ(t.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8)) << c.baud;
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u) << c.baud;
    EXPECT_EQ(t.c_oflag & OPOST, 0u) << c.baud;
    EXPECT_NE(ClosePort(), 0) << c.baud;
  }
}

// Another program's line settings come back when the link lets the port go,
// whether the open worked or the port refused the baud.
TEST_F(SerialLink, ClosingPutsBackTheLineSettingsFoundAtOpen) {
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.MasterFd(), &before), 0);
  before.c_iflag = ICRNL | IXON;
  before.c_oflag = OPOST | ONLCR;
  before.c_cflag = CS7 | PARENB | CSTOPB | CREAD | HUPCL;
  before.c_lflag = ICANON | ECHO | ISIG;
  before.c_cc[VMIN] = 4;
  before.c_cc[VTIME] = 7;
  ASSERT_EQ(::cfsetspeed(&before, B1200), 0);
  ASSERT_EQ(::tcsetattr(pty.MasterFd(), TCSANOW, &before), 0);
  ASSERT_EQ(::tcgetattr(pty.MasterFd(), &before), 0);
  const auto same = [this, &before](const char* after) {
    termios now{};
    ASSERT_EQ(::tcgetattr(pty.MasterFd(), &now), 0);
    EXPECT_EQ(now.c_iflag, before.c_iflag) << after;
    EXPECT_EQ(now.c_oflag, before.c_oflag) << after;
    EXPECT_EQ(now.c_cflag, before.c_cflag) << after;
    EXPECT_EQ(now.c_lflag, before.c_lflag) << after;
    EXPECT_EQ(::cfgetispeed(&now), B1200) << after;
    EXPECT_EQ(::cfgetospeed(&now), B1200) << after;
    for (std::size_t i = 0; i < NCCS; ++i) {
      EXPECT_EQ(now.c_cc[i], before.c_cc[i]) << after << ", c_cc[" << i << "]";
    }
  };
  ASSERT_GE(OpenPort(1, 19200), 0);
  termios during{};
  ASSERT_EQ(::tcgetattr(pty.MasterFd(), &during), 0);
  EXPECT_EQ(::cfgetospeed(&during), B19200) << "the link's own settings while it holds the port";
  EXPECT_NE(ClosePort(), 0);
  same("a connect and a close");
  ASSERT_GE(OpenPort(1, 57600), 0);
  ASSERT_GE(OpenPort(1, 115200), 0);
  EXPECT_NE(ClosePort(), 0);
  same("an open over the link's own open, then a close");
  EXPECT_EQ(OpenPort(1, 12345), -1);
  same("an open the baud was refused at");
}

// A device path goes to the port as it is: no COM variable, no inventory.
TEST_F(SerialLink, ADevicePathOpensWithNoComLeadingToIt) {
  ::unsetenv("TIVLAN_COM1");  // no COM leads to the pty now
  EXPECT_EQ(OpenPort(1, 19200), -1);
  ASSERT_GE(OpenPortDevice(pty.SlavePath().c_str(), 19200), 0);
  EXPECT_STREQ(LastOpenFailure().device, pty.SlavePath().c_str());
  PtyPrinter printer(pty, 1, EchoStatus);
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  printer.Join();
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
  EXPECT_NE(ClosePort(), 0);
  EXPECT_TRUE(DeviceIsFree(pty.SlavePath()));
}

TEST_F(SerialLink, OpeningAgainReleasesTheHeldPortAndClosingReleasesIt) {
  ASSERT_GE(OpenPort(1, 19200), 0);
  ASSERT_GE(OpenPort(1, 19200), 0) << "the port held from the first open is released first";
  EXPECT_FALSE(DeviceIsFree(pty.SlavePath()));
  EXPECT_NE(ClosePort(), 0);
  EXPECT_TRUE(DeviceIsFree(pty.SlavePath()));
  EXPECT_EQ(ClosePort(), 0) << "nothing left to close";
}

// After ClosePort the link holds no descriptor: one the program opens later,
// which the system may give the same number, is neither closed nor written to.
TEST_F(SerialLink, AfterClosingTheLinkLeavesAloneADescriptorOpenedLater) {
  ASSERT_GE(OpenPort(1, 115200), 0);
  EXPECT_NE(ClosePort(), 0);
  int other[2] = {-1, -1};
  ASSERT_EQ(::pipe(other), 0);  // likely to take the number the port had
  EXPECT_EQ(ClosePort(), 0) << "nothing left to close";
  EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, ErrorFlag::LineLost | ErrorFlag::NoReply) << "no port: nothing left";
  for (const int fd : other) {
    EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "descriptor " << fd << " still open";
  }
  ASSERT_EQ(::fcntl(other[0], F_SETFL, O_NONBLOCK), 0);
  uint8_t byte = 0;
  EXPECT_EQ(::read(other[0], &byte, 1), -1) << "nothing was written into the pipe";
  ::close(other[0]);
  ::close(other[1]);
}

TEST_F(SerialLink, SequenceByteFollowsTheCounterThroughItsWrap) {
  ASSERT_GE(OpenPort(1, 115200), 0);
  link_seam::SetSequenceCounter(253);
  PtyPrinter printer(pty, 4, EchoStatus);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ReadStatus(nullptr, Collect, 0, 0), 0);
  }
  printer.Join();
  ASSERT_EQ(printer.received.size(), 4u);
  const uint8_t expected[] = {0x60, 0x61, 0x20, 0x21};  // counters 254, 255, 0, 1
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(printer.received[static_cast<std::size_t>(i)][2], expected[i]) << i;
  }
  for (const auto& r : g_delivered) {
    EXPECT_EQ(r.ErrorFlags, 0u);
  }
}

TEST_F(SerialLink, DataLongerThanOneFrameIsRefusedAndNothingSent) {
  ASSERT_GE(OpenPort(1, 115200), 0);
  const std::string tooLong(MaxCommandData + 1, 'x');
  EXPECT_EQ(SendCommand(nullptr, Collect, 0, 43, tooLong.c_str()), -1);
  EXPECT_TRUE(pty.ReadAvailable(100).empty());
  EXPECT_TRUE(g_delivered.empty());

  PtyPrinter printer(pty, 1, EchoStatus);
  const std::string longest(MaxCommandData, 'x');
  EXPECT_EQ(SendCommand(nullptr, Collect, 0, 43, longest.c_str()), 0);
  printer.Join();
  ASSERT_EQ(printer.received.size(), 1u);
  EXPECT_EQ(printer.received[0].size(), longest.size() + 10);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].ErrorFlags, 0u);
}

}  // namespace
