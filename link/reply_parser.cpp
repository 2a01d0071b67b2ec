#include "link/internal/reply_parser.h"

#include <array>
#include <cstring>

#include "link/link.h"
#include "link/internal/link_state.h"
#include "link/internal/status_bits.h"
#include "platform/comm.h"

using link_state::g_link;
using link_state::g_result;

namespace reply_parser {
namespace {

struct Parser {
  ReplyState state = ReplyState::WaitPreamble;
  uint8_t byte = 0;
  uint8_t position = 0;
  uint8_t dataLength = 0;
  char data[kReplyTextSize] = {};
  uint8_t status[6] = {};
  uint32_t sum = 0;
  uint32_t receivedChecksum = 0;
  uint8_t linkFlags = 0;
  uint32_t errorWord = 0;
  int32_t fieldCount = 0;
  char replyText[kReplyTextSize] = {};
  // The frame in progress began before this exchange did: BeginReply has
  // cleared its text and status bytes since, so it cannot be delivered whole.
  bool carriedOver = false;
  // A frame began after this exchange's reply (or refusal) was complete and
  // has not completed itself: its part has replaced the reply's text and
  // status, so the exchange can no longer show a good reply.
  bool openAfterComplete = false;
  // The checksum verdict of the last frame closed by its own 0x03 in this
  // exchange, taken at that 0x03: bytes that follow a good reply (line noise
  // between frames restarts the running sum) cannot turn it into a bad one.
  bool replyChecksumOk = false;
};

Parser g_parser;

constexpr int32_t kMaxFields = 20;

void Add(uint8_t b) {
  g_parser.sum += b;
}
void GoTo(ReplyState next) {
  g_parser.state = next;
}

void OnWaitPreamble(uint8_t b) {
  g_parser.sum = 0;
  g_parser.carriedOver = false;
  if (b == 0x01) {
    g_parser.openAfterComplete = g_link.idle == 1;
    GoTo(ReplyState::WaitLength);
  }
}

void OnWaitLength(uint8_t b) {
  if (b < 0x2B) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  g_parser.dataLength = static_cast<uint8_t>(b - 0x2B);
  Add(b);
  GoTo(ReplyState::WaitSequence);
}

void OnWaitSequence(uint8_t b) {
  // The sequence is not compared with the one sent: a late reply is still a reply.
  if (b < 0x20) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  Add(b);
  GoTo(ReplyState::WaitCommand);
}

void OnWaitCommand(uint8_t b) {
  Add(b);
  g_parser.position = 0;
  g_parser.data[0] = '\0';
  GoTo(g_parser.dataLength == 0 ? ReplyState::WaitSeparator : ReplyState::ReadData);
}

void OnReadData(uint8_t b) {
  if (g_parser.position < g_parser.dataLength) {
    g_parser.data[g_parser.position++] = static_cast<char>(b);
    g_parser.data[g_parser.position] = '\0';  // a reply cut here still ends inside its own bytes
    Add(b);
  }
  if (g_parser.position == g_parser.dataLength) {
    GoTo(ReplyState::WaitSeparator);
  }
}

void OnWaitSeparator(uint8_t b) {
  if (b != 0x04) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  Add(b);
  g_parser.position = 0;
  GoTo(ReplyState::ReadStatusBytes);
}

void OnReadStatusBytes(uint8_t b) {
  if (g_parser.position < 6) {
    g_parser.status[g_parser.position++] = b;
    Add(b);
  }
  if (g_parser.position == 6) {
    GoTo(ReplyState::WaitPostamble);
  }
}

void OnWaitPostamble(uint8_t b) {
  if (b != 0x05) {
    GoTo(ReplyState::WaitPreamble);
    return;
  }
  Add(b);
  g_parser.position = 0;
  g_parser.receivedChecksum = 0;
  GoTo(ReplyState::ReadChecksum);
}

void OnReadChecksum(uint8_t b) {
  // The digits are not part of the sum they carry.
  if (g_parser.position < 4) {
    g_parser.receivedChecksum = g_parser.receivedChecksum * 16 + static_cast<uint32_t>(b - 0x30);
    ++g_parser.position;
  }
  if (g_parser.position == 4) {
    GoTo(ReplyState::WaitTerminator);
  }
}

void OnWaitTerminator(uint8_t b) {
  GoTo(ReplyState::WaitPreamble);
  if (b == 0x03) {
    if (g_parser.carriedOver) {
      // The end of a reply cut off in an earlier exchange: reported as a 0x03
      // out of place would be, never as a good reply.
      g_parser.linkFlags = kMisplacedTerminatorMark;
    }
    g_parser.openAfterComplete = false;
    g_parser.replyChecksumOk = g_parser.receivedChecksum == g_parser.sum;
    g_link.idle = 1;
  }
}

using Handler = void (*)(uint8_t);
constexpr std::array<Handler, 10> kHandlers = {
    OnWaitPreamble,  OnWaitLength,      OnWaitSequence,  OnWaitCommand,  OnReadData,
    OnWaitSeparator, OnReadStatusBytes, OnWaitPostamble, OnReadChecksum, OnWaitTerminator,
};

void RunHandler(uint8_t b) {
  kHandlers[static_cast<std::size_t>(g_parser.state)](b);
}

// Per-command touch-ups of the data text, so that its fields split at commas.
void TouchUp(int32_t command, char* text) {
  const std::size_t length = std::strlen(text);
  if (length <= 1) {
    return;
  }
  switch (command) {
    case 50:
    case 53:                                     // a letter, then the amount: "P1234" -> "P,1234"
      std::memmove(text + 2, text + 1, length);  // moves the terminator too
      text[1] = ',';
      break;
    case 62:  // date and time: the ninth character divides them
      if (length >= 9) {
        text[8] = ',';
      }
      break;
    case 90:  // diagnostic information: spaces separate its first fields
      for (std::size_t i = 0; i < length && i < 20; ++i) {
        if (text[i] == ' ') {
          text[i] = ',';
        }
      }
      break;
    default:
      break;
  }
}

// Splits at commas in place. Past the 20th field, commas stay in it as text,
// so that nothing is lost and joining the fields with "," gives the text back.
void SplitFields(char* text) {
  if (text[0] == '\0') {
    g_parser.fieldCount = 0;
    return;
  }
  g_result.Fields[0] = text;
  int32_t count = 0;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == ',' && count + 1 < kMaxFields) {
      *p = '\0';
      ++count;
      g_result.Fields[count] = p + 1;
    }
  }
  g_parser.fieldCount = count + 1;
}

}  // namespace

void BeginReply() {
  g_parser.carriedOver = g_parser.state != ReplyState::WaitPreamble;
  g_parser.openAfterComplete = false;
  g_parser.replyChecksumOk = false;
  g_parser.errorWord = 0;
  g_parser.fieldCount = 0;
  std::memset(g_parser.status, 0, sizeof g_parser.status);
  g_link.idle = 0;
  g_parser.linkFlags = 0;
  g_parser.data[0] = '\0';
}

ReplyState CurrentState() {
  return g_parser.state;
}

TextBuffers Buffers() {
  return {g_parser.data, g_parser.replyText, kReplyTextSize};
}

void HandleReplyByte(uint8_t b) {
  g_link.waitCounter = 0;
  g_parser.byte = b;
  if (b >= 0x20) {
    RunHandler(b);
    return;
  }
  switch (b) {
    case 0x01:
      GoTo(ReplyState::WaitPreamble);
      RunHandler(b);
      break;
    case 0x03:
      if (g_parser.state != ReplyState::WaitTerminator) {
        g_parser.linkFlags = kMisplacedTerminatorMark;
      }
      GoTo(ReplyState::WaitTerminator);
      RunHandler(b);
      break;
    case 0x15:
      GoTo(ReplyState::WaitPreamble);
      g_parser.linkFlags = kRefusedMark;
      g_parser.openAfterComplete = false;
      g_link.idle = 1;
      break;
    default:
      RunHandler(b);
      break;
  }
}

}  // namespace reply_parser

using reply_parser::g_parser;

int32_t ReadReplyByte() {
  uint8_t b = 0;
  switch (comm::ReadPortByte(g_link.port, b)) {
    case comm::ReadResult::Byte:
      if (g_link.trace != nullptr) {
        g_link.trace(TraceReceived, &b, 1);
      }
      reply_parser::HandleReplyByte(b);
      return 1;
    case comm::ReadResult::Error:
      comm::ClearPortError(g_link.port);
      g_parser.state = reply_parser::ReplyState::WaitPreamble;
      return 0;
    case comm::ReadResult::Timeout:
      break;
  }
  return 0;
}

void FinishReply() {
  const bool complete = g_link.idle == 1;
  // A frame begun after the reply and never finished has overwritten its text
  // and status: what is left is not a reply.
  if (complete && (!g_parser.replyChecksumOk || g_parser.openAfterComplete)) {
    g_parser.linkFlags |= reply_parser::kChecksumMark;
  }
  // A 0x03 out of place closes a frame that was cut or dropped: what was stored
  // of it is not a reply, so it is reported as a protocol error with nothing in it.
  const bool misplaced = complete && (g_parser.linkFlags & reply_parser::kMisplacedTerminatorMark) != 0;
  if (misplaced) {
    std::memset(g_parser.status, 0, sizeof g_parser.status);
    g_parser.data[0] = '\0';
  }
  for (int k = 0; k < 6; ++k) {
    g_result.Status[k] = static_cast<uint8_t>(g_parser.status[k] & 0x7F);
  }
  if (!complete) {
    g_parser.errorWord |= ErrorFlag::NoReply;
  } else if ((g_parser.linkFlags & reply_parser::kRefusedMark) != 0) {
    // (a misplaced 0x03 replaces the refused mark, so the two never meet)
    g_parser.errorWord |= ErrorFlag::Refused;
  } else if (misplaced || (g_parser.linkFlags & reply_parser::kChecksumMark) != 0) {
    g_parser.errorWord |= ErrorFlag::Checksum;
  } else {
    g_parser.errorWord |= status_bits::ErrorFlagsOf(g_parser.status);
  }
  // The data text always holds a terminator inside its buffer; make sure of it anyway.
  g_parser.data[reply_parser::kReplyTextSize - 1] = '\0';
  std::memcpy(g_parser.replyText, g_parser.data, std::strlen(g_parser.data) + 1);
  reply_parser::TouchUp(g_link.command, g_parser.data);
  g_result.ErrorFlags = g_parser.errorWord;
  g_result.Name = CommandName(g_link.command);
  g_result.SentData = g_link.sentData;
  g_result.ReplyText = g_parser.replyText;
  reply_parser::SplitFields(g_parser.data);
  g_result.FieldCount = g_parser.fieldCount;
}
