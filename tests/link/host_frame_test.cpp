/*
 * Checks the bytes of a frame sent to the printer against frames written out in hex. Frame calls
 * host_frame::Build on a buffer of the largest size and keeps the bytes it reports as written, so
 * the tests can look at single positions or at the whole frame.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "link/internal/host_frame.h"
#include "support/frame_bytes.h"

namespace {

using test_support::Bytes;
using test_support::FromHex;
using test_support::Hex;

Bytes Frame(uint8_t counter, int32_t command, const std::string& data) {
  uint8_t frame[host_frame::kMaxFrame];
  const std::size_t size = host_frame::Build(counter, command, data.data(), data.size(), frame);
  return Bytes(frame, frame + size);
}

TEST(HostFrame, FirstStatusAndSecondHeaderExchangeAsBytes) {
  // The length byte is 0x24 plus one data byte. The sum 0x25 + 0x21 + 0x4A + 0x57 + 0x05 is 0xEC,
  // sent as digits 0 0 E C, each added to 0x30.
  EXPECT_EQ(Hex(Frame(1, 74, "W")), "01 25 21 4A 57 05 30 30 3E 3C 03");
  EXPECT_EQ(Hex(Frame(2, 43, "I0")), "01 26 22 2B 49 30 05 30 30 3F 31 03");
}

TEST(HostFrame, SequenceByteRunsFrom0x20To0x7E) {
  struct Case {
    uint8_t counter;
    uint8_t sequenceByte;
  };
  for (const Case c : {Case{0, 0x20}, Case{1, 0x21}, Case{94, 0x7E}, Case{95, 0x20}, Case{190, 0x20},
                       Case{254, 0x60}, Case{255, 0x61}}) {
    // The byte is 0x20 plus the counter modulo 95: 254 leaves 64, which gives 0x60.
    EXPECT_EQ(Frame(c.counter, 74, "W")[2], c.sequenceByte) << int{c.counter};
  }
}

TEST(HostFrame, EmptyDataDigitsAboveNineAndBytesAbove0x7F) {
  // 0x24 + 0x20 + 0x4A + 0x05 = 0x93: digits 0 0 9 3.
  EXPECT_EQ(Hex(Frame(0, 74, "")), "01 24 20 4A 05 30 30 39 33 03");
  // Windows-1251 data bytes count as unsigned: 0x28 + 0x20 + 0x2B + 4 * 0xFF + 0x05 = 0x474.
  EXPECT_EQ(Hex(Frame(0, 43, "\xFF\xFF\xFF\xFF")), "01 28 20 2B FF FF FF FF 05 30 34 37 34 03");
  // The largest sum a frame can have: 0xFF + 0x7E + 0xFF + 219 * 0xFF + 0x05 = 0xDCA6.
  const Bytes largest = Frame(94, 255, std::string(MaxCommandData, '\xFF'));
  EXPECT_EQ(Hex(Bytes(largest.begin(), largest.begin() + 4)), "01 FF 7E FF");
  EXPECT_EQ(Hex(Bytes(largest.end() - 6, largest.end())), "05 3D 3C 3A 36 03");
}

TEST(HostFrame, LongestDataFitsAndLongerIsRefused) {
  const std::string longest(MaxCommandData, 'A');
  const Bytes frame = Frame(3, 43, longest);
  // Four bytes stand before the data and six after it.
  ASSERT_EQ(frame.size(), longest.size() + 10);
  // 0x24 + 219 fills the length byte, so one more data byte could not be announced.
  EXPECT_EQ(frame[1], 0xFF);
  uint8_t buffer[host_frame::kMaxFrame];
  const std::string tooLong(MaxCommandData + 1, 'A');
  EXPECT_EQ(host_frame::Build(3, 43, tooLong.data(), tooLong.size(), buffer), 0u);
}

}  // namespace
