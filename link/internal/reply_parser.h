#pragma once
// The reply parser: recognises the printer's reply one byte at a time
// (frame layout: wire.h) and keeps one value that says how the exchange's
// reply went so far.
//
// The states are one handler each in a table. Whatever the line delivers,
// every byte is stored inside fixed buffers sized to what the length byte
// allows, and the data text always carries a terminator, so a reply cut short
// never runs on into an earlier reply's bytes. The state persists across
// exchanges; a 0x01 always starts a new reply and a 0x03 always ends one.
//
// The machine knows nothing of the port, the exchange's wait or RetData: the
// exchange feeds it bytes and asks whether the reply is complete; FinishReply
// turns its outcome, status bytes and data text into RetData.

#include <cstddef>
#include <cstdint>

#include "link/internal/wire.h"

namespace reply_parser {

enum class ReplyState : uint8_t {
  WaitPreamble,
  WaitLength,
  WaitSequence,
  WaitCommand,
  ReadData,
  WaitSeparator,
  ReadStatusBytes,
  WaitPostamble,
  ReadChecksum,
  WaitTerminator,
};

// How the exchange's reply went so far. The first two are not complete: the
// exchange keeps waiting. Every other one is, and a byte that arrives later
// may still change it (a second reply, a refusal, a 0x03 out of place).
enum class Outcome : uint8_t {
  Nothing,      // no reply, refusal or 0x03 yet
  CarriedOver,  // nothing yet, and the frame in progress began in an earlier exchange
  Reply,        // a whole reply closed by its own 0x03; its digits carry its sum
  BadChecksum,  // a whole reply whose digits do not carry its sum
  Overtaken,    // a reply, then the start of another frame that has not completed
  Refused,      // a 0x15; a reply that follows does not undo it
  Misplaced,    // a 0x03 outside its place, closing a frame cut, dropped or begun earlier
};

constexpr bool IsComplete(Outcome outcome) {
  return outcome != Outcome::Nothing && outcome != Outcome::CarriedOver;
}

// The longest data text, plus the comma the touch-up of commands 50 and 53
// inserts, plus the terminator.
inline constexpr std::size_t kTextSize = wire::kMaxReplyData + 2;

// A new exchange: outcome Nothing (CarriedOver when a frame is in progress),
// status bytes and data text cleared. The state, the running sum and the
// received checksum carry over.
void Begin();

// Handles one received byte.
void Feed(uint8_t byte);

// Whether a reply (or a refusal, or a 0x03 out of place) has completed this
// exchange: the exchange stops waiting at the next silent read.
bool ReplyComplete();

// A read that failed: the frame in progress is dropped.
void LineError();

Outcome CurrentOutcome();
// Whether, since Begin, a reply frame closed by its own 0x03 with a good
// checksum carried this sequence byte, whatever the outcome says (a 0x15
// before or after it leaves the outcome Refused).
bool WholeReplyWithSequence(uint8_t sequence);
// The sequence byte of the last reply frame that reached its command byte.
uint8_t ReplySequence();
ReplyState CurrentState();

// What arrived: the status bytes as received, and the data text, terminated.
const uint8_t (&Status())[wire::kStatusBytes];
const char* DataText();

}  // namespace reply_parser
