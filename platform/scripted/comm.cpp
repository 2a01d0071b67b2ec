// The serial port of platform/comm.h as a script plays it (scripted_port.h).

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/comm.h"
#include "platform/scripted/scripted_port.h"

namespace scripted_port {
namespace {

constexpr comm::Handle kPort = 7;  // the one port's handle, never 0 and never a real descriptor
constexpr uint32_t kDefaultReadTimeoutMs = 100;

// An offset into Port::written and a length, so a span with count 0 still stands for a write that
// took nothing.
struct WrittenSpan {
  std::size_t at = 0;
  std::size_t count = 0;
};

// All the state of the scripted port. The read script, the write script and the queued bytes each
// pair a count with a next index; next never passes count, and an entry is used up by moving next,
// not by removing it.
struct Port {
  bool open = false;
  uint32_t readTimeoutMs = kDefaultReadTimeoutMs;
  int64_t now = 0;

  ReadStep reads[kMaxReadSteps] = {};
  std::size_t readCount = 0;
  std::size_t readNext = 0;

  Write writes[kMaxWrites] = {};
  std::size_t writeCount = 0;
  std::size_t writeNext = 0;

  uint8_t queued[kMaxQueued] = {};
  std::size_t queuedCount = 0;
  std::size_t queuedNext = 0;

  uint8_t written[kWrittenBytes] = {};
  std::size_t writtenUsed = 0;
  WrittenSpan spans[kMaxWrites] = {};
  std::size_t spanCount = 0;

  // These four hold one failure each: the call concerned reads the flag and clears it, so the
  // attempt after it can succeed.
  comm::OpenReason openFailure = comm::OpenReason::None;
  bool lineSetupFails = false;
  bool readTimeoutFails = false;
  bool closeFails = false;

  Record record;
};

Port g_port;

bool Usable(comm::Handle port) {
  return g_port.open && port == kPort;
}

// The bytes a write took, kept while they fit.
void Keep(const uint8_t* data, std::size_t count) {
  // One span is stored per call, even for zero bytes, so that span n belongs to write n. Beyond
  // kMaxWrites calls nothing more is kept, though the port goes on answering writes.
  if (g_port.spanCount >= kMaxWrites) {
    return;
  }
  const std::size_t room = kWrittenBytes - g_port.writtenUsed;
  // With 8190 bytes used and a frame of 5, room is 2: the span becomes {8190, 2} and later writes
  // get spans of length 0. The write's own result does not depend on what was kept.
  const std::size_t kept = count < room ? count : room;
  if (kept > 0) {
    std::memcpy(g_port.written + g_port.writtenUsed, data, kept);
  }
  g_port.spans[g_port.spanCount++] = {g_port.writtenUsed, kept};
  g_port.writtenUsed += kept;
}

void LoseLine() {
  g_port.record.hungUp = true;
  g_port.record.hangUpAt = g_port.now;
}

}  // namespace

void Reset() {
  // Rebuilding in place needs no temporary Port, whose read script alone takes 32768 steps of
  // storage.
  g_port.~Port();
  new (&g_port) Port();
}

// The kept writes and their spans also carry on, so WrittenBy goes on counting from the last Reset
// while record.writes restarts at 0. Scripted failures not yet used stay pending too.
void NewScript() {
  g_port.readCount = g_port.readNext = 0;
  g_port.writeCount = g_port.writeNext = 0;
  g_port.queuedCount = g_port.queuedNext = 0;
  const int32_t opens = g_port.record.opens;
  const int32_t closes = g_port.record.closes;
  g_port.record = Record{};
  g_port.record.opens = opens;
  g_port.record.closes = closes;
}

bool AddRead(const ReadStep& step) {
  if (g_port.readCount >= kMaxReadSteps) {
    return false;
  }
  g_port.reads[g_port.readCount++] = step;
  return true;
}

// Steps added before the script filled up stay in it: with room for 10, adding 12 bytes stores 10
// and returns false.
bool AddBytes(const uint8_t* bytes, std::size_t count, uint32_t delayMs) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!AddRead({Read::Byte, bytes[i], delayMs})) {
      return false;
    }
  }
  return true;
}

bool AddSilence(int32_t reads) {
  for (int32_t i = 0; i < reads; ++i) {
    if (!AddRead({Read::Silence, 0, 0})) {
      return false;
    }
  }
  return true;
}

bool AddWrite(Write outcome) {
  if (g_port.writeCount >= kMaxWrites) {
    return false;
  }
  g_port.writes[g_port.writeCount++] = outcome;
  return true;
}

bool Queue(const uint8_t* bytes, std::size_t count) {
  // Bytes already read still take up room until a receive purge, NewScript or Reset sets the count
  // to 0. Comparing with the remaining room keeps the sum from overflowing for a huge count.
  if (count > kMaxQueued - g_port.queuedCount) {
    return false;
  }
  std::memcpy(g_port.queued + g_port.queuedCount, bytes, count);
  g_port.queuedCount += count;
  return true;
}

void FailNextOpen(comm::OpenReason reason) {
  g_port.openFailure = reason;
}
void FailNextLineSetup() {
  g_port.lineSetupFails = true;
}
void FailNextReadTimeout() {
  g_port.readTimeoutFails = true;
}
void FailNextClose() {
  g_port.closeFails = true;
}

int64_t Now() {
  return g_port.now;
}
void Advance(int64_t ms) {
  g_port.now += ms;
}

const Record& Recorded() {
  return g_port.record;
}

Written WrittenBy(std::size_t n) {
  if (n >= g_port.spanCount) {
    return {nullptr, 0};
  }
  return {g_port.written + g_port.spans[n].at, g_port.spans[n].count};
}

uint32_t ReadTimeoutMs() {
  return g_port.readTimeoutMs;
}

}  // namespace scripted_port

namespace comm {

using scripted_port::g_port;

// Opening again restores the default read time-out but does not revive a lost line; that takes
// NewScript or Reset.
Handle OpenDevice(const char* path, OpenError* failure) {
  OpenError scratch;
  OpenError& error = failure != nullptr ? *failure : scratch;
  error = OpenError{};
  std::snprintf(error.device, sizeof error.device, "%s", path == nullptr ? "" : path);
  const OpenReason reason = g_port.openFailure;
  // Cleared before the outcome is known, so a scripted failure is spent even when the port is
  // already open, and its reason then wins over Busy.
  g_port.openFailure = OpenReason::None;
  if (reason != OpenReason::None || g_port.open) {
    // An open port is held: a second open is refused, as by another program's lock.
    RecordFailure(error, reason != OpenReason::None ? reason : OpenReason::Busy, 0);
    return InvalidHandle;
  }
  g_port.open = true;
  g_port.readTimeoutMs = scripted_port::kDefaultReadTimeoutMs;
  ++g_port.record.opens;
  return scripted_port::kPort;
}

bool SetupQueues(Handle port, uint32_t /*inputBytes*/, uint32_t /*outputBytes*/) {
  return scripted_port::Usable(port);
}

bool SetLine8N1(Handle port, int32_t baud, OpenError* failure) {
  // The baud is only checked for being positive; it has no effect on the script's timing.
  const bool fails = g_port.lineSetupFails || baud <= 0;
  g_port.lineSetupFails = false;
  if (!scripted_port::Usable(port) || fails) {
    if (failure != nullptr) {
      RecordFailure(*failure, OpenReason::SettingsRefused, 0);
    }
    return false;
  }
  return true;
}

bool SetReadTimeout(Handle port, uint32_t totalMs) {
  const bool fails = g_port.readTimeoutFails;
  g_port.readTimeoutFails = false;
  if (!scripted_port::Usable(port) || fails) {
    return false;
  }
  g_port.readTimeoutMs = totalMs;
  return true;
}

bool PurgePort(Handle port, uint32_t actions) {
  if (!scripted_port::Usable(port)) {
    return false;
  }
  // Only queued bytes are dropped; the steps of the read script stay. A purge with transmit
  // actions alone succeeds and is not counted.
  if ((actions & (Purge::RxAbort | Purge::RxClear)) != 0) {
    g_port.queuedCount = g_port.queuedNext = 0;
    ++g_port.record.purges;
  }
  return true;
}

bool FlushPort(Handle port) {
  if (!scripted_port::Usable(port)) {
    return false;
  }
  ++g_port.record.flushes;
  return !g_port.record.hungUp;
}

bool WritePort(Handle port, const uint8_t* data, std::size_t size) {
  if (!scripted_port::Usable(port)) {
    return false;
  }
  ++g_port.record.writes;
  if (g_port.record.hungUp) {
    // The empty span keeps the numbering of WrittenBy in step, and no outcome of the write script
    // is used up.
    scripted_port::Keep(data, 0);
    return false;  // nothing leaves a lost line
  }
  const scripted_port::Write outcome =
      g_port.writeNext < g_port.writeCount ? g_port.writes[g_port.writeNext++] : scripted_port::Write::Whole;
  switch (outcome) {
    case scripted_port::Write::Whole:
      scripted_port::Keep(data, size);
      ++g_port.record.wholeWrites;
      return true;
    case scripted_port::Write::Short:
      // The half rounds down: 3 bytes of a 7-byte frame, none of a 1-byte one.
      scripted_port::Keep(data, size / 2);
      return false;
    case scripted_port::Write::Error:
      scripted_port::Keep(data, 0);
      return false;
  }
  return false;
}

// The order decides the result: a lost line comes before queued bytes, and queued bytes before the
// script. Queued bytes take no virtual time.
ReadResult ReadPortByte(Handle port, uint8_t& byte) {
  if (!scripted_port::Usable(port)) {
    return ReadResult::LineLost;
  }
  ++g_port.record.reads;
  if (g_port.record.hungUp) {
    ++g_port.record.readsAfterHangUp;
    return ReadResult::LineLost;
  }
  if (g_port.queuedNext < g_port.queuedCount) {
    byte = g_port.queued[g_port.queuedNext++];
    ++g_port.record.bytesDelivered;
    return ReadResult::Byte;
  }
  if (g_port.readNext >= g_port.readCount) {
    g_port.now += g_port.readTimeoutMs;  // past the script the line is silent
    return ReadResult::Timeout;
  }
  const scripted_port::ReadStep& step = g_port.reads[g_port.readNext++];
  switch (step.what) {
    // With a time-out of 100, a delay of 30 moves the clock by 30 and a delay of 250 by 100; the
    // byte is delivered in both cases.
    case scripted_port::Read::Byte:
      // A byte later than the read time-out would not be this read's.
      g_port.now += step.delayMs < g_port.readTimeoutMs ? step.delayMs : g_port.readTimeoutMs;
      byte = step.byte;
      ++g_port.record.bytesDelivered;
      return ReadResult::Byte;
    case scripted_port::Read::Silence:
      g_port.now += g_port.readTimeoutMs;
      return ReadResult::Timeout;
    // The clock stands still and no error state remains, so the next read simply takes the next
    // step, whether or not ClearPortError was called.
    case scripted_port::Read::LineError:
      return ReadResult::Error;
    case scripted_port::Read::HangUp:
      scripted_port::LoseLine();
      return ReadResult::LineLost;
  }
  return ReadResult::Timeout;
}

void ClearPortError(Handle /*port*/) {}

// A scripted close failure still closes the port and counts the close; only the result is false,
// and a second close is then refused as unusable.
bool CloseDevice(Handle port) {
  if (!scripted_port::Usable(port)) {
    return false;
  }
  g_port.open = false;
  ++g_port.record.closes;
  const bool fails = g_port.closeFails;
  g_port.closeFails = false;
  return !fails;
}

bool DevicePathOf(const char* name, char* out, std::size_t outSize) {
  if (name == nullptr || out == nullptr || outSize == 0) {
    return false;
  }
  const int written = std::snprintf(out, outSize, "%s", name);
  // snprintf returns the full length wanted, so a result equal to outSize means the text was cut:
  // "COM10" needs 6 bytes, and with 5 this returns false. An empty name gives 0 and is refused
  // too.
  return written > 0 && static_cast<std::size_t>(written) < outSize;
}

}  // namespace comm
