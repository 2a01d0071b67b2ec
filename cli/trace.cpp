/*
 * Shows the bytes exchanged over the link as lines of hex and text on the console's error output.
 * Enable hooks OnTrace into the link; sent bytes are printed at once, while received ones gather
 * in a shared buffer until an end byte, a full line or a call to Flush. The caller has to call
 * Flush after an exchange, or a tail without an end byte stays unprinted.
 */
#include "cli/trace.h"

#include <array>
#include <cstdio>

#include "cli/console.h"
#include "link/link.h"
#include "text/codepage.h"

namespace cli::trace {
namespace {

constexpr uint8_t kFrameEnd = 0x03;
constexpr uint8_t kRefusal = 0x15;
constexpr std::size_t kBytesPerLine = 48;

std::array<uint8_t, kBytesPerLine> g_received;
std::size_t g_receivedCount = 0;

void Emit(int direction, const uint8_t* bytes, int count) {
  console::ErrorLine(FormatLine(direction, bytes, count));
}

void OnTrace(int32_t direction, const uint8_t* bytes, int32_t count) {
  if (direction == kDirectionSent) {
    // Received bytes still waiting came before this send, so they are printed first.
    Flush();
    Emit(kDirectionSent, bytes, count);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    g_received[g_receivedCount++] = bytes[i];
    // Testing for a full buffer right after storing keeps the next index in range: 100 bytes
    // without an end byte print as 48 and 48, and 4 wait.
    if (bytes[i] == kFrameEnd || bytes[i] == kRefusal || g_receivedCount == g_received.size()) {
      Flush();
    }
  }
}

}  // namespace

std::string FormatLine(int direction, const uint8_t* bytes, int count) {
  std::string hex = direction == kDirectionSent ? "-->" : "<--";
  std::string text;
  for (int i = 0; i < count; ++i) {
    // A space, two hex digits and the terminating zero fill it exactly.
    char digits[4];
    std::snprintf(digits, sizeof digits, " %02X", bytes[i]);
    hex += digits;
    const uint8_t b = bytes[i];
    // Received bytes 41 03 print as "<-- 41 03  |A.|".
    if (b >= 0x20 && b < 0x7F) {
      text.push_back(static_cast<char>(b));
    } else if (b >= 0xA0) {
      const char one[2] = {static_cast<char>(b), '\0'};
      text += codepage::Cp1251ToUtf8(std::string_view(one, 1));
    } else {
      text.push_back('.');
    }
  }
  return hex + "  |" + text + "|";
}

void Enable() {
  SetTraceHook(&OnTrace);
}

void Flush() {
  if (g_receivedCount > 0) {
    Emit(kDirectionReceived, g_received.data(), static_cast<int>(g_receivedCount));
    g_receivedCount = 0;
  }
}

}  // namespace cli::trace
