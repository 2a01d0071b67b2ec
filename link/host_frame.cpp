#include "link/internal/host_frame.h"

namespace host_frame {

void ChecksumDigits(uint32_t sum, uint8_t* digits) {
  for (int k = 0; k < 4; ++k) {
    digits[k] = static_cast<uint8_t>(((sum >> (12 - 4 * k)) & 0x0F) + 0x30);
  }
}

std::size_t Build(uint8_t sequenceCounter, int32_t command, const char* data, std::size_t size,
                  uint8_t (&frame)[kMaxFrame]) {
  if (size > static_cast<std::size_t>(MaxCommandData) || (size > 0 && data == nullptr)) {
    return 0;
  }
  std::size_t at = 0;
  frame[at++] = 0x01;
  frame[at++] = static_cast<uint8_t>(size + 4 + 0x20);
  frame[at++] = static_cast<uint8_t>(sequenceCounter % 95 + 0x20);
  frame[at++] = static_cast<uint8_t>(command);  // the code travels as one byte
  for (std::size_t i = 0; i < size; ++i) {
    frame[at++] = static_cast<uint8_t>(data[i]);
  }
  frame[at++] = 0x05;
  uint32_t sum = 0;
  for (std::size_t i = 1; i < at; ++i) {
    sum += frame[i];
  }
  ChecksumDigits(sum, &frame[at]);
  at += 4;
  frame[at++] = 0x03;
  return at;
}

}  // namespace host_frame
