#pragma once
// Bytes on the printer's line, for tests on every platform: the printer's
// reply frame built from its table, and hex for messages.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

// The printer's reply frame: 01, m + 0x2B, seq, cmd, data, 04, six status
// bytes with bit 7 set, 05, four checksum digits, 03.
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]);
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data = "");

// Hex dump "01 25 21" for messages.
std::string Hex(const Bytes& bytes);
Bytes FromHex(const std::string& text);

}  // namespace test_support
