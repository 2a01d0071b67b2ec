#pragma once
// The link's module-wide state: one printer per process, one exchange at a time.
// Written by the serial link, which runs the exchange; FinishReply reads the
// command and the sent data, and fills the one RetData.

#include <cstdint>

#include "link/link.h"
#include "platform/comm.h"

namespace link_state {

// Read time-out of one byte; the silence wait is counted in empty reads of this length.
inline constexpr uint32_t kReadTimeoutMs = 100;
// A line that never falls quiet (noise, a printer stuck sending) still ends the
// wait: no reply takes longer than this to arrive after the silence allowed before it.
inline constexpr int64_t kLongestReplyMs = 5000;
// How long an exchange may wait for its reply at most, from the frame on: the
// silence wait of silentReads empty reads, plus the longest reply.
constexpr int64_t CapOf(int32_t silentReads) {
  return static_cast<int64_t>(silentReads) * kReadTimeoutMs + kLongestReplyMs;
}
// The empty reads that make up a silence wait of milliseconds, rounded up.
constexpr int32_t SilentReadsOf(int32_t milliseconds) {
  const auto read = static_cast<int32_t>(kReadTimeoutMs);
  return milliseconds / read + (milliseconds % read != 0 ? 1 : 0);
}

struct SerialLink {
  comm::Handle port = comm::InvalidHandle;
  // 1 when a new exchange may start: 0 at start, 1 after OpenPort, 0 from the
  // start of an exchange until just before its delivery.
  uint8_t idle = 0;
  uint8_t sequence = 0;  // incremented at the start of every exchange, wrapping at 255
  int32_t command = 0;   // the running exchange's command code
  ResultCallback callback = nullptr;
  WindowHandle window = nullptr;
  char sentData[MaxCommandData + 1] = {};
  int32_t waitCounter = 0;  // consecutive empty reads; every received byte resets it
  // Empty reads in a row that end the wait (SetSilenceWait).
  int32_t silentReads = SilentReadsOf(DefaultSilenceWaitMs);
  TraceHook trace = nullptr;
  bool frameSent = false;  // the last exchange's frame left the port whole
  // The port failed during the running exchange: the frame did not leave
  // whole, or the line hung up or reported an I/O error while the reply was awaited.
  bool lineLost = false;
};

extern SerialLink g_link;
extern RetData g_result;

}  // namespace link_state
