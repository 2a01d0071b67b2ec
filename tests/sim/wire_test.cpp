// The stand-in's side of the wire, checked against frames written out byte by
// byte: host frames answered and recorded, bad frames refused.

#include <gtest/gtest.h>

#include "sim/record.h"
#include "tool_port.h"

namespace {

using test_support::Bytes;
using test_support::Hex;

using test_support::kReadLine0Request;
using test_support::kStatusReply;
using test_support::kStatusRequest;

// Gives each test its own process, an empty record file and an open port, so record counts start
// from zero.
class SimWire : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = simtest::TempPath("record");
    unlink(record_.c_str());
    ASSERT_TRUE(sim_.Start({"--record", record_}));
    ASSERT_TRUE(port_.Open(sim_.DevicePath()));
  }
  void TearDown() override {
    // The port is closed before the stop signal, and the record is removed only after the process
    // has ended.
    port_.Close();
    EXPECT_EQ(sim_.Stop(SIGTERM), 0);
    unlink(record_.c_str());
  }

  std::string record_;
  test_support::StandInProcess sim_;
  simtest::Port port_;
};

TEST_F(SimWire, AnswersFramesWrittenOutByteByByteAndRecordsThem) {
  // The written-out bytes go first; the comparisons after it send nothing, so the record ends up
  // with two lines, not more.
  EXPECT_EQ(Hex(port_.Exchange(kStatusRequest)), Hex(kStatusReply));
  // The tests' frame builders agree with the bytes written out, so they may build the rest.
  EXPECT_EQ(Hex(test_support::HostFrame(0x21, 74, "W")), Hex(kStatusRequest));
  EXPECT_EQ(Hex(test_support::HostFrame(0x22, 43, "I0")), Hex(kReadLine0Request));
  EXPECT_EQ(Hex(test_support::ReplyFrame(0x21, 0x4A, "")), Hex(kStatusReply));
  EXPECT_EQ(Hex(port_.Exchange(kReadLine0Request)), Hex(test_support::ReplyFrame(0x22, 43, "")));

  EXPECT_EQ(simtest::ReadLines(record_), (std::vector<std::string>{"seq=21\tcmd=74\thex=57\ttext=W",
                                                                   "seq=22\tcmd=43\thex=4930\ttext=I0"}));
}

TEST_F(SimWire, EchoesEverySequenceByteOfTheRange) {
  for (std::uint8_t seq : {std::uint8_t{0x20}, std::uint8_t{0x5F}, std::uint8_t{0x7E}}) {
    const auto reply = test_support::ParseReply(port_.Exchange(test_support::HostFrame(seq, 74, "W")));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->sequence, seq);
    EXPECT_EQ(reply->command, 74);
  }
}

TEST_F(SimWire, RefusesBadFramesWith0x15AndRecordsOnlyGoodOnes) {
  // Takes the frame by value, so the shared constant stays intact.
  auto with = [](Bytes frame, std::size_t at, std::uint8_t value) {
    frame[at] = value;
    return frame;
  };
  struct Case {
    const char* name;
    Bytes frame;
  };
  // Each case changes one byte of a good request. Its single data byte calls for length 0x25; 0x24
  // claims none and 0x2A claims six, so for the latter the refusal must come although five of the
  // claimed bytes never arrive.
  const std::vector<Case> cases = {
      {"wrong checksum digit", with(kStatusRequest, 8, 0x3F)},
      {"length byte too small", with(kStatusRequest, 1, 0x24)},
      {"length byte too large", with(kStatusRequest, 1, 0x2A)},
      {"no 0x05", with(kStatusRequest, 5, 0x57)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(port_.Exchange(c.frame)), Hex(Bytes{0x15}));
    // Still in step: the good frame right after is answered.
    EXPECT_EQ(Hex(port_.Exchange(kStatusRequest)), Hex(kStatusReply));
  }
  // Two frames go out per case, a bad one and a good one, and just the good one may leave a line.
  EXPECT_EQ(simtest::ReadLines(record_).size(), cases.size());
}

TEST_F(SimWire, IgnoresNoiseBetweenFrames) {
  // Holds 0x03, 0x04 and 0x05 but no 0x01, the byte that opens a frame. An answer of 0x15 to the
  // noise would fail the comparison.
  Bytes noisy{0x00, 0x03, 0x41, 0x7F, 0x05, 0xC8, 0x04};
  noisy.reserve(noisy.size() + kStatusRequest.size());
  noisy.insert(noisy.end(), kStatusRequest.begin(), kStatusRequest.end());
  EXPECT_EQ(Hex(port_.Exchange(noisy)), Hex(kStatusReply));
}

// Calls the formatter directly, without a process. The hex field keeps the raw bytes, while the
// text field turns 0x00 to 0x1F and 0x7F into \x escapes and the rest into UTF-8: 0xC0 becomes D0
// 90.
TEST(SimRecord, EscapesEveryControlByteAndDeleteInTheText) {
  struct Case {
    Bytes data;
    const char* line;
  };
  const std::vector<Case> cases = {
      {{'0', 0x00, 'a', 0x1F}, "hex=3000611f\ttext=0\\x00a\\x1f"},
      {{'0', 'a', 0x7F, 'b'}, "hex=30617f62\ttext=0a\\x7fb"},
      {{'0', 0x09, 0x0A, 0x0D}, "hex=30090a0d\ttext=0\\x09\\x0a\\x0d"},
      {{'0', 0x20, 0x7E, 0xC0},
       "hex=30207ec0\ttext=0 ~\xD0\x90"},  // a space, a tilde and Cyrillic A stay text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(sim::RecordLine(0x21, 43, c.data), std::string("seq=21\tcmd=43\t") + c.line);
  }
}

TEST(SimPace, PacedRepliesKeepTheirBytes) {
  test_support::StandInProcess sim;
  ASSERT_TRUE(sim.Start({"--pace", "--turnaround", "1"}));
  simtest::Port port;
  // Sets a definite speed for the paced run; the reply must match the unpaced one byte for byte.
  ASSERT_TRUE(port.Open(sim.DevicePath(), B115200));
  EXPECT_EQ(Hex(port.Exchange(kStatusRequest)), Hex(kStatusReply));
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

}  // namespace
