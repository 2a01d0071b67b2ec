#pragma once
// --trace: every frame sent and every byte received, in hex with the
// printable text beside it, one line per frame, on standard error.
//
// The link reports a written frame whole and received bytes one at a time.
// Received bytes are gathered into a line that ends after a frame's 0x03, a
// refusal 0x15, when the line is full, and when the exchange's result has
// been delivered, so that a reply shows as one line.

#include <cstdint>
#include <string>

namespace cli::trace {

inline constexpr int kDirectionSent = 0;
inline constexpr int kDirectionReceived = 1;

// "--> 01 25 21 4A 57 05 30 30 3E 3C 03  |.%!JW.00><.|" (received: "<--").
// Windows-1251 letters show as themselves, other unprintable bytes as '.'.
std::string FormatLine(int direction, const uint8_t* bytes, int count);

// Installs the link's trace hook; lines go to the error console.
void Enable();

// Writes out the received bytes not yet shown.
void Flush();

}  // namespace cli::trace
