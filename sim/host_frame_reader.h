#pragma once
// Reads host frames from the byte stream, one byte at a time.
//
// A frame starts at 0x01 and ends at the next 0x03; a 0x01 inside a frame
// starts over, and bytes between frames are ignored. When the 0x03 arrives
// the frame is checked as a whole: the 0x05 must sit five bytes before the
// end, the length byte must match where it sits, the sequence byte must be
// 0x20..0x7E and the four digits must carry the checksum. A frame that fails
// any of these is refused (the printer answers 0x15). Nothing is stored past
// the longest frame the length byte allows; a longer one is refused at its 0x03.
//
// Feed() never allocates and never fails; it can be fed any bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "sim/wire.h"

namespace sim {

struct HostFrame {
  std::uint8_t sequence = 0;
  std::uint8_t command = 0;
  std::array<std::uint8_t, kMaxHostData> data{};
  std::size_t size = 0;

  std::span<const std::uint8_t> Data() const { return {data.data(), size}; }
  std::string_view Text() const { return {reinterpret_cast<const char*>(data.data()), size}; }
};

enum class FeedResult { Nothing, Frame, Refused };

enum class RefuseReason {
  None,
  TooShort,        // fewer bytes than length, seq, cmd, 05 and four digits
  TooLong,         // more bytes than the length byte can describe
  NoPostamble,     // no 0x05 in front of the four digits
  LengthMismatch,  // the length byte does not match where the 0x05 landed
  BadSequence,     // sequence byte outside 0x20..0x7E
  BadDigit,        // a checksum digit outside 0x30..0x3F
  Checksum,        // the digits do not carry the sum of the bytes
};

std::string_view RefuseReasonText(RefuseReason reason);

class HostFrameReader {
 public:
  // Handles one byte. Frame: Frame() holds the frame just completed.
  // Refused: Reason() says why the frame just ended was refused.
  FeedResult Feed(std::uint8_t byte);
  // Drops a frame in progress; the next frame starts at its 0x01.
  void Reset() { inFrame_ = false; }

  const HostFrame& Frame() const { return frame_; }
  RefuseReason Reason() const { return reason_; }

 private:
  // Length, seq, cmd, data, 05 and the digits: everything between 01 and 03.
  static constexpr std::size_t kMaxBody = 3 + kMaxHostData + 1 + kChecksumDigits;

  FeedResult Finish();
  FeedResult Refuse(RefuseReason reason);

  std::array<std::uint8_t, kMaxBody> body_{};
  std::size_t size_ = 0;
  bool inFrame_ = false;
  bool overflow_ = false;
  HostFrame frame_;
  RefuseReason reason_ = RefuseReason::None;
};

}  // namespace sim
