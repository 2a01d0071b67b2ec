#pragma once
// The frame that carries one command to the printer (its bytes: wire.h).

#include <cstddef>
#include <cstdint>

#include "link/internal/wire.h"

namespace host_frame {

inline constexpr std::size_t kMaxFrame = wire::kMaxHostFrame;

// Writes the frame into frame and returns its length; 0 (nothing written) when
// size exceeds MaxCommandData.
std::size_t Build(uint8_t sequenceCounter, int32_t command, const char* data, std::size_t size,
                  uint8_t (&frame)[kMaxFrame]);

// The sequence byte a frame with this counter carries (and its reply echoes).
constexpr uint8_t SequenceByte(uint8_t sequenceCounter) {
  return static_cast<uint8_t>(sequenceCounter % wire::kSequenceSpan + wire::kSequenceBase);
}

// The four checksum digits of a sum's low 16 bits, most significant first.
void ChecksumDigits(uint32_t sum, uint8_t* digits);

}  // namespace host_frame
