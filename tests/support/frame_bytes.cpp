/*
 * Lays out host and reply frames byte by byte and takes them apart again, so tests can compare
 * what crossed the line. The checksum is appended after the 05 and before the 03, because it
 * covers whatever the frame holds at that moment. The parsers work the sum out anew and compare it
 * with the received digits.
 */
#include "support/frame_bytes.h"

#include <cstdio>
#include <sstream>

namespace test_support {
namespace {

// The sum of frame[1..] as four digits, appended.
void AppendChecksum(Bytes& frame) {
  uint32_t sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) {
    sum += frame[i];
  }
  // Just the low 16 bits are sent: a sum of 0x00EC becomes 30 30 3E 3C.
  for (int shift = 12; shift >= 0; shift -= 4) {
    frame.push_back(static_cast<uint8_t>(((sum >> shift) & 0x0F) + 0x30));
  }
}

// The value of four checksum digits from bytes[at]; -1 when one is no digit.
int32_t DigitsAt(const Bytes& bytes, std::size_t at) {
  // The caller makes sure that four bytes exist from at. Four digits give at most 0xFFFF, so -1
  // can never match a result of Sum.
  int32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) {
    if (bytes[i] < 0x30 || bytes[i] > 0x3F) {
      return -1;
    }
    value = value * 16 + (bytes[i] - 0x30);
  }
  return value;
}

uint32_t Sum(const Bytes& bytes, std::size_t from, std::size_t to) {
  uint32_t sum = 0;
  for (std::size_t i = from; i < to; ++i) {
    sum += bytes[i];
  }
  return sum & 0xFFFF;
}

}  // namespace

Bytes HostFrame(uint8_t sequence, uint8_t command, const std::string& data) {
  Bytes frame{0x01, static_cast<uint8_t>(data.size() + 0x24), sequence, command};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x05);
  AppendChecksum(frame);
  frame.push_back(0x03);
  return frame;
}

Bytes ReplyFrameWithStatusBytes(uint8_t sequence, uint8_t command, const std::string& data,
                                const Bytes& statusBytes) {
  Bytes frame{0x01, static_cast<uint8_t>(data.size() + 0x2B), sequence, command};
  frame.reserve(data.size() + 17);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x04);
  frame.insert(frame.end(), statusBytes.begin(), statusBytes.end());
  frame.push_back(0x05);
  AppendChecksum(frame);
  frame.push_back(0x03);
  return frame;
}

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]) {
  Bytes wire;
  for (uint8_t s : status) {
    // With bit 7 set, a status byte cannot equal the 03, 04 or 05 that mark the frame.
    wire.push_back(static_cast<uint8_t>(s | 0x80));
  }
  return ReplyFrameWithStatusBytes(sequence, command, data, wire);
}

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data) {
  const uint8_t clear[6] = {};
  return ReplyFrame(sequence, command, data, clear);
}

std::optional<ParsedReply> ParseReply(const Bytes& bytes) {
  // A reply without data has 17 bytes; the 0x2B check keeps the subtraction below from wrapping.
  if (bytes.size() < 17 || bytes[0] != 0x01 || bytes[1] < 0x2B) {
    return std::nullopt;
  }
  const std::size_t m = bytes[1] - 0x2Bu;
  // The size is compared first, so the indexes after it stay inside bytes. With m = 0 the 04 sits
  // at 4, the 05 at 11 and the digits at 12 to 15.
  if (bytes.size() != m + 17 || bytes[4 + m] != 0x04 || bytes[11 + m] != 0x05 || bytes.back() != 0x03) {
    return std::nullopt;
  }
  if (DigitsAt(bytes, 12 + m) != static_cast<int32_t>(Sum(bytes, 1, 12 + m))) {
    return std::nullopt;
  }
  ParsedReply reply;
  reply.sequence = bytes[2];
  reply.command = bytes[3];
  reply.data.assign(bytes.begin() + 4, bytes.begin() + static_cast<std::ptrdiff_t>(4 + m));
  reply.status.assign(bytes.begin() + static_cast<std::ptrdiff_t>(5 + m),
                      bytes.begin() + static_cast<std::ptrdiff_t>(11 + m));
  return reply;
}

ParsedHostFrame ParseHostFrame(const Bytes& bytes) {
  ParsedHostFrame frame;
  if (bytes.size() < 10 || bytes.front() != 0x01 || bytes.back() != 0x03) {
    return frame;
  }
  // Taken from the real size, not the length byte, so a wrong length or checksum still yields the
  // fields, with wellFormed false.
  const std::size_t dataSize = bytes.size() - 10;
  frame.sequence = bytes[2];
  frame.command = bytes[3];
  frame.data.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<std::ptrdiff_t>(dataSize));
  frame.wellFormed = bytes[1] == dataSize + 0x24 && bytes[4 + dataSize] == 0x05 &&
                     DigitsAt(bytes, 5 + dataSize) == static_cast<int32_t>(Sum(bytes, 1, 5 + dataSize));
  return frame;
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  char piece[4];
  for (uint8_t b : bytes) {
    std::snprintf(piece, sizeof piece, "%02X ", b);
    text += piece;
  }
  if (!text.empty()) {
    text.pop_back();
  }
  return text;
}

Bytes FromHex(const std::string& text) {
  Bytes bytes;
  std::istringstream in(text);
  unsigned value = 0;
  // Reading stops at the first text that is not hex. Bytes need spaces between them: "012521" is
  // one value, cut to 0x21.
  while (in >> std::hex >> value) {
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

}  // namespace test_support
