#pragma once
// A serial port that a test or a fuzzer scripts, and the virtual clock the
// link reads while it talks to it (library tivlan_platform_scripted, which
// stands in for the system's serial port and clock: platform/comm.h and
// platform/clock.h). The link runs unchanged over it: each read returns the
// next step of the read script, each write takes the next outcome of the
// write script, and time passes only as the script says, so a five-second
// silence takes no real time.
//
// One port: OpenDevice opens it under any name (unless an open failure is
// scripted). Reads: a byte arrives after its delay (less than the read
// time-out); a silent read advances the clock by the read time-out; a line
// error is returned at once; a hang-up is the line lost, and every read and
// write after it fails at once (each read then counted as read after the
// hang-up). Bytes queued with Queue are already in the driver's receive queue:
// a read takes them first at once, and a receive purge discards them. Past the
// end of its script the line is silent and every write is taken whole.
//
// Nothing here allocates: the script and the record live in fixed buffers,
// and what does not fit is refused (Add* return false).

#include <cstddef>
#include <cstdint>

#include "platform/comm.h"

namespace scripted_port {

enum class Read : uint8_t {
  Byte,       // byte arrives after delayMs
  Silence,    // nothing within the read time-out
  LineError,  // a framing or overrun error: the device recovers once it is cleared
  HangUp,     // the line is lost (a hang-up, an I/O error, the adapter pulled)
};

struct ReadStep {
  Read what = Read::Silence;
  uint8_t byte = 0;
  uint32_t delayMs = 0;  // for Byte: the time before it arrives, below the read time-out
};

enum class Write : uint8_t {
  Whole,  // the port takes the whole frame
  Short,  // the port takes the first half of it, then fails
  Error,  // the port takes nothing
};

// What the port did so far (since Reset, or since NewScript for the per-script counters).
struct Record {
  int32_t reads = 0;             // read calls
  int32_t bytesDelivered = 0;    // reads that returned a byte
  int32_t readsAfterHangUp = 0;  // read calls made once the line was lost
  int32_t writes = 0;            // write calls
  int32_t wholeWrites = 0;       // writes the port took whole
  int32_t purges = 0;            // purges that cleared the receive queue
  int32_t flushes = 0;
  int32_t opens = 0;
  int32_t closes = 0;
  bool hungUp = false;    // the line is lost
  int64_t hangUpAt = -1;  // the virtual time of the hang-up
};

// The steps a script holds at most, and the bytes the writes keep.
inline constexpr std::size_t kMaxReadSteps = 32768;
inline constexpr std::size_t kMaxWrites = 64;
inline constexpr std::size_t kMaxQueued = 1024;
inline constexpr std::size_t kWrittenBytes = 8192;

// Everything as at program start: no script, no record, the port closed, the clock at 0.
void Reset();

// A new script for what follows: read and write scripts and queued bytes
// emptied, the line working again (as after an adapter plugged back in), the
// per-script counters of the record cleared. The clock and the port's open
// state carry on.
void NewScript();

bool AddRead(const ReadStep& step);
bool AddBytes(const uint8_t* bytes, std::size_t count, uint32_t delayMs = 0);
bool AddSilence(int32_t reads);
bool AddWrite(Write outcome);
bool Queue(const uint8_t* bytes, std::size_t count);

// Makes the next OpenDevice fail for reason; SetLine8N1 and SetReadTimeout
// fail the same way when their failure is scripted.
void FailNextOpen(comm::OpenReason reason);
void FailNextLineSetup();
void FailNextReadTimeout();
void FailNextClose();

// The virtual clock, in milliseconds (platform/clock.h reads it too).
int64_t Now();
// Moves the clock on, as time passing between exchanges.
void Advance(int64_t ms);

const Record& Recorded();

// The bytes the port took from write n (0 the first since Reset): the whole
// frame, or the part a short write took. count 0 for a write not made.
struct Written {
  const uint8_t* bytes;
  std::size_t count;
};
Written WrittenBy(std::size_t n);

// The read time-out the port was set to.
uint32_t ReadTimeoutMs();

}  // namespace scripted_port
