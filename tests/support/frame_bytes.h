#pragma once
// Bytes on the printer's line, for tests on every platform: the frames both
// ends send, built and taken apart, a few frames written out byte by byte,
// and hex for messages.
//
// Host frame:  01, n + 0x24, seq, cmd, n data bytes, 05, four checksum digits, 03
// Reply frame: 01, m + 0x2B, seq, cmd, m data bytes, 04, six status bytes, 05,
//              four checksum digits, 03
// The digits carry the 16-bit sum of the bytes from the length byte through the
// 05, most significant nibble first, each nibble plus 0x30.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

// Frames written out byte by byte, checksums worked by hand: the builders
// below are checked against these, and tests that need a fixed frame use them.
// 74 "W" with sequence 0x21 (sum 0x00EC).
inline const Bytes kStatusRequest{0x01, 0x25, 0x21, 0x4A, 0x57, 0x05, 0x30, 0x30, 0x3E, 0x3C, 0x03};
// 43 "I0" with sequence 0x22 (sum 0x00F1).
inline const Bytes kReadLine0Request{0x01, 0x26, 0x22, 0x2B, 0x49, 0x30, 0x05, 0x30, 0x30, 0x3F, 0x31, 0x03};
// The answer to kStatusRequest: no data, every status bit clear (sum 0x039F).
inline const Bytes kStatusReply{0x01, 0x2B, 0x21, 0x4A, 0x04, 0x80, 0x80, 0x80, 0x80,
                                0x80, 0x80, 0x05, 0x30, 0x33, 0x39, 0x3F, 0x03};

Bytes HostFrame(uint8_t sequence, uint8_t command, const std::string& data);

// The printer's reply frame with six status bytes, each with bit 7 set.
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]);
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data = "");
// The reply frame with the status bytes exactly as given (bit 7 too).
Bytes ReplyFrameWithStatusBytes(uint8_t sequence, uint8_t command, const std::string& data,
                                const Bytes& statusBytes);

struct ParsedReply {
  uint8_t sequence = 0;
  uint8_t command = 0;
  std::string data;
  Bytes status;  // the six bytes as received
};
// One whole reply frame, its length byte and checksum checked; nullopt when it is not one.
std::optional<ParsedReply> ParseReply(const Bytes& bytes);

struct ParsedHostFrame {
  uint8_t sequence = 0;
  uint8_t command = 0;
  std::string data;         // the data bytes as sent (Windows-1251 text)
  bool wellFormed = false;  // length byte, 05 and checksum as the frame says
};
// One host frame from its 01 through its 03.
ParsedHostFrame ParseHostFrame(const Bytes& bytes);

// Hex dump "01 25 21" for messages.
std::string Hex(const Bytes& bytes);
Bytes FromHex(const std::string& text);

}  // namespace test_support
