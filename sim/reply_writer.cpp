/*
 * Builds one complete reply frame in a fixed array, left to right, because the checksum can only
 * be summed over bytes already in place. BuildReply copies the status bytes unchanged, so they
 * must come from MarkStatus to carry bit 7.
 */
#include "sim/reply_writer.h"

namespace sim {

WireStatus MarkStatus(const std::array<std::uint8_t, kStatusCount>& bits) {
  WireStatus wire{};
  for (std::size_t i = 0; i < kStatusCount; ++i) {
    wire[i] = static_cast<std::uint8_t>(bits[i] | kStatusMark);
  }
  return wire;
}

ReplyFrame BuildReply(std::uint8_t sequence, std::uint8_t command, std::span<const std::uint8_t> data,
                      const WireStatus& status) {
  if (data.size() > kMaxReplyData) {
    data = data.first(kMaxReplyData);
  }
  ReplyFrame reply;
  auto& out = reply.bytes;
  std::size_t at = 0;
  out[at++] = kPreamble;
  // With no data this is 0x2B; at the cap of 212 bytes it is exactly 0xFF.
  out[at++] = static_cast<std::uint8_t>(data.size() + kReplyLengthBias);
  out[at++] = sequence;
  out[at++] = command;
  for (std::uint8_t b : data) {
    out[at++] = b;
  }
  out[at++] = kSeparator;
  for (std::uint8_t b : status) {
    out[at++] = b;
  }
  out[at++] = kPostamble;
  // The sum runs from the length byte through the 05 just written.
  PutChecksumDigits(Sum16(std::span<const std::uint8_t>(out.data() + 1, at - 1)), out.data() + at);
  at += kChecksumDigits;
  out[at++] = kTerminator;
  reply.size = at;
  return reply;
}

}  // namespace sim
