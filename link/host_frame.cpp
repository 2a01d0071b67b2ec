/*
 * Build lays the frame out front to back, then sums what it has written and appends the checksum
 * digits and the terminator. The sequence byte comes from SequenceByte, so a reply can be matched
 * against the same counter.
 */
#include "link/internal/host_frame.h"

namespace host_frame {

void ChecksumDigits(uint32_t sum, uint8_t* digits) {
  for (std::size_t k = 0; k < wire::kChecksumDigits; ++k) {
    const uint32_t shift = wire::kNibbleBits * static_cast<uint32_t>(wire::kChecksumDigits - 1 - k);
    // Each digit is one nibble plus kDigitBase, so a sum of 0x1234 gives the base plus 1, 2, 3 and
    // 4 in that order.
    digits[k] = static_cast<uint8_t>(((sum >> shift) & wire::kNibbleMask) + wire::kDigitBase);
  }
}

std::size_t Build(uint8_t sequenceCounter, int32_t command, const char* data, std::size_t size,
                  uint8_t (&frame)[kMaxFrame]) {
  // Null data is accepted when size is 0, for a command without data; with a nonzero size it
  // yields 0, like oversized data.
  if (size > static_cast<std::size_t>(MaxCommandData) || (size > 0 && data == nullptr)) {
    return 0;
  }
  std::size_t at = 0;
  frame[at++] = wire::kPreamble;
  frame[at++] = static_cast<uint8_t>(size + wire::kHostLengthOffset);
  frame[at++] = SequenceByte(sequenceCounter);
  frame[at++] = static_cast<uint8_t>(command);  // the code travels as one byte
  for (std::size_t i = 0; i < size; ++i) {
    frame[at++] = static_cast<uint8_t>(data[i]);
  }
  frame[at++] = wire::kPostamble;
  uint32_t sum = 0;
  // Starting at 1 leaves the preamble out of the sum.
  for (std::size_t i = 1; i < at; ++i) {  // from the length byte through the 05
    sum += frame[i];
  }
  ChecksumDigits(sum, &frame[at]);
  at += wire::kChecksumDigits;
  frame[at++] = wire::kTerminator;
  return at;
}

}  // namespace host_frame
