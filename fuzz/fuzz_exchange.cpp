// The link's whole exchange — SendCommand, ExchangeCommand, its waits, cap,
// purge and quiet read, FinishReply, delivery — over a scripted port
// (platform/scripted/) in virtual time. The input is a script of port events
// for one exchange or several; after each exchange the record and the port's
// account are checked against what must hold whatever the line did, and at the
// end one more exchange, given a clean reply, must deliver exactly that reply.
// A broken rule aborts with the rule's words.
//
// Input:
//   s    set-up: bits 0-2 the open (0-4 works; 5 the device refused, 6 the
//        line settings refused, 7 the read time-out refused), bits 3-4 the
//        silence wait (5000, 300, 100, 1000 ms)
//   then per exchange:
//   c    the call: c % 11 which command (three of them refused before anything
//        is sent), c / 11 % 3 how the result is delivered (callback, window, thread)
//   w    the write: 0-5 taken whole, 6 a short write, 7 an error (w % 8)
//   events until 0xFD (the next exchange) or the end:
//     0x00-0x9F  (op & 0x1F) + 1 bytes follow, each arriving (op >> 5) * 20 ms after the last read
//     0xA0-0xEF  op - 0x9F silent reads
//     0xF0-0xF7  a line error
//     0xF8-0xFB  a hang-up
//     0xFC       noise: n, b follow: n * 64 + 1 bytes of value b, 50 ms apart
//     0xFE       a good reply to this exchange's frame: b follows, its status (bit 7 of b: one bit set)
//     0xFF       n follows, then n bytes already waiting in the receive queue
// The clean reply at the end carries the last input bytes as its text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "link/internal/link_state.h"
#include "link/internal/reply_parser.h"
#include "link/internal/test_seam.h"
#include "link/internal/wire.h"
#include "link/link.h"
#include "platform/messages.h"
#include "platform/scripted/scripted_port.h"

// Every allocation is counted; none may happen while an exchange runs.
namespace {
bool g_exchangeRunning = false;
std::size_t g_allocationsInExchange = 0;
void* Allocate(std::size_t size) {
  if (g_exchangeRunning) {
    ++g_allocationsInExchange;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}
}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  g_allocationsInExchange += g_exchangeRunning ? 1 : 0;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  g_allocationsInExchange += g_exchangeRunning ? 1 : 0;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t& /*tag*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t /*size*/) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t /*size*/) noexcept {
  std::free(p);
}

namespace {

using scripted_port::Read;
using scripted_port::Recorded;

constexpr uint32_t kLinkBits =
    ErrorFlag::LineLost | ErrorFlag::NoReply | ErrorFlag::Refused | ErrorFlag::Checksum;
constexpr int32_t kSilenceWaits[] = {0, 300, 100, 1000};
constexpr int kMaxExchanges = 8;

[[noreturn]] void Broken(const char* rule) {
  std::fprintf(stderr, "\nexchange: %s\n", rule);
  std::abort();
}
void Check(bool holds, const char* rule) {
  if (!holds) {
    Broken(rule);
  }
}

// What the exchange delivered and traced, kept without allocating.
struct Seen {
  int deliveries = 0;
  RetData result{};
  int sentTraces = 0;
  uint8_t sentFrame[wire::kMaxHostFrame] = {};
  int32_t sentCount = 0;
  int32_t receivedTraces = 0;
};
Seen g_seen;

void Collect(RetData& r) {
  ++g_seen.deliveries;
  g_seen.result = r;
}

void Trace(int32_t direction, const uint8_t* bytes, int32_t count) {
  // While an exchange runs no other may start, not even from its own trace.
  Check(ExchangeCommand(nullptr, 0, wire::command::kStatus, "W") == -1, "an exchange started inside another");
  if (direction == TraceSent) {
    ++g_seen.sentTraces;
    g_seen.sentCount = count;
    if (count > 0 && static_cast<std::size_t>(count) <= sizeof g_seen.sentFrame) {
      std::memcpy(g_seen.sentFrame, bytes, static_cast<std::size_t>(count));
    }
  } else {
    Check(direction == TraceReceived && count == 1, "a received byte is traced alone");
    ++g_seen.receivedTraces;
  }
}

// A reply frame with the link's framing and a correct checksum.
std::size_t BuildReply(uint8_t sequence, uint8_t command, const char* text, std::size_t length,
                       const uint8_t (&status)[6], uint8_t* out) {
  std::size_t n = 0;
  out[n++] = wire::kPreamble;
  out[n++] = static_cast<uint8_t>(length + wire::kReplyLengthOffset);
  out[n++] = sequence;
  out[n++] = command;
  for (std::size_t i = 0; i < length; ++i) {
    out[n++] = static_cast<uint8_t>(text[i]);
  }
  out[n++] = wire::kSeparator;
  for (const uint8_t s : status) {
    out[n++] = static_cast<uint8_t>(s | 0x80);
  }
  out[n++] = wire::kPostamble;
  uint32_t sum = 0;
  for (std::size_t i = 1; i < n; ++i) {
    sum += out[i];
  }
  for (std::size_t k = 0; k < wire::kChecksumDigits; ++k) {
    out[n++] = static_cast<uint8_t>(((sum >> (12 - 4 * k)) & wire::kNibbleMask) + wire::kDigitBase);
  }
  out[n++] = wire::kTerminator;
  return n;
}

// The input, read from the front.
struct Input {
  const uint8_t* at;
  std::size_t left;
  bool Take(uint8_t& b) {
    if (left == 0) {
      return false;
    }
    b = *at++;
    --left;
    return true;
  }
};

// The calls an exchange may start with.
struct Call {
  int32_t command;  // the code the frame carries
  int32_t (*start)(WindowHandle window, ResultCallback callback);
};
constexpr int32_t kStatus = wire::command::kStatus;
// Data one frame cannot carry.
constexpr auto kTooLongData = [] {
  struct Text {
    char text[MaxCommandData + 2] = {};
  } t;
  for (int i = 0; i <= MaxCommandData; ++i) {
    t.text[i] = 'x';
  }
  return t;
}();
const char* const kTooLong = kTooLongData.text;
constexpr int32_t kHeader = wire::command::kHeader;
const Call kCalls[] = {
    {kStatus, [](WindowHandle w, ResultCallback c) { return ReadStatus(w, c, 1, 0); }},
    {kStatus, [](WindowHandle w, ResultCallback c) { return ReadStatus(w, c, 2, 1); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SetHeaderText(w, c, 3, 73, "4"); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SetHeaderText(w, c, 4, 5, "Line, five"); }},
    {wire::command::kTaxRates, [](WindowHandle w, ResultCallback c) { return SendCommand(w, c, 5, 50, ""); }},
    {wire::command::kDateTime,
     [](WindowHandle w, ResultCallback c) { return SendCommand(w, c, 6, 62, nullptr); }},
    {wire::command::kDiagnostics,
     [](WindowHandle w, ResultCallback c) { return SendCommand(w, c, 7, 90, "x"); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SetHeaderText(w, c, 8, 99, "no such item"); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SendCommand(w, c, 9, 43, kTooLong); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SetHeaderText(w, c, 10, 2, kTooLong + 1); }},
    {kHeader, [](WindowHandle w, ResultCallback c) { return SetHeaderText(w, c, 11, 0, nullptr); }},
};

int g_window = 0;  // any address stands for a window

// Runs one exchange of the call; checks delivery and the record. Returns what was delivered.
const RetData* RunCall(const Call& call, uint8_t delivery) {
  g_seen = Seen{};
  const int64_t start = scripted_port::Now();
  g_exchangeRunning = true;
  int32_t result = -1;
  switch (delivery % 3) {
    case 0:
      result = call.start(nullptr, Collect);
      break;
    case 1:
      result = call.start(&g_window, Collect);  // the window wins over the callback
      break;
    default:
      result = call.start(nullptr, nullptr);  // the calling thread's own queue
      break;
  }
  g_exchangeRunning = false;
  Check(g_allocationsInExchange == 0, "an exchange allocated");
  const int32_t readTimeout = static_cast<int32_t>(scripted_port::ReadTimeoutMs());
  const int64_t cap = link_state::CapOf(link_state::g_link.silentReads);
  Check(scripted_port::Now() - start <= cap + readTimeout, "the exchange ran past its cap");
  Check(Recorded().readsAfterHangUp == 0, "a read after the hang-up");
  if (result != 0) {
    Check(result == -1, "a call returns 0 or -1");
    Check(g_seen.deliveries == 0 && g_seen.sentTraces == 0, "a refused call delivered or traced");
    Check(Recorded().writes == 0 && Recorded().reads == 0, "a refused call wrote or read");
    messages::Message m{};
    Check(!messages::TakeThreadMessage(m), "a refused call posted");
    return nullptr;
  }
  const RetData* delivered = nullptr;
  if (delivery % 3 != 0) {
    messages::Message m{};
    Check(messages::TakeThreadMessage(m), "no message posted");
    const void* window = delivery % 3 == 1 ? &g_window : nullptr;
    Check(
        m.message == ResultMessage && m.window == window && m.wParam == static_cast<uintptr_t>(call.command),
        "the message for another window");
    Check(!messages::TakeThreadMessage(m) && g_seen.deliveries == 0, "delivered twice");
    delivered = reinterpret_cast<const RetData*>(
        m.lParam);  // NOLINT(performance-no-int-to-ptr): the record's address
  } else {
    Check(g_seen.deliveries == 1, "not delivered exactly once");
    delivered = &g_seen.result;
  }
  Check(delivered->Command == call.command, "the result of another command");
  return delivered;
}

bool Inside(const char* p, const char* buffer, std::size_t size) {
  return p >= buffer && p < buffer + size;
}

void CheckRecord(const RetData& r) {
  const link_seam::Buffers buffers = link_seam::TextBuffers();
  Check(r.FieldCount >= 0 && r.FieldCount <= ReplyFieldCount, "field count out of range");
  Check(r.ReplyText == buffers.replyText, "the reply text outside the link's buffer");
  Check(::strnlen(r.ReplyText, buffers.size) < buffers.size, "the reply text unterminated");
  Check(r.SentData == buffers.sentData, "the sent data outside the link's buffer");
  Check(::strnlen(r.SentData, MaxCommandData + 1) <= static_cast<std::size_t>(MaxCommandData),
        "the sent data unterminated");
  Check(r.Name != nullptr, "no command name");
  for (int32_t i = 0; i < r.FieldCount; ++i) {
    Check(Inside(r.Fields[i], buffers.fields, buffers.size), "a field outside the link's buffer");
    Check(::strnlen(r.Fields[i], buffers.size) < buffers.size, "a field unterminated");
  }
  for (const uint8_t s : r.Status) {
    Check((s & 0x80) == 0, "a status byte with its top bit");
  }
  // Precedence: one link outcome alone, or the status bits alone.
  const uint32_t link = r.ErrorFlags & kLinkBits;
  Check(link == 0 || link == (ErrorFlag::LineLost | ErrorFlag::NoReply) || link == ErrorFlag::NoReply ||
            link == ErrorFlag::Refused || link == ErrorFlag::Checksum,
        "two link outcomes at once");
  Check(link == 0 || r.ErrorFlags == link, "status bits beside a link outcome");
}

// The account of one exchange against what the port did.
// The bytes of every write since Reset, for finding the last one.
int32_t g_writesBefore = 0;

void CheckAccount(const RetData& r, bool portOpen, scripted_port::Write write) {
  const scripted_port::Record& port = Recorded();
  // The script starts with the line working: only the write can fail before the reads.
  const bool taken = portOpen && write == scripted_port::Write::Whole;
  Check(port.readsAfterHangUp == 0, "a read after the hang-up");
  Check(g_seen.receivedTraces == port.bytesDelivered, "a byte received but not traced, or traced twice");
  if (!taken) {
    // The frame did not leave: never traced, never counted as sent, nothing awaited.
    Check(!LastFrameSent(), "a frame the port did not take counted as sent");
    Check(g_seen.sentTraces == 0, "a frame the port did not take traced as sent");
    Check(port.reads == 0, "a reply awaited for a frame that never left");
    Check(r.ErrorFlags == (ErrorFlag::LineLost | ErrorFlag::NoReply),
          "a frame not taken is not the line lost");
    return;
  }
  Check(LastFrameSent(), "a frame taken whole not counted as sent");
  Check(g_seen.sentTraces == 1 && port.writes == 1, "a frame sent not written and traced once");
  const scripted_port::Written written = scripted_port::WrittenBy(static_cast<std::size_t>(g_writesBefore));
  Check(written.count == static_cast<std::size_t>(g_seen.sentCount) &&
            std::memcmp(written.bytes, g_seen.sentFrame, written.count) == 0,
        "the trace shows another frame than the port took");
  if ((r.ErrorFlags & ErrorFlag::LineLost) != 0) {
    Check(port.hungUp, "the line lost with a line that worked");
  }
  if (port.hungUp) {
    Check(r.ErrorFlags != ErrorFlag::NoReply, "a hang-up reported as silence");
  }
}

void Setup(uint8_t s, bool& portOpen) {
  switch (s & 7) {
    case 5:
      scripted_port::FailNextOpen(comm::OpenReason::Busy);
      break;
    case 6:
      scripted_port::FailNextLineSetup();
      break;
    case 7:
      scripted_port::FailNextReadTimeout();
      break;
    default:
      break;
  }
  portOpen = OpenPort(1, 19200) >= 0;
  Check(portOpen == ((s & 7) < 5), "the open did not go as scripted");
  Check(portOpen == (LastOpenFailure().reason == PortFailure::None), "the open's failure misreported");
  SetSilenceWait(kSilenceWaits[(s >> 3) & 3]);
}

// Reads one exchange's events into the script; false at the end of the input.
bool ScriptEvents(Input& in, int32_t command) {
  uint8_t op = 0;
  while (in.Take(op)) {
    if (op <= 0x9F) {
      const int count = (op & 0x1F) + 1;
      const uint32_t delay = static_cast<uint32_t>(op >> 5) * 20;
      for (int i = 0; i < count; ++i) {
        uint8_t b = 0;
        if (!in.Take(b)) {
          return false;
        }
        (void)scripted_port::AddRead({Read::Byte, b, delay});
      }
    } else if (op <= 0xEF) {
      (void)scripted_port::AddSilence(op - 0x9F);
    } else if (op <= 0xF7) {
      (void)scripted_port::AddRead({Read::LineError, 0, 0});
    } else if (op <= 0xFB) {
      (void)scripted_port::AddRead({Read::HangUp, 0, 0});
    } else if (op == 0xFC) {
      uint8_t n = 0;
      uint8_t b = 0;
      if (!in.Take(n) || !in.Take(b)) {
        return false;
      }
      for (int i = 0; i < n * 64 + 1; ++i) {
        (void)scripted_port::AddRead({Read::Byte, b, 50});
      }
    } else if (op == 0xFD) {
      return true;
    } else if (op == 0xFE) {
      uint8_t b = 0;
      if (!in.Take(b)) {
        return false;
      }
      uint8_t status[6] = {};
      if ((b & 0x80) != 0) {
        status[b % 6] = static_cast<uint8_t>(1U << ((b >> 3) & 7));
      }
      uint8_t frame[64];
      const auto counter = static_cast<uint8_t>(link_state::g_link.sequence + 1);
      const auto sequence = static_cast<uint8_t>(counter % wire::kSequenceSpan + wire::kSequenceBase);
      const std::size_t n = BuildReply(sequence, static_cast<uint8_t>(command), "a,b", 3, status, frame);
      (void)scripted_port::AddBytes(frame, n, 0);
    } else {
      uint8_t n = 0;
      if (!in.Take(n)) {
        return false;
      }
      for (int i = 0; i < n; ++i) {
        uint8_t b = 0;
        if (!in.Take(b)) {
          return false;
        }
        (void)scripted_port::Queue(&b, 1);
      }
    }
  }
  return false;
}

// After whatever came before, a clean reply is delivered exactly.
void CheckCleanExchange(const uint8_t* data, std::size_t size, bool& portOpen) {
  scripted_port::NewScript();
  if (!portOpen) {
    portOpen = OpenPort(1, 19200) >= 0;
    Check(portOpen, "the port does not open again");
  }
  char text[41] = {};
  std::size_t length = 0;
  for (std::size_t i = 0; i < size && length < 40; ++i) {
    const auto c = static_cast<char>(data[i]);
    if (data[i] >= 0x20 && c != ',') {
      text[length++] = c;  // no framing byte, no comma: one field, as sent
    }
  }
  link_seam::SetSequenceCounter(41);
  const uint8_t sequence = 42 % wire::kSequenceSpan + wire::kSequenceBase;
  uint8_t frame[128];
  const uint8_t status[6] = {};
  const std::size_t n = BuildReply(sequence, kStatus, text, length, status, frame);
  (void)scripted_port::AddBytes(frame, n, 0);
  const RetData* r = RunCall(kCalls[0], 0);
  Check(r != nullptr, "the clean exchange was refused");
  CheckRecord(*r);
  Check(r->ErrorFlags == 0, "a clean reply not delivered clean");
  Check(std::strcmp(r->ReplyText, text) == 0, "a clean reply's text changed");
  Check(r->FieldCount == (length > 0 ? 1 : 0) && (length == 0 || std::strcmp(r->Fields[0], text) == 0),
        "a clean reply's fields changed");
  for (const uint8_t s : r->Status) {
    Check(s == 0, "a clean reply's status changed");
  }
  Check(reply_parser::CurrentState() == reply_parser::ReplyState::WaitPreamble,
        "after a whole reply the machine does not wait for the next");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  scripted_port::Reset();
  g_writesBefore = 0;
  link_seam::SetSequenceCounter(0);
  SetTraceHook(Trace);
  Input in{data, size};
  uint8_t setup = 0;
  (void)in.Take(setup);
  bool portOpen = false;
  Setup(setup, portOpen);
  scripted_port::NewScript();

  bool more = true;
  for (int exchange = 0; more && exchange < kMaxExchanges; ++exchange) {
    uint8_t call = 0;
    uint8_t write = 0;
    (void)in.Take(call);
    (void)in.Take(write);
    scripted_port::NewScript();
    const auto writeOutcome = static_cast<scripted_port::Write>((write & 7) < 6 ? 0 : (write & 7) - 5);
    (void)scripted_port::AddWrite(writeOutcome);
    const Call& chosen = kCalls[call % std::size(kCalls)];
    more = ScriptEvents(in, chosen.command);
    const RetData* r = RunCall(chosen, static_cast<uint8_t>(call / std::size(kCalls)));
    if (r != nullptr) {
      CheckRecord(*r);
      CheckAccount(*r, portOpen, writeOutcome);
    }
    g_writesBefore += Recorded().writes;
  }
  CheckCleanExchange(data, size, portOpen);
  Check(ClosePort() != 0, "the open port did not close");
  Check(ClosePort() == 0, "a port closed twice");
  SetTraceHook(nullptr);
  SetSilenceWait(0);
  return 0;
}
