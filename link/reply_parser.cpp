#include "link/internal/reply_parser.h"

#include <array>
#include <cstring>

namespace reply_parser {
namespace {

struct Machine {
  ReplyState state = ReplyState::WaitPreamble;
  uint8_t position = 0;  // within the data, status or checksum field being read
  uint8_t dataLength = 0;
  char data[kTextSize] = {};
  uint8_t status[wire::kStatusBytes] = {};
  uint32_t sum = 0;  // of the bytes from the length byte through the 05
  uint32_t receivedChecksum = 0;
  uint8_t sequence = 0;  // of the reply frame being read, or last read
  Outcome outcome = Outcome::Nothing;
  // A frame closed in place with a good checksum since Begin, and its
  // sequence byte: whatever the outcome says (a 0x15 before or after it).
  bool wholeReply = false;
  uint8_t wholeReplySequence = 0;
};

Machine g_machine;

void Add(uint8_t b) {
  g_machine.sum += b;
}
void GoTo(ReplyState next) {
  g_machine.state = next;
}

void OnWaitPreamble(uint8_t b) {
  g_machine.sum = 0;
  if (g_machine.outcome == Outcome::CarriedOver) {
    g_machine.outcome = Outcome::Nothing;  // what was left of the earlier frame is gone
  }
  if (b == wire::kPreamble) {
    if (g_machine.outcome == Outcome::Reply) {
      // This frame's bytes replace the reply's text and status as they arrive.
      g_machine.outcome = Outcome::Overtaken;
    }
    GoTo(ReplyState::WaitLength);
  }
}

void OnWaitLength(uint8_t b) {
  if (b < wire::kReplyLengthOffset) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  g_machine.dataLength = static_cast<uint8_t>(b - wire::kReplyLengthOffset);
  Add(b);
  GoTo(ReplyState::WaitSequence);
}

void OnWaitSequence(uint8_t b) {
  // The sequence is not compared with the one sent here: a late reply is still
  // a reply. It is kept, for callers that must tell a late reply from their own.
  if (b < wire::kSequenceBase) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  g_machine.sequence = b;
  Add(b);
  GoTo(ReplyState::WaitCommand);
}

void OnWaitCommand(uint8_t b) {
  Add(b);
  g_machine.position = 0;
  g_machine.data[0] = '\0';
  GoTo(g_machine.dataLength == 0 ? ReplyState::WaitSeparator : ReplyState::ReadData);
}

void OnReadData(uint8_t b) {
  if (g_machine.position < g_machine.dataLength) {
    g_machine.data[g_machine.position++] = static_cast<char>(b);
    g_machine.data[g_machine.position] = '\0';  // a reply cut here still ends inside its own bytes
    Add(b);
  }
  if (g_machine.position == g_machine.dataLength) {
    GoTo(ReplyState::WaitSeparator);
  }
}

void OnWaitSeparator(uint8_t b) {
  if (b != wire::kSeparator) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  Add(b);
  g_machine.position = 0;
  GoTo(ReplyState::ReadStatusBytes);
}

void OnReadStatusBytes(uint8_t b) {
  if (g_machine.position < wire::kStatusBytes) {
    g_machine.status[g_machine.position++] = b;
    Add(b);
  }
  if (g_machine.position == wire::kStatusBytes) {
    GoTo(ReplyState::WaitPostamble);
  }
}

void OnWaitPostamble(uint8_t b) {
  if (b != wire::kPostamble) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  Add(b);
  g_machine.position = 0;
  g_machine.receivedChecksum = 0;
  GoTo(ReplyState::ReadChecksum);
}

void OnReadChecksum(uint8_t b) {
  // The digits are not part of the sum they carry.
  if (g_machine.position < wire::kChecksumDigits) {
    g_machine.receivedChecksum =
        (g_machine.receivedChecksum << wire::kNibbleBits) + static_cast<uint32_t>(b - wire::kDigitBase);
    ++g_machine.position;
  }
  if (g_machine.position == wire::kChecksumDigits) {
    GoTo(ReplyState::WaitTerminator);
  }
}

void OnWaitTerminator(uint8_t b) {
  GoTo(ReplyState::WaitPreamble);
  if (b != wire::kTerminator) {
    return;  // the frame stays incomplete
  }
  switch (g_machine.outcome) {
    case Outcome::CarriedOver:
      // The end of a frame that began in an earlier exchange, whose text and
      // status were cleared since: as a 0x03 out of place, never a reply.
      g_machine.outcome = Outcome::Misplaced;
      break;
    case Outcome::Refused:
    case Outcome::Misplaced:
      break;  // a reply that follows does not undo them
    case Outcome::Nothing:
    case Outcome::Reply:
    case Outcome::BadChecksum:
    case Outcome::Overtaken:
      g_machine.outcome = g_machine.receivedChecksum == g_machine.sum ? Outcome::Reply : Outcome::BadChecksum;
      break;
  }
}

using Handler = void (*)(uint8_t);
constexpr std::size_t kStates = static_cast<std::size_t>(ReplyState::WaitTerminator) + 1;
constexpr std::array<Handler, kStates> kHandlers = {
    OnWaitPreamble,  OnWaitLength,      OnWaitSequence,  OnWaitCommand,  OnReadData,
    OnWaitSeparator, OnReadStatusBytes, OnWaitPostamble, OnReadChecksum, OnWaitTerminator,
};

void RunHandler(uint8_t b) {
  kHandlers[static_cast<std::size_t>(g_machine.state)](b);
}

}  // namespace

void Begin() {
  g_machine.outcome = g_machine.state != ReplyState::WaitPreamble ? Outcome::CarriedOver : Outcome::Nothing;
  std::memset(g_machine.status, 0, sizeof g_machine.status);
  g_machine.data[0] = '\0';
  g_machine.wholeReply = false;
}

void Feed(uint8_t b) {
  // Inside the data and status fields only 0x01, 0x03 and 0x15 are special;
  // every other byte, control bytes included, goes to the state's handler.
  switch (b) {
    case wire::kPreamble:  // always starts a new reply
      GoTo(ReplyState::WaitPreamble);
      RunHandler(b);
      break;
    case wire::kTerminator: {  // always ends one
      const bool inPlace = g_machine.state == ReplyState::WaitTerminator;
      if (!inPlace) {
        g_machine.outcome = Outcome::Misplaced;
      }
      GoTo(ReplyState::WaitTerminator);
      RunHandler(b);
      if (inPlace && g_machine.receivedChecksum == g_machine.sum) {
        g_machine.wholeReply = true;
        g_machine.wholeReplySequence = g_machine.sequence;
      }
      break;
    }
    case wire::kRefusal:
      GoTo(ReplyState::WaitPreamble);
      g_machine.outcome = Outcome::Refused;
      break;
    default:
      RunHandler(b);
      break;
  }
}

bool ReplyComplete() {
  return IsComplete(g_machine.outcome);
}

void LineError() {
  GoTo(ReplyState::WaitPreamble);
}

Outcome CurrentOutcome() {
  return g_machine.outcome;
}

bool WholeReplyWithSequence(uint8_t sequence) {
  return g_machine.wholeReply && g_machine.wholeReplySequence == sequence;
}

uint8_t ReplySequence() {
  return g_machine.sequence;
}

ReplyState CurrentState() {
  return g_machine.state;
}

const uint8_t (&Status())[wire::kStatusBytes] {
  return g_machine.status;
}

const char* DataText() {
  return g_machine.data;
}

}  // namespace reply_parser
