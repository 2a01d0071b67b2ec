/*
 * Turns the printer's status bytes into one word of error flags, driven by a table whose rows tie
 * a byte and bit to a flag.
 */
#include "link/internal/status_bits.h"

namespace status_bits {
namespace {

// Status bits that map to nothing are simply absent.
constexpr StatusBit kStatusBits[] = {
    {0x00000001, 0, 0}, {0x00000002, 0, 1}, {0x00000004, 0, 2}, {0x00000008, 0, 4}, {0x08000000, 0, 5},
    {0x00000010, 1, 0}, {0x00000020, 1, 1}, {0x00000040, 1, 2}, {0x00000080, 1, 3}, {0x00000100, 1, 4},
    {0x00001000, 1, 5}, {0x00000200, 2, 0}, {0x00000400, 2, 3}, {0x00000800, 2, 5}, {0x00010000, 4, 0},
    {0x00002000, 4, 2}, {0x00100000, 4, 3}, {0x00020000, 4, 4}, {0x10000000, 4, 5}, {0x00040000, 5, 0},
    {0x00200000, 5, 1}, {0x00080000, 5, 2}, {0x00400000, 5, 3}, {0x00800000, 5, 4}, {0x00004000, 5, 5},
};

}  // namespace

uint32_t ErrorFlagsOf(const uint8_t (&status)[wire::kStatusBytes]) {
  uint32_t flags = 0;
  for (const auto& entry : kStatusBits) {
    // Rows add up: status[0] = 0x01 and status[5] = 0x20, the rest zero, give 0x00000001 |
    // 0x00004000 = 0x00004001.
    if ((status[entry.byte] >> entry.bit) & 1u) {
      flags |= entry.flag;
    }
  }
  return flags;
}

}  // namespace status_bits
