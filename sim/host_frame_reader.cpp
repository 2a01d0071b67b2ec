/*
 * Collects the bytes between a preamble and a terminator, then checks them as one frame. Feed
 * keeps the framing state and calls Finish at the terminator, which either fills frame_ or records
 * a reason through Refuse. The checks in Finish run in a fixed order, and the first failure is the
 * one reported.
 */
#include "sim/host_frame_reader.h"

namespace sim {

std::string_view RefuseReasonText(RefuseReason reason) {
  switch (reason) {
    case RefuseReason::None:
      return "none";
    case RefuseReason::TooShort:
      return "frame too short";
    case RefuseReason::TooLong:
      return "frame longer than any length byte allows";
    case RefuseReason::NoPostamble:
      return "no 0x05 before the checksum digits";
    case RefuseReason::LengthMismatch:
      return "length byte does not match the data";
    case RefuseReason::BadSequence:
      return "sequence byte outside 0x20..0x7E";
    case RefuseReason::BadDigit:
      return "checksum digit outside 0x30..0x3F";
    case RefuseReason::Checksum:
      return "checksum does not match";
  }
  return "unknown";
}

FeedResult HostFrameReader::Feed(std::uint8_t byte) {
  if (byte == kPreamble) {  // always starts a new frame, dropping a partial one
    inFrame_ = true;
    overflow_ = false;
    size_ = 0;
    return FeedResult::Nothing;
  }
  if (!inFrame_) {
    return FeedResult::Nothing;  // noise between frames
  }
  if (byte == kTerminator) {
    inFrame_ = false;
    return Finish();
  }
  if (size_ < body_.size()) {
    body_[size_++] = byte;
  } else {
    // Feeding goes on so that the terminator is still found; the frame is then refused as too
    // long.
    overflow_ = true;
  }
  return FeedResult::Nothing;
}

FeedResult HostFrameReader::Refuse(RefuseReason reason) {
  reason_ = reason;
  return FeedResult::Refused;
}

FeedResult HostFrameReader::Finish() {
  constexpr std::size_t kMinBody = 3 + 1 + kChecksumDigits;
  if (overflow_) {
    return Refuse(RefuseReason::TooLong);
  }
  if (size_ < kMinBody) {
    return Refuse(RefuseReason::TooShort);
  }

  // Positions count back from the end: with 10 bytes the postamble is at 5 and dataSize is 2. The
  // minimum size checked above keeps these subtractions from wrapping below zero.
  const std::size_t postambleAt = size_ - kChecksumDigits - 1;
  if (body_[postambleAt] != kPostamble) {
    return Refuse(RefuseReason::NoPostamble);
  }
  const std::size_t dataSize = postambleAt - 3;
  if (body_[0] != dataSize + kHostLengthBias) {
    return Refuse(RefuseReason::LengthMismatch);
  }
  if (body_[1] < kFirstSequence || body_[1] > kLastSequence) {
    return Refuse(RefuseReason::BadSequence);
  }

  unsigned received = 0;
  for (std::size_t i = postambleAt + 1; i < size_; ++i) {
    const std::uint8_t digit = body_[i];
    if (digit < kDigitBias || digit > kDigitBias + 0x0F) {
      return Refuse(RefuseReason::BadDigit);
    }
    // Each digit carries four bits, high first: 0x30 0x31 0x3A 0x3F gives 0x01AF.
    received = received * 16 + (digit - kDigitBias);
  }
  const std::uint16_t sum = Sum16(std::span<const std::uint8_t>(body_.data(), postambleAt + 1));
  if (received != sum) {
    return Refuse(RefuseReason::Checksum);
  }

  // frame_ changes only after every check has passed, so a refused frame leaves the previous one
  // in place.
  frame_.sequence = body_[1];
  frame_.command = body_[2];
  frame_.size = dataSize;
  for (std::size_t i = 0; i < dataSize; ++i) {
    frame_.data[i] = body_[3 + i];
  }
  reason_ = RefuseReason::None;
  return FeedResult::Frame;
}

}  // namespace sim
