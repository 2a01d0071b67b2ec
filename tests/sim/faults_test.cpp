// Each fault puts on the wire what it says. The faulted exchange is followed
// by a plain status exchange (the fence): everything that arrives before the
// fence's reply is what the fault produced, with no waiting for silence.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <functional>

#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;
using test_support::ReplyFrame;

// The faulted frame carries sequence 0x21 and the fence 0x22. Replies repeat the sequence of their
// request, so the fence's reply can't be mistaken for the reply to the faulted frame, even when
// both are status requests.
const Bytes kReadLine0 = test_support::HostFrame(0x21, 43, "I0");
const Bytes kStatusW = test_support::HostFrame(0x21, 74, "W");
const Bytes kFence = test_support::HostFrame(0x22, 74, "W");
const Bytes kFenceReply = ReplyFrame(0x22, 74, "");

// frame is a reference, so a case must name something that outlives the table, such as the
// constants above; a temporary would dangle. check gets the bytes that came before the fence's
// reply, then the reply a faultless exchange would have given.
struct FaultCase {
  const char* fault;
  const Bytes& frame;
  std::function<void(const Bytes& got, const Bytes& plain)> check;
};

// What the faulted exchange produced, and what it would have been without the fault.
void RunFaultCase(const FaultCase& c) {
  SCOPED_TRACE(c.fault);
  test_support::StandInProcess sim;
  // The @1 ties the fault to the first accepted frame, which leaves the fence, the second one, to
  // be answered plainly.
  ASSERT_TRUE(sim.Start({"--line", "0=abc", "--fault", std::string(c.fault) + "@1"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath()));
  // Both frames go out in one write, because some faults give no reply to wait for between them.
  Bytes frames = c.frame;
  frames.insert(frames.end(), kFence.begin(), kFence.end());
  ASSERT_TRUE(port.Write(frames));
  Bytes got = port.ReadUntilSuffix(kFenceReply);
  // The size is compared first: with fewer bytes than the fence's reply, the iterator arithmetic
  // would step before the start of got.
  ASSERT_TRUE(got.size() >= kFenceReply.size() &&
              std::equal(kFenceReply.begin(), kFenceReply.end(), got.end() - kFenceReply.size()))
      << "no fence reply; got " << Hex(got);
  // With the fence's reply cut off the end, got holds just what the faulted exchange sent, which
  // is empty for silence.
  got.resize(got.size() - kFenceReply.size());
  // The frames are compared by value, and whatever is not the line read counts as the status
  // request. A case with a third kind of frame needs its own plain reply here.
  const Bytes plain = c.frame == kReadLine0 ? ReplyFrame(0x21, 43, "abc") : ReplyFrame(0x21, 74, "");
  c.check(got, plain);
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

Bytes Twice(const Bytes& b) {
  Bytes out = b;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Turns a rule that makes the expected bytes from the plain reply into a check for the table. The
// rule is captured by copy, so it stays valid after this function returns.
auto Is(std::function<Bytes(const Bytes&)> expected) {
  return [expected](const Bytes& got, const Bytes& plain) { EXPECT_EQ(Hex(got), Hex(expected(plain))); };
}

TEST(SimFaults, EachFaultPutsWhatItSaysOnTheWire) {
  const std::vector<FaultCase> cases = {
      {"silence", kReadLine0, Is([](const Bytes&) { return Bytes{}; })},
      {"refuse", kReadLine0, Is([](const Bytes&) { return Bytes{0x15}; })},
      {"pieces", kReadLine0, Is([](const Bytes& p) { return p; })},
      {"double", kReadLine0, Is(Twice)},
      {"refuse-after", kReadLine0, Is([](const Bytes& p) {
         Bytes out = p;
         out.push_back(0x15);
         return out;
       })},
      {"late=50", kReadLine0, Is([](const Bytes& p) { return p; })},
      {"mute", kReadLine0, Is([](const Bytes&) { return Bytes{}; })},
      {"cut", kReadLine0, Is([](const Bytes& p) { return Bytes(p.begin(), p.end() - 1); })},
      {"stray03", kReadLine0, Is([](const Bytes& p) {
         Bytes out{0x03};
         out.insert(out.end(), p.begin(), p.end());
         return out;
       })},
      {"status=0:0,4:5", kReadLine0, Is([](const Bytes&) {
         return ReplyFrame(0x21, 43, "abc", {0x81, 0x80, 0x80, 0x80, 0xA0, 0x80});
       })},
      // The syntax error, and no line's text: the request was not carried out.
      {"reject", kReadLine0, Is([](const Bytes&) {
         return ReplyFrame(0x21, 43, "", {0x81, 0x80, 0x80, 0x80, 0x80, 0x80});
       })},
      {"status=00017f80c3ff", kReadLine0, Is([](const Bytes&) {
         return test_support::ReplyFrameWithStatusBytes(0x21, 43, "abc",
                                                        {0x00, 0x01, 0x7F, 0x80, 0xC3, 0xFF});
       })},
      {"commas", kStatusW, Is([](const Bytes& p) { return p; })},  // only a line read gets them
      {"checksum", kReadLine0,
       [](const Bytes& got, const Bytes& plain) {
         ASSERT_EQ(got.size(), plain.size());
         EXPECT_FALSE(test_support::ParseReply(got).has_value());
         const std::size_t digit = plain.size() - 2;
         EXPECT_NE(got[digit], plain[digit]);
         EXPECT_GE(got[digit], 0x30);
         EXPECT_LE(got[digit], 0x3F);
         Bytes mended = got;
         mended[digit] = plain[digit];
         EXPECT_EQ(Hex(mended), Hex(plain));
       }},
      {"noise", kReadLine0,
       [](const Bytes& got, const Bytes& plain) {
         ASSERT_GT(got.size(), plain.size());
         EXPECT_TRUE(std::equal(plain.begin(), plain.end(), got.end() - plain.size()));
         const Bytes noise(got.begin(), got.end() - plain.size());
         EXPECT_TRUE(std::any_of(noise.begin(), noise.end(), [](auto b) { return b < 0x20; }));
         EXPECT_TRUE(std::any_of(noise.begin(), noise.end(), [](auto b) { return b > 0x20; }));
         for (std::uint8_t b : {0x01, 0x03, 0x15}) {
           EXPECT_EQ(std::count(noise.begin(), noise.end(), b), 0) << "noise holds " << int(b);
         }
       }},
      {"commas", kReadLine0,
       [](const Bytes& got, const Bytes&) {
         const auto reply = test_support::ParseReply(got);
         ASSERT_TRUE(reply.has_value()) << Hex(got);
         EXPECT_GT(std::count(reply->data.begin(), reply->data.end(), ','), 19);
       }},
      {"longest", kReadLine0,
       [](const Bytes& got, const Bytes&) {
         const auto reply = test_support::ParseReply(got);
         ASSERT_TRUE(reply.has_value()) << Hex(got);
         EXPECT_EQ(got[1], 0xFF);
         EXPECT_EQ(reply->data.size(), 212u);
         EXPECT_EQ(reply->status, Bytes(6, 0x80));
       }},
  };
  for (const FaultCase& c : cases) {
    RunFaultCase(c);
  }
}

// Accepted frames are counted, not frames sent. 0x21 is the first, the damaged 0x22 is skipped,
// 0x23 is the second and meets the fault, and 0x24 is answered again. Had the damaged frame
// counted, 0x23 would have got its normal reply.
TEST(SimFaults, NumberedFaultHitsOnlyThatAcceptedFrame) {
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({"--fault", "refuse@2"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath()));
  EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(0x21, 74, "W"))), Hex(ReplyFrame(0x21, 74, "")));
  Bytes bad = test_support::HostFrame(0x22, 74, "W");
  // Flipping the lowest bit keeps the digit within 0x30..0x3F, so the frame fails on a wrong sum
  // and not on a digit out of range.
  bad[bad.size() - 2] ^= 0x01;  // refused by the reader, so not counted
  EXPECT_EQ(Hex(port.Exchange(bad)), Hex(Bytes{0x15}));
  EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(0x23, 74, "W"))), Hex(Bytes{0x15}));
  EXPECT_EQ(Hex(port.Exchange(test_support::HostFrame(0x24, 74, "W"))), Hex(ReplyFrame(0x24, 74, "")));
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(SimFaults, UnnumberedFaultHitsEveryExchange) {
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({"--fault", "stray03"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath()));
  for (std::uint8_t seq = 0x21; seq < 0x24; ++seq) {
    Bytes expected{0x03};
    const Bytes reply = ReplyFrame(seq, 74, "");
    expected.insert(expected.end(), reply.begin(), reply.end());
    ASSERT_TRUE(port.Write(test_support::HostFrame(seq, 74, "W")));
    // Reading stops at the plain reply, and the comparison then shows that exactly one 0x03 came
    // before it.
    EXPECT_EQ(Hex(port.ReadUntilSuffix(reply)), Hex(expected));
  }
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

TEST(SimFaults, RefusedRejectedOrLostCommandIsNotCarriedOut) {
  for (const char* fault : {"refuse@1", "silence@1", "reject@1"}) {
    SCOPED_TRACE(fault);
    test_support::StandInProcess sim;
    ASSERT_TRUE(sim.Start({"--line", "0=old", "--fault", fault}));
    simtest::Port port;
    ASSERT_TRUE(port.Open(sim.DevicePath()));
    ASSERT_TRUE(port.Write(test_support::HostFrame(0x21, 43, "0new")));
    const Bytes reply = ReplyFrame(0x22, 43, "old");
    ASSERT_TRUE(port.Write(test_support::HostFrame(0x22, 43, "I0")));
    const Bytes got = port.ReadUntilSuffix(reply);
    EXPECT_TRUE(got.size() >= reply.size() &&
                std::equal(reply.begin(), reply.end(), got.end() - reply.size()))
        << Hex(got);
    port.Close();
    EXPECT_EQ(sim.Stop(SIGTERM), 0);
  }
}

TEST(SimFaults, HangupSendsHalfAReplyThenHangsUpAndExits) {
  const std::string link = simtest::TempPath("hangup-link");
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({"--link", link, "--fault", "hangup@2"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(link));
  // The first exchange uses up number 1 and shows that the link works before the fault strikes.
  EXPECT_EQ(Hex(port.Exchange(kStatusW)), Hex(ReplyFrame(0x21, 74, "")));
  ASSERT_TRUE(port.Write(kFence));
  bool hungUp = false;
  const Bytes got = port.ReadUntilHangup(hungUp);
  EXPECT_TRUE(hungUp);
  const Bytes plain = ReplyFrame(0x22, 74, "");
  // The division rounds down, so a reply of odd length is cut just before its middle byte.
  EXPECT_EQ(Hex(got), Hex(Bytes(plain.begin(), plain.begin() + plain.size() / 2)));
  EXPECT_EQ(sim.WaitExit(), 0);
  struct stat st {};
  // lstat looks at the link itself. stat would follow it and also fail on a leftover link whose
  // device is gone, hiding the very thing tested.
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link outlived the stand-in";
}

}  // namespace
