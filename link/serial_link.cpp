// The serial link: owns the COM port and runs one command exchange at a time.
//
// An exchange: refuse when not idle; copy the data, take the next sequence
// number, start the reply parser afresh; drain and purge the port; write the
// frame; read reply bytes one per call until the line has been quiet for one
// read after the parser says the reply is complete, or for the silence wait
// (about five seconds) without one, or until the cap (the silence wait plus
// five seconds) on a line that never falls quiet; fill RetData; become idle
// again; deliver. A frame the port did not take whole is not waited for, and a
// line that hangs up or fails ends the wait at once: nothing more can come.
// Delivery happens before SendCommand returns, so a callback may itself start
// the next exchange.

#include <cstdio>
#include <cstring>

#include "link/internal/host_frame.h"
#include "link/internal/link_state.h"
#include "link/internal/reply_parser.h"
#include "link/link.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/memlock.h"
#include "platform/messages.h"
#include "text/com_name.h"

namespace link_state {
SerialLink g_link;
RetData g_result;
}  // namespace link_state

using link_state::g_link;
using link_state::g_result;

namespace {

// How much code beginning at the byte step, and at the reply parser's, is kept resident.
constexpr std::size_t kLockedCodeBytes = 8192;
constexpr uint32_t kPurgeAll =
    comm::Purge::TxAbort | comm::Purge::RxAbort | comm::Purge::TxClear | comm::Purge::RxClear;
constexpr uint32_t kPurgeQueues = comm::Purge::TxClear | comm::Purge::RxClear;
constexpr uint32_t kQueueBytes = 1024;

// The link's reasons are the platform's, value for value, so one cast converts them.
consteval bool SameReasons() {
  using P = PortFailure;
  using R = comm::OpenReason;
  const P link[] = {P::None,      P::NotFound,        P::Busy,    P::PermissionDenied,
                    P::NotSerial, P::SettingsRefused, P::IoError, P::Other};
  const R platform[] = {R::None,      R::NotFound,        R::Busy,    R::PermissionDenied,
                        R::NotSerial, R::SettingsRefused, R::IoError, R::Other};
  for (int i = 0; i < 8; ++i) {
    if (static_cast<int32_t>(link[i]) != static_cast<int32_t>(platform[i])) {
      return false;
    }
  }
  return true;
}
static_assert(SameReasons());

// The outcome of the last OpenPort, for LastOpenFailure.
comm::OpenError g_openError;
int32_t g_openBaud = 0;

void ReleasePort() {
  if (g_link.port != comm::InvalidHandle) {
    (void)comm::CloseDevice(g_link.port);
    g_link.port = comm::InvalidHandle;
  }
}

// Values up to 0xFFFF are not callbacks: no code lives at such addresses, and
// a caller that passes a small number means none.
constexpr uintptr_t kLargestNonCallback = 0xFFFF;
bool IsCallback(ResultCallback callback) {
  return reinterpret_cast<uintptr_t>(callback) > kLargestNonCallback;
}

// Keeps the receive path resident, so that handling a byte never waits on paging.
void LockByteStep() {
  memlock::LockCodeRange(reinterpret_cast<const void*>(&ReadReplyByte), kLockedCodeBytes);
  memlock::LockCodeRange(reinterpret_cast<const void*>(&reply_parser::Feed), kLockedCodeBytes);
}

void WaitForReply() {
  g_link.waitCounter = 0;
  const int64_t giveUpAt = monoclock::NowMs() + link_state::CapOf(g_link.silentReads);
  while (g_link.waitCounter < g_link.silentReads) {
    while (ReadReplyByte() == 1) {
      if (monoclock::NowMs() >= giveUpAt) {
        return;
      }
    }
    if (g_link.lineLost || reply_parser::ReplyComplete() || monoclock::NowMs() >= giveUpAt) {
      return;
    }
    ++g_link.waitCounter;
  }
}

void Deliver() {
  if (IsCallback(g_link.callback)) {
    g_link.callback(g_result);
    return;
  }
  (void)messages::PostWindowMessage(g_link.window, ResultMessage, static_cast<uintptr_t>(g_link.command),
                                    reinterpret_cast<intptr_t>(&g_result));
}

}  // namespace

namespace {

// What every open does first: the link is ready for exchanges again, and a
// port still held would otherwise stay open for good.
void BeginOpen(int32_t baudRate) {
  LockByteStep();
  g_link.idle = 1;
  ReleasePort();
  g_openBaud = baudRate;
  g_openError = comm::OpenError{};
}

}  // namespace

int32_t OpenPort(int32_t portNumber, int32_t baudRate) {
  const com_name::Formatted name = com_name::Format(portNumber, com_name::Form::kDevice);
  // The COM mapping is consulted here, once; the open itself names a device.
  char device[comm::kOpenTextMax];
  if (!comm::DevicePathOf(name.text, device, sizeof device)) {
    BeginOpen(baudRate);
    std::snprintf(g_openError.device, sizeof g_openError.device, "%s", com_name::Format(portNumber).text);
    comm::RecordFailure(g_openError, comm::OpenReason::NotFound, 0);  // leads to no device: nothing opened
    return -1;
  }
  return OpenPortDevice(device, baudRate);
}

int32_t OpenPortDevice(const char* device, int32_t baudRate) {
  BeginOpen(baudRate);
  g_link.port = comm::OpenDevice(device, &g_openError);
  if (g_link.port == comm::InvalidHandle) {
    return -1;
  }
  (void)comm::SetupQueues(g_link.port, kQueueBytes, kQueueBytes);
  // A port that does not take the line settings would talk to the printer at
  // the wrong speed: refuse it rather than pretend.
  if (!comm::SetLine8N1(g_link.port, baudRate, &g_openError)) {
    ReleasePort();
    return -1;
  }
  if (!comm::SetReadTimeout(g_link.port, link_state::kReadTimeoutMs)) {
    comm::RecordFailure(g_openError, comm::OpenReason::Other, comm::LastSystemCode());
    ReleasePort();
    return -1;
  }
  (void)comm::PurgePort(g_link.port, kPurgeAll);
  return static_cast<int32_t>(g_link.port);
}

OpenFailure LastOpenFailure() {
  return {static_cast<PortFailure>(g_openError.reason), g_openError.device, g_openBaud,
          g_openError.systemCode, g_openError.systemText};
}

int32_t ClosePort() {
  if (g_link.port == comm::InvalidHandle) {
    return 0;
  }
  (void)comm::FlushPort(g_link.port);
  (void)comm::PurgePort(g_link.port, kPurgeAll);
  const bool closed = comm::CloseDevice(g_link.port);
  // The descriptor is gone either way; keeping its number would let a later
  // exchange write into whatever the system hands that number to next.
  g_link.port = comm::InvalidHandle;
  return closed ? 1 : 0;
}

int32_t ExchangeCommand(WindowHandle window, int32_t userValue, int32_t command, const char* data) {
  if (g_link.idle == 0) {
    return -1;
  }
  if (data == nullptr) {
    data = "";
  }
  const std::size_t size = ::strnlen(data, static_cast<std::size_t>(MaxCommandData) + 1);
  if (size > static_cast<std::size_t>(MaxCommandData)) {
    return -1;  // does not fit one frame: nothing sent, nothing delivered
  }
  std::memcpy(g_link.sentData, data, size);
  g_link.sentData[size] = '\0';
  g_link.command = command;
  ++g_link.sequence;
  g_result.Command = command;
  g_result.UserValue = userValue;
  g_link.window = window;
  g_link.idle = 0;
  g_link.frameSent = false;
  g_link.lineLost = false;
  reply_parser::Begin();

  uint8_t frame[host_frame::kMaxFrame];
  const std::size_t frameSize = host_frame::Build(g_link.sequence, command, g_link.sentData, size, frame);

  (void)comm::FlushPort(g_link.port);
  (void)comm::PurgePort(g_link.port, kPurgeQueues);
  // A frame that did not leave whole cannot be answered: nothing is awaited,
  // and the trace never shows it as sent.
  g_link.frameSent = comm::WritePort(g_link.port, frame, frameSize);
  if (g_link.frameSent) {
    if (g_link.trace != nullptr) {
      g_link.trace(TraceSent, frame, static_cast<int32_t>(frameSize));
    }
    WaitForReply();
  } else {
    g_link.lineLost = true;
  }
  FinishReply();
  g_link.idle = 1;
  Deliver();
  return 0;
}

void SetSilenceWait(int32_t milliseconds) {
  g_link.silentReads = link_state::SilentReadsOf(milliseconds > 0 ? milliseconds : DefaultSilenceWaitMs);
}

bool LastFrameSent() {
  return g_link.frameSent;
}

bool ReplySequenceMatches() {
  return reply_parser::CurrentOutcome() == reply_parser::Outcome::Reply &&
         reply_parser::ReplySequence() == host_frame::SequenceByte(g_link.sequence);
}

bool OwnReplyArrived() {
  return reply_parser::WholeReplyWithSequence(host_frame::SequenceByte(g_link.sequence));
}

void SetTraceHook(TraceHook hook) {
  g_link.trace = hook;
}

int32_t ReadReplyByte() {
  uint8_t b = 0;
  switch (comm::ReadPortByte(g_link.port, b)) {
    case comm::ReadResult::Byte:
      g_link.waitCounter = 0;
      if (g_link.trace != nullptr) {
        g_link.trace(TraceReceived, &b, 1);
      }
      reply_parser::Feed(b);
      return 1;
    case comm::ReadResult::Error:
      comm::ClearPortError(g_link.port);
      reply_parser::LineError();
      return 0;
    case comm::ReadResult::LineLost:
      // Hung up, an I/O error, or no port at all: the exchange reads nothing more.
      g_link.lineLost = true;
      reply_parser::LineError();
      return 0;
    case comm::ReadResult::Timeout:
      break;
  }
  return 0;
}

int32_t SendToCallback(ResultCallback callback, int32_t userValue, int32_t command, const char* data) {
  g_link.callback = callback;
  return ExchangeCommand(nullptr, userValue, command, data);
}

int32_t SendCommand(WindowHandle window, ResultCallback callback, int32_t userValue, int32_t command,
                    const char* data) {
  if (window != nullptr) {
    // A caller that names a window waits for a message there: a callback left
    // registered by an earlier caller must not take its result.
    g_link.callback = nullptr;
    return ExchangeCommand(window, userValue, command, data);
  }
  return SendToCallback(callback, userValue, command, data);
}
