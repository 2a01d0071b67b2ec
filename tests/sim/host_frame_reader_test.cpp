// The host-frame reader fed bytes directly, as the fuzz target will feed it.

#include "sim/host_frame_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_port.h"

namespace {

using test_support::Bytes;

// One event per completed frame: "frame seq cmd data" or "refused: reason".
std::vector<std::string> FeedAll(const Bytes& bytes) {
  // One reader takes all the bytes, so what an earlier frame leaves behind in it can show up in
  // later events.
  sim::HostFrameReader reader;
  std::vector<std::string> events;
  for (std::uint8_t b : bytes) {
    // Frame and Reason are read right after the Feed that announced them, and their content is
    // copied into the event before the next byte goes in.
    switch (reader.Feed(b)) {
      case sim::FeedResult::Nothing:
        break;
      case sim::FeedResult::Frame: {
        const sim::HostFrame& f = reader.Frame();
        // Numbers come out in decimal: sequence 0x21 with command 74 and data W reads "frame 33 74
        // W".
        events.push_back("frame " + std::to_string(f.sequence) + " " + std::to_string(f.command) + " " +
                         std::string(f.Text()));
        break;
      }
      case sim::FeedResult::Refused:
        events.push_back("refused: " + std::string(sim::RefuseReasonText(reader.Reason())));
        break;
    }
  }
  return events;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

const Bytes& kStatusW = test_support::kStatusRequest;
const Bytes& kReadI0 = test_support::kReadLine0Request;

TEST(HostFrameReader, DecodesFramesWrittenOutByteByByteAmidNoise) {
  // The noise holds 0x03, 0x05 and 0x15 but no 0x01. Outside a frame these bytes must give no
  // event at all, not even a refusal.
  const Bytes noise{0x00, 0x03, 0x20, 0x7F, 0x05, 0xFF, 0x15};
  EXPECT_EQ(FeedAll(Cat({noise, kStatusW, noise, kReadI0, noise})),
            (std::vector<std::string>{"frame 33 74 W", "frame 34 43 I0"}));
}

TEST(HostFrameReader, PreambleStartsOverAndDropsThePartialFrame) {
  // The length byte 0x26 promises two data bytes, but the frame stops after the first. The next
  // 0x01 drops it without a "refused" event.
  const Bytes partial{0x01, 0x26, 0x22, 0x2B, 0x49};
  EXPECT_EQ(FeedAll(Cat({partial, kStatusW})), (std::vector<std::string>{"frame 33 74 W"}));
}

TEST(HostFrameReader, RefusesBadFramesAndReadsTheNextGoodOne) {
  // The frame is taken by value, so the shared request constants stay intact.
  auto with = [](Bytes frame, std::size_t at, std::uint8_t value) {
    frame[at] = value;
    return frame;
  };
  // The reader must refuse this once: the rest of the run and its closing 0x03 may not add a
  // second event.
  Bytes overlong{0x01};
  overlong.insert(overlong.end(), 400, 'A');
  overlong.push_back(0x03);
  Bytes longestData(sim::kMaxHostData, 'A');
  const Bytes longest =
      test_support::HostFrame(0x30, 43, std::string(longestData.begin(), longestData.end()));

  struct Case {
    const char* name;
    Bytes frame;
    const char* reason;
  };
  // In kStatusW index 1 is the length byte, 5 the 0x05 and 9 a checksum digit. Its right length is
  // 0x25 for one data byte, hence 0x24 and 0x26 as the near misses.
  const std::vector<Case> cases = {
      {"checksum digit", with(kStatusW, 9, 0x3D), "checksum does not match"},
      {"digit out of range", with(kStatusW, 9, 0x40), "checksum digit outside 0x30..0x3F"},
      {"length one short", with(kStatusW, 1, 0x24), "length byte does not match the data"},
      {"length one long", with(kStatusW, 1, 0x26), "length byte does not match the data"},
      {"sequence below 0x20", test_support::HostFrame(0x1F, 74, "W"), "sequence byte outside 0x20..0x7E"},
      {"sequence above 0x7E", test_support::HostFrame(0x7F, 74, "W"), "sequence byte outside 0x20..0x7E"},
      {"no 0x05", with(kStatusW, 5, 0x06), "no 0x05 before the checksum digits"},
      {"too short", {0x01, 0x25, 0x21, 0x03}, "frame too short"},
      {"overlong", overlong, "frame longer than any length byte allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The good frame right behind each bad one shows that a refusal leaves the reader ready for
    // the next 0x01.
    EXPECT_EQ(FeedAll(Cat({c.frame, kStatusW})),
              (std::vector<std::string>{std::string("refused: ") + c.reason, "frame 33 74 W"}));
  }
  // The longest data a length byte can describe is still a frame.
  ASSERT_EQ(longest[1], 0xFF);
  EXPECT_EQ(FeedAll(longest).size(), 1u);
  // Sequence 0x30 prints as 48. The twelve characters compared end just before the data.
  EXPECT_EQ(FeedAll(longest)[0].substr(0, 12), "frame 48 43 ");
}

}  // namespace
