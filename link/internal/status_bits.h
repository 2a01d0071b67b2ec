#pragma once
// Which bit of the six status bytes raises which error flag.
#include <cstdint>

#include "link/internal/wire.h"

namespace status_bits {

struct StatusBit {
  uint32_t flag;  // the bit of RetData::ErrorFlags
  uint8_t byte;   // status byte 0 to 5, in the order received
  uint8_t bit;    // bit 0 is the least significant
};

// The error flags that the status bytes raise, tested as received (bit 7 maps to nothing).
uint32_t ErrorFlagsOf(const uint8_t (&status)[wire::kStatusBytes]);

}  // namespace status_bits
