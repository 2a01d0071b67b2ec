#pragma once
// The frame that carries one command to the printer:
//
//   01  len  seq  cmd  data...  05  c3 c2 c1 c0  03
//
// len = n + 0x24 for n data bytes; seq = counter mod 95 + 0x20; the checksum
// is the sum of the bytes from len through the 05, whose low 16 bits go out as
// four digits, most significant nibble first, each nibble + 0x30.

#include <cstddef>
#include <cstdint>

#include "link/link.h"

namespace host_frame {

inline constexpr std::size_t kOverhead = 10;
inline constexpr std::size_t kMaxFrame = MaxCommandData + kOverhead;

// Writes the frame into frame and returns its length; 0 (nothing written) when
// size exceeds MaxCommandData.
std::size_t Build(uint8_t sequenceCounter, int32_t command, const char* data, std::size_t size,
                  uint8_t (&frame)[kMaxFrame]);

// The four checksum digits of a 16-bit sum.
void ChecksumDigits(uint32_t sum, uint8_t* digits);

}  // namespace host_frame
