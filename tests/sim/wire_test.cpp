// The stand-in's side of the wire, checked against the byte examples of the
// printer protocol: host frames answered and recorded, bad frames refused.

#include <gtest/gtest.h>

#include "sim_harness.h"

namespace {

using simtest::Bytes;
using simtest::Hex;

const Bytes kStatusW{0x01, 0x25, 0x21, 0x4A, 0x57, 0x05, 0x30, 0x30, 0x3E, 0x3C, 0x03};
const Bytes kReadI0{0x01, 0x26, 0x22, 0x2B, 0x49, 0x30, 0x05, 0x30, 0x30, 0x3F, 0x31, 0x03};
// The answer to the first: no data, every status bit clear, checksum 0x039F.
const Bytes kStatusReply{0x01, 0x2B, 0x21, 0x4A, 0x04, 0x80, 0x80, 0x80, 0x80,
                         0x80, 0x80, 0x05, 0x30, 0x33, 0x39, 0x3F, 0x03};

class SimWire : public ::testing::Test {
 protected:
  void SetUp() override {
    record_ = simtest::TempPath("record");
    unlink(record_.c_str());
    ASSERT_TRUE(sim_.Start({"--record", record_}));
    ASSERT_TRUE(port_.Open(sim_.DevicePath()));
  }
  void TearDown() override {
    port_.Close();
    EXPECT_EQ(sim_.Stop(SIGTERM), 0);
    unlink(record_.c_str());
  }

  std::string record_;
  simtest::SimProcess sim_;
  simtest::Port port_;
};

TEST_F(SimWire, AnswersTheKnownFramesAndRecordsThem) {
  EXPECT_EQ(Hex(port_.Exchange(kStatusW)), Hex(kStatusReply));
  // The test's own reply builder agrees with the known bytes, so it may build the rest.
  EXPECT_EQ(Hex(simtest::ReplyFrame(0x21, 0x4A, "")), Hex(kStatusReply));
  EXPECT_EQ(Hex(port_.Exchange(kReadI0)), Hex(simtest::ReplyFrame(0x22, 43, "")));

  EXPECT_EQ(simtest::ReadLines(record_), (std::vector<std::string>{"seq=21\tcmd=74\thex=57\ttext=W",
                                                                   "seq=22\tcmd=43\thex=4930\ttext=I0"}));
}

TEST_F(SimWire, EchoesEverySequenceByteOfTheRange) {
  for (std::uint8_t seq : {std::uint8_t{0x20}, std::uint8_t{0x5F}, std::uint8_t{0x7E}}) {
    const auto reply = simtest::ParseReply(port_.Exchange(simtest::HostFrame(seq, 74, "W")));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->seq, seq);
    EXPECT_EQ(reply->cmd, 74);
  }
}

TEST_F(SimWire, RefusesBadFramesWith0x15AndRecordsOnlyGoodOnes) {
  auto with = [](Bytes frame, std::size_t at, std::uint8_t value) {
    frame[at] = value;
    return frame;
  };
  struct Case {
    const char* name;
    Bytes frame;
  };
  const std::vector<Case> cases = {
      {"wrong checksum digit", with(kStatusW, 8, 0x3F)},
      {"length byte too small", with(kStatusW, 1, 0x24)},
      {"length byte too large", with(kStatusW, 1, 0x2A)},
      {"no 0x05", with(kStatusW, 5, 0x57)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Hex(port_.Exchange(c.frame)), Hex(Bytes{0x15}));
    // Still in step: the good frame right after is answered.
    EXPECT_EQ(Hex(port_.Exchange(kStatusW)), Hex(kStatusReply));
  }
  EXPECT_EQ(simtest::ReadLines(record_).size(), cases.size());
}

TEST_F(SimWire, IgnoresNoiseBetweenFrames) {
  Bytes noisy{0x00, 0x03, 0x41, 0x7F, 0x05, 0xC8, 0x04};
  noisy.reserve(noisy.size() + kStatusW.size());
  noisy.insert(noisy.end(), kStatusW.begin(), kStatusW.end());
  EXPECT_EQ(Hex(port_.Exchange(noisy)), Hex(kStatusReply));
}

TEST(SimPace, PacedRepliesKeepTheirBytes) {
  simtest::SimProcess sim;
  ASSERT_TRUE(sim.Start({"--pace", "--turnaround", "1"}));
  simtest::Port port;
  ASSERT_TRUE(port.Open(sim.DevicePath(), B115200));
  EXPECT_EQ(Hex(port.Exchange(kStatusW)), Hex(kStatusReply));
  port.Close();
  EXPECT_EQ(sim.Stop(SIGTERM), 0);
}

}  // namespace
