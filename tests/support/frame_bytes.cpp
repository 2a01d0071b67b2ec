#include "support/frame_bytes.h"

#include <cstdio>
#include <sstream>

namespace test_support {

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]) {
  Bytes frame{0x01, static_cast<uint8_t>(data.size() + 0x2B), sequence, command};
  frame.reserve(data.size() + 17);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0x04);
  for (uint8_t s : status) {
    frame.push_back(static_cast<uint8_t>(s | 0x80));
  }
  frame.push_back(0x05);
  uint32_t sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) {
    sum += frame[i];
  }
  for (int shift = 12; shift >= 0; shift -= 4) {
    frame.push_back(static_cast<uint8_t>(((sum >> shift) & 0x0F) + 0x30));
  }
  frame.push_back(0x03);
  return frame;
}

Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data) {
  const uint8_t clear[6] = {};
  return ReplyFrame(sequence, command, data, clear);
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
  while (in >> std::hex >> value) {
    bytes.push_back(static_cast<uint8_t>(value));
  }
  return bytes;
}

}  // namespace test_support
