#pragma once
// The printer's wire format: the bytes that frame a host command and a reply,
// and the four-digit checksum both directions share.
//
// Host frame:  01, n+0x24, seq, cmd, n data bytes, 05, 4 digits, 03
// Reply frame: 01, m+0x2B, seq, cmd, m data bytes, 04, 6 status bytes, 05, 4 digits, 03
// The checksum is the 16-bit sum of the bytes from the length byte through the
// 05, written most significant nibble first, each nibble plus 0x30.

#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

inline constexpr std::uint8_t kPreamble = 0x01;
inline constexpr std::uint8_t kTerminator = 0x03;
inline constexpr std::uint8_t kSeparator = 0x04;
inline constexpr std::uint8_t kPostamble = 0x05;
inline constexpr std::uint8_t kRefusal = 0x15;

inline constexpr std::uint8_t kHostLengthBias = 0x24;   // 0x20 + length, seq, cmd, 05
inline constexpr std::uint8_t kReplyLengthBias = 0x2B;  // 0x20 + the 11 bytes around the data
inline constexpr std::uint8_t kFirstSequence = 0x20;
inline constexpr std::uint8_t kLastSequence = 0x7E;
inline constexpr std::uint8_t kDigitBias = 0x30;
inline constexpr std::uint8_t kStatusMark = 0x80;  // every status byte has bit 7 set

inline constexpr std::size_t kChecksumDigits = 4;
inline constexpr std::size_t kStatusCount = 6;
// The length byte is one byte, so the data is bounded by what keeps it <= 0xFF.
inline constexpr std::size_t kMaxHostData = 0xFF - kHostLengthBias;    // 219
inline constexpr std::size_t kMaxReplyData = 0xFF - kReplyLengthBias;  // 212
inline constexpr std::size_t kHostFrameOverhead = 10;                  // host frame bytes besides the data
inline constexpr std::size_t kReplyOverhead = 17;                      // reply frame bytes besides the data
inline constexpr std::size_t kMaxReplyFrame = kMaxReplyData + kReplyOverhead;

constexpr std::uint16_t Sum16(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) {
    sum += b;
  }
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// Writes the four checksum digits of sum to out[0..3].
constexpr void PutChecksumDigits(std::uint16_t sum, std::uint8_t* out) {
  for (std::size_t i = 0; i < kChecksumDigits; ++i) {
    unsigned shift = 12 - 4 * static_cast<unsigned>(i);
    out[i] = static_cast<std::uint8_t>(((sum >> shift) & 0x0F) + kDigitBias);
  }
}

}  // namespace sim
