// The printer stand-in's host-frame reader fed any bytes.
//
// Beside the reader, this target keeps the bytes of the frame in progress and
// judges each one at its 0x03 from the frame table alone: the reader must
// accept exactly the frames whose length byte, 0x05, sequence byte and
// checksum digits are right, hand back their command and data unchanged, and
// refuse (with a reason) every other frame; bytes outside frames, and every
// byte but the closing 0x03, yield nothing.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/host_frame_reader.h"

namespace {

[[noreturn]] void Broken(const char* rule, const std::vector<uint8_t>& body) {
  std::fprintf(stderr, "\nframe reader: %s\n  frame body (%zu):", rule, body.size());
  for (uint8_t b : body) {
    std::fprintf(stderr, " %02X", b);
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// body: every byte between the 0x01 and the 0x03.
bool WellFormed(const std::vector<uint8_t>& body) {
  if (body.size() < 8) {
    return false;
  }
  const std::size_t n = body.size() - 8;
  if (body[0] != n + 0x24 || body[3 + n] != 0x05 || body[1] < 0x20 || body[1] > 0x7E) {
    return false;
  }
  uint32_t sum = 0;
  for (std::size_t i = 0; i <= 3 + n; ++i) {
    sum += body[i];
  }
  uint32_t carried = 0;
  for (std::size_t i = 4 + n; i < body.size(); ++i) {
    if (body[i] < 0x30 || body[i] > 0x3F) {
      return false;
    }
    carried = carried * 16 + (body[i] - 0x30u);
  }
  return carried == (sum & 0xFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, std::size_t size) {
  sim::HostFrameReader reader;
  std::vector<uint8_t> body;
  bool inFrame = false;
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t b = input[i];
    const sim::FeedResult result = reader.Feed(b);
    if (b == 0x01) {
      inFrame = true;
      body.clear();
    } else if (inFrame && b == 0x03) {
      inFrame = false;
      if (WellFormed(body)) {
        if (result != sim::FeedResult::Frame) {
          Broken("a well-formed frame is accepted", body);
        }
        const sim::HostFrame& frame = reader.Frame();
        const std::size_t n = body.size() - 8;
        if (frame.sequence != body[1] || frame.command != body[2] || frame.size != n ||
            (n > 0 && std::memcmp(frame.data.data(), &body[3], n) != 0)) {
          Broken("an accepted frame gives back its sequence, command and data", body);
        }
      } else if (result != sim::FeedResult::Refused || reader.Reason() == sim::RefuseReason::None) {
        Broken("a frame out of shape is refused, with a reason", body);
      }
      continue;
    } else if (inFrame) {
      body.push_back(b);
    }
    if (result != sim::FeedResult::Nothing) {
      Broken("only a frame's closing 0x03 yields a result", body);
    }
  }
  return 0;
}
