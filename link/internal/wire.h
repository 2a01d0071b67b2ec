#pragma once
// The bytes on the printer's line, named. The host frame and the reply frame:
//
//   host:   01  len  seq  cmd  data(n)  05  c3 c2 c1 c0  03        len = n + 0x24
//   reply:  01  len  seq  cmd  data(m)  04  s0..s5  05  c3 c2 c1 c0  03   len = m + 0x2B
//
// len is 0x20 plus the bytes from len through the 05 (4 + n for the host,
// 11 + m for the reply). The checksum is the sum of the bytes from len
// through the 05; its low 16 bits go out as four digits, most significant
// nibble first, each nibble + 0x30. Besides whole replies the printer may
// send 0x15 alone, refusing the frame it just received.
//
// The frame builder, the reply parser and the tests use these names; no
// other protocol number appears in the link.

#include <cstddef>
#include <cstdint>

#include "link/link.h"

namespace wire {

// Framing bytes.
inline constexpr uint8_t kPreamble = 0x01;    // opens every frame
inline constexpr uint8_t kTerminator = 0x03;  // closes every frame
inline constexpr uint8_t kSeparator = 0x04;   // reply: between the data and the status bytes
inline constexpr uint8_t kPostamble = 0x05;   // before the checksum digits
inline constexpr uint8_t kRefusal = 0x15;     // the printer refuses the frame it just received
// A byte a printer may send between frames while it works on a command. The
// link gives it no meaning of its own: like any other control byte outside a
// frame it changes nothing, and like every byte it restarts the silence wait.
inline constexpr uint8_t kSynchronous = 0x16;

// The length byte: kLengthBase plus the bytes it counts.
inline constexpr uint8_t kLengthBase = 0x20;
inline constexpr uint8_t kHostLengthOffset = kLengthBase + 4;    // host: n + 0x24
inline constexpr uint8_t kReplyLengthOffset = kLengthBase + 11;  // reply: m + 0x2B
inline constexpr uint8_t kLongestLength = 0xFF;

// The sequence byte: counter mod 95 + 0x20, so 0x20 to 0x7E.
inline constexpr uint8_t kSequenceBase = 0x20;
inline constexpr uint8_t kSequenceSpan = 95;

// Checksum: four digits, each a nibble + 0x30, carrying the sum's low 16 bits.
inline constexpr std::size_t kChecksumDigits = 4;
inline constexpr uint8_t kDigitBase = 0x30;
inline constexpr uint32_t kNibbleBits = 4;
inline constexpr uint32_t kNibbleMask = 0x0F;

// Status bytes: six of them; bit 7 is set on the line and never means anything.
inline constexpr std::size_t kStatusBytes = StatusByteCount;
inline constexpr uint8_t kStatusMask = 0x7F;

// Fields of a reply's data text.
inline constexpr std::size_t kFields = ReplyFieldCount;
inline constexpr char kFieldSeparator = ',';

// Host frame: 01 len seq cmd, then the data, then 05, the digits and 03.
inline constexpr std::size_t kHostHead = 4;
inline constexpr std::size_t kHostOverhead = kHostHead + 1 + kChecksumDigits + 1;
inline constexpr std::size_t kMaxHostFrame = static_cast<std::size_t>(MaxCommandData) + kHostOverhead;
static_assert(MaxCommandData == kLongestLength - kHostLengthOffset, "the longest data fills the length byte");

// Reply frame: the most data its length byte announces.
inline constexpr std::size_t kMaxReplyData = kLongestLength - kReplyLengthOffset;

// The commands whose reply text the link touches up before splitting it at
// commas, and the two the window sends.
namespace command {
inline constexpr int32_t kTaxRates = 50;     // a letter, then an amount
inline constexpr int32_t kTotal = 53;        // a letter, then an amount
inline constexpr int32_t kDateTime = 62;     // the date, a character, the time
inline constexpr int32_t kDiagnostics = 90;  // fields separated by spaces
inline constexpr int32_t kHeader = 43;       // set or get one header item
inline constexpr int32_t kStatus = 74;       // the printer's status
}  // namespace command

}  // namespace wire
