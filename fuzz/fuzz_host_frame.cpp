// Host frames built from any sequence counter, command code and data.
//
// Input: counter (1 byte), command (4 bytes, little-endian), data (the rest).
// A frame is decoded here from the frame table alone and must give back the
// command and the data, with its length byte, sequence byte and checksum
// digits right; data longer than one frame carries is refused with nothing
// written. Where command and data hold no 0x01 or 0x03, the printer stand-in's frame
// reader, written apart from the link, must accept the frame as well.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link/internal/host_frame.h"
#include "link/link.h"
#include "sim/host_frame_reader.h"

namespace {

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "\nhost frame: %s\n", rule);
  std::abort();
}

void Require(bool holds, const char* rule) {
  if (!holds) {
    Broken(rule);
  }
}

constexpr uint8_t kUntouched = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  if (size < 5) {
    return 0;
  }
  const uint8_t counter = input[0];
  uint32_t code = 0;
  for (int k = 0; k < 4; ++k) {
    code |= static_cast<uint32_t>(input[1 + k]) << (8 * k);
  }
  const auto command = static_cast<int32_t>(code);
  const auto* data = reinterpret_cast<const char*>(input + 5);
  const std::size_t n = size - 5;

  uint8_t frame[host_frame::kMaxFrame];
  std::memset(frame, kUntouched, sizeof frame);
  const std::size_t length = host_frame::Build(counter, command, n == 0 ? nullptr : data, n, frame);

  if (n > static_cast<std::size_t>(MaxCommandData)) {
    Require(length == 0, "data longer than MaxCommandData is refused");
    for (uint8_t b : frame) {
      Require(b == kUntouched, "a refused frame writes nothing");
    }
    return 0;
  }
  Require(length == n + 10, "frame is n + 10 bytes");
  Require(frame[0] == 0x01, "frame starts with 0x01");
  Require(frame[1] == n + 0x24, "length byte is n + 0x24");
  Require(frame[2] == counter % 95 + 0x20 && frame[2] >= 0x20 && frame[2] <= 0x7E,
          "sequence byte is counter mod 95 + 0x20, within 0x20..0x7E");
  Require(frame[3] == static_cast<uint8_t>(code), "command byte is the code's low byte");
  Require(n == 0 || std::memcmp(frame + 4, data, n) == 0, "data travels byte for byte");
  Require(frame[4 + n] == 0x05, "0x05 after the data");
  uint32_t sum = 0;
  for (std::size_t i = 1; i <= 4 + n; ++i) {
    sum += frame[i];
  }
  uint32_t carried = 0;
  for (std::size_t i = 5 + n; i < 9 + n; ++i) {
    Require(frame[i] >= 0x30 && frame[i] <= 0x3F, "checksum digits within 0x30..0x3F");
    carried = carried * 16 + (frame[i] - 0x30u);
  }
  Require(carried == (sum & 0xFFFF), "checksum digits carry the low 16 bits of the sum");
  Require(frame[9 + n] == 0x03, "frame ends with 0x03");
  for (std::size_t i = length; i < sizeof frame; ++i) {
    Require(frame[i] == kUntouched, "nothing written past the frame");
  }

  // A command byte or data byte 0x01 or 0x03 would frame the frame anew for any reader.
  const auto framing = [](uint8_t b) { return b == 0x01 || b == 0x03; };
  if (!framing(frame[3]) && std::none_of(frame + 4, frame + 4 + n, framing)) {
    sim::HostFrameReader reader;
    sim::FeedResult result = sim::FeedResult::Nothing;
    for (std::size_t i = 0; i < length; ++i) {
      result = reader.Feed(frame[i]);
      Require(i + 1 == length || result == sim::FeedResult::Nothing, "the reader waits for the 0x03");
    }
    Require(result == sim::FeedResult::Frame, "the printer stand-in accepts the frame");
    Require(reader.Frame().command == frame[3] && reader.Frame().sequence == frame[2] &&
                reader.Frame().size == n && (n == 0 || std::memcmp(reader.Frame().data.data(), data, n) == 0),
            "the printer stand-in reads back the same command and data");
  }
  return 0;
}
