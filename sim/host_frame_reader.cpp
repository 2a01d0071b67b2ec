#include "sim/host_frame_reader.h"

namespace sim {

std::string_view RefuseReasonText(RefuseReason reason) {
  switch (reason) {
    case RefuseReason::kNone:
      return "none";
    case RefuseReason::kTooShort:
      return "frame too short";
    case RefuseReason::kTooLong:
      return "frame longer than any length byte allows";
    case RefuseReason::kNoPostamble:
      return "no 0x05 before the checksum digits";
    case RefuseReason::kLengthMismatch:
      return "length byte does not match the data";
    case RefuseReason::kBadSequence:
      return "sequence byte outside 0x20..0x7E";
    case RefuseReason::kBadDigit:
      return "checksum digit outside 0x30..0x3F";
    case RefuseReason::kChecksum:
      return "checksum does not match";
  }
  return "unknown";
}

FeedResult HostFrameReader::Feed(std::uint8_t byte) {
  if (byte == kPreamble) {  // always starts a new frame, dropping a partial one
    in_frame_ = true;
    overflow_ = false;
    size_ = 0;
    return FeedResult::kNothing;
  }
  if (!in_frame_)
    return FeedResult::kNothing;  // noise between frames
  if (byte == kTerminator) {
    in_frame_ = false;
    return Finish();
  }
  if (size_ < body_.size()) {
    body_[size_++] = byte;
  } else {
    overflow_ = true;
  }
  return FeedResult::kNothing;
}

FeedResult HostFrameReader::Refuse(RefuseReason reason) {
  reason_ = reason;
  return FeedResult::kRefused;
}

FeedResult HostFrameReader::Finish() {
  constexpr std::size_t kMinBody = 3 + 1 + kChecksumDigits;
  if (overflow_)
    return Refuse(RefuseReason::kTooLong);
  if (size_ < kMinBody)
    return Refuse(RefuseReason::kTooShort);

  const std::size_t postamble_at = size_ - kChecksumDigits - 1;
  if (body_[postamble_at] != kPostamble)
    return Refuse(RefuseReason::kNoPostamble);
  const std::size_t data_size = postamble_at - 3;
  if (body_[0] != data_size + kHostLengthBias)
    return Refuse(RefuseReason::kLengthMismatch);
  if (body_[1] < kFirstSequence || body_[1] > kLastSequence) {
    return Refuse(RefuseReason::kBadSequence);
  }

  unsigned received = 0;
  for (std::size_t i = postamble_at + 1; i < size_; ++i) {
    const std::uint8_t digit = body_[i];
    if (digit < kDigitBias || digit > kDigitBias + 0x0F)
      return Refuse(RefuseReason::kBadDigit);
    received = received * 16 + (digit - kDigitBias);
  }
  const std::uint16_t sum = Sum16(std::span<const std::uint8_t>(body_.data(), postamble_at + 1));
  if (received != sum)
    return Refuse(RefuseReason::kChecksum);

  frame_.sequence = body_[1];
  frame_.command = body_[2];
  frame_.size = data_size;
  for (std::size_t i = 0; i < data_size; ++i)
    frame_.data[i] = body_[3 + i];
  reason_ = RefuseReason::kNone;
  return FeedResult::kFrame;
}

}  // namespace sim
