// FinishReply: what the reply parser received becomes RetData.
//
// The outcome decides the error word and whether what arrived is shown (a
// line lost before anything complete arrived is no reply, and says why); the
// reply text is then copied as received, touched up per command, and split at
// commas. Text, fields and status bytes are delivered whatever the error word
// holds (a reply after a refusal, or with a bad checksum, still shows them),
// except after a 0x03 out of place, where what was stored is no reply at all.

#include <cstring>

#include "link/internal/finish_reply.h"
#include "link/internal/link_state.h"
#include "link/internal/reply_parser.h"
#include "link/internal/status_bits.h"
#include "link/internal/wire.h"
#include "link/link.h"

using link_state::g_link;
using link_state::g_result;
using reply_parser::Outcome;

namespace {

struct OutcomeRow {
  Outcome outcome;
  uint32_t linkFlag;      // the ErrorFlag it raises; 0: the status bits instead
  bool showsWhatArrived;  // false: status and text are reported empty
};
constexpr OutcomeRow kOutcomes[] = {
    {Outcome::Nothing, ErrorFlag::NoReply, true},
    {Outcome::CarriedOver, ErrorFlag::NoReply, true},
    {Outcome::Reply, 0, true},
    {Outcome::BadChecksum, ErrorFlag::Checksum, true},
    {Outcome::Overtaken, ErrorFlag::Checksum, true},  // the later frame's part is no reply
    {Outcome::Refused, ErrorFlag::Refused, true},
    {Outcome::Misplaced, ErrorFlag::Checksum, false},
};

// One row per outcome, in the enum's order, so that the outcome is the row's index.
consteval bool OneRowPerOutcomeInOrder() {
  std::size_t index = 0;
  for (const OutcomeRow& row : kOutcomes) {
    if (static_cast<std::size_t>(row.outcome) != index++) {
      return false;
    }
  }
  return index == static_cast<std::size_t>(Outcome::Misplaced) + 1;
}
static_assert(OneRowPerOutcomeInOrder());

const OutcomeRow& RowOf(Outcome outcome) {
  return kOutcomes[static_cast<std::size_t>(outcome)];
}

// Per-command touch-ups of the reply text, so that its fields split at
// commas. Only texts longer than one character are touched.
void CommaAfterFirst(char* text, std::size_t length) {  // "P1234" -> "P,1234"
  std::memmove(text + 2, text + 1, length);             // moves the terminator too
  text[1] = wire::kFieldSeparator;
}
constexpr std::size_t kDateTimeDivider = 8;  // the ninth character divides the date and the time
void DivideDateTime(char* text, std::size_t length) {
  if (length > kDateTimeDivider) {
    text[kDateTimeDivider] = wire::kFieldSeparator;
  }
}
constexpr std::size_t kDiagnosticsSpaces =
    20;  // spaces separate the fields among the first twenty characters
void SpacesToCommas(char* text, std::size_t length) {
  for (std::size_t i = 0; i < length && i < kDiagnosticsSpaces; ++i) {
    if (text[i] == ' ') {
      text[i] = wire::kFieldSeparator;
    }
  }
}

struct TouchUp {
  int32_t command;
  void (*apply)(char* text, std::size_t length);
};
constexpr TouchUp kTouchUps[] = {
    {wire::command::kTaxRates, CommaAfterFirst},
    {wire::command::kTotal, CommaAfterFirst},
    {wire::command::kDateTime, DivideDateTime},
    {wire::command::kDiagnostics, SpacesToCommas},
};

void ApplyTouchUp(int32_t command, char* text) {
  const std::size_t length = std::strlen(text);
  if (length <= 1) {
    return;
  }
  for (const TouchUp& touchUp : kTouchUps) {
    if (touchUp.command == command) {
      touchUp.apply(text, length);
      return;
    }
  }
}

// The reply text as received, and the copy that the touch-ups change and the split cuts.
char g_replyText[reply_parser::kTextSize];
char g_fields[reply_parser::kTextSize];

// Splits at commas in place. Past the twentieth field, commas stay in it as
// text, so that nothing is lost and joining the fields with "," gives the text back.
int32_t SplitFields(char* text) {
  if (text[0] == '\0') {
    return 0;  // the field array is left as it was
  }
  g_result.Fields[0] = text;
  std::size_t count = 1;
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == wire::kFieldSeparator && count < wire::kFields) {
      *p = '\0';
      g_result.Fields[count++] = p + 1;
    }
  }
  return static_cast<int32_t>(count);
}

}  // namespace

namespace finish_reply {
TextBuffers Buffers() {
  return {g_fields, g_replyText, sizeof g_fields};
}
}  // namespace finish_reply

void FinishReply() {
  const Outcome outcome = reply_parser::CurrentOutcome();
  const OutcomeRow& row = RowOf(outcome);
  const uint32_t linkFlag = g_link.lineLost && !reply_parser::IsComplete(outcome)
                                ? ErrorFlag::LineLost | ErrorFlag::NoReply
                                : row.linkFlag;
  const uint8_t(&status)[wire::kStatusBytes] = reply_parser::Status();
  for (std::size_t k = 0; k < wire::kStatusBytes; ++k) {
    g_result.Status[k] = row.showsWhatArrived ? static_cast<uint8_t>(status[k] & wire::kStatusMask) : 0;
  }
  // The status bits are tested as received; bit 7 maps to nothing.
  g_result.ErrorFlags = linkFlag != 0 ? linkFlag : status_bits::ErrorFlagsOf(status);

  // The parser's text always ends inside its buffer; copies stay inside theirs.
  const char* text = row.showsWhatArrived ? reply_parser::DataText() : "";
  const std::size_t length = ::strnlen(text, wire::kMaxReplyData);
  std::memcpy(g_replyText, text, length);
  g_replyText[length] = '\0';
  std::memcpy(g_fields, g_replyText, length + 1);
  ApplyTouchUp(g_link.command, g_fields);

  g_result.Name = CommandName(g_link.command);
  g_result.SentData = g_link.sentData;
  g_result.ReplyText = g_replyText;
  g_result.FieldCount = SplitFields(g_fields);
}
