#pragma once
// Builds the printer's reply frame:
//   01, m+0x2B, seq, cmd, m data bytes, 04, six status bytes, 05, 4 digits, 03.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/wire.h"

namespace sim {

// Status bytes as they go on the wire (bit 7 included).
using WireStatus = std::array<std::uint8_t, kStatusCount>;

// The wire form of six status bit sets: each with bit 7 set.
WireStatus MarkStatus(const std::array<std::uint8_t, kStatusCount>& bits);

struct ReplyFrame {
  std::array<std::uint8_t, kMaxReplyFrame> bytes{};
  std::size_t size = 0;

  std::span<const std::uint8_t> Bytes() const { return {bytes.data(), size}; }
};

// Data beyond kMaxReplyData is cut off: the length byte cannot describe more.
ReplyFrame BuildReply(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data,
                      const WireStatus& status);

}  // namespace sim
