// Whole jobs through the job layer (job/) and the real link over a
// scripted port (platform/scripted/): a write with its read-back, and a read.
// Before each exchange the input says what the line does to it; afterwards
// the job's per-line account must agree with that script: a line whose frame
// was refused, answered with an error or never written is never "written"; a
// line answered cleanly is never "not written"; a line is "not written"
// exactly when its frame never left or the printer said it did not carry it
// out (0x15 in place of a reply, the syntax-error bit), and "unconfirmed" when
// its frame went out and no clean answer came or the answer carried another
// error; the job stops at the first exchange that failed. A broken rule aborts
// with its words.
//
// Input: j (bit 0: a read, else a write with read-back), then one byte per
// exchange, in order (the status check, the lines, the read-back):
//   b % 13 what the line does (Line below); for a line read, bit 7 of b:
//   the printer returns another text than the one written.
// The input running out means clean answers from there on.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "job/account.h"
#include "job/job.h"
#include "link/internal/link_state.h"
#include "link/internal/wire.h"
#include "link/link.h"
#include "platform/scripted/scripted_port.h"

namespace {

using job::Account;
using job::WriteState;
using scripted_port::Read;

[[noreturn]] void Broken(const char* rule, int exchange) {
  std::fprintf(stderr, "\njob: %s (exchange %d)\n", rule, exchange);
  std::abort();
}
void Check(bool holds, const char* rule, int exchange = -1) {
  if (!holds) {
    Broken(rule, exchange);
  }
}

// What the line does to one exchange.
enum class Line : uint8_t {
  Clean,             // a whole reply, no error
  StatusError,       // a whole reply with "Нет бумаги" (status byte 2, bit 0)
  Refused,           // 0x15
  Silence,           // nothing
  BadChecksum,       // a reply with a wrong digit
  ShortWrite,        // the port takes half the frame
  WriteError,        // the port takes nothing
  HangUp,            // the line lost while the reply is awaited
  CleanThenHangUp,   // a whole reply, then the line lost
  HalfReply,         // half a reply, then nothing
  HarmlessStatus,    // a whole reply with a status bit that carries no message (byte 1, bit 3)
  SyntaxError,       // a whole reply with "Синтаксическая ошибка" (status byte 0, bit 0)
  CleanThenRefused,  // a whole reply, then 0x15
};
constexpr int kLineKinds = 13;

bool Answered(Line line) {
  return line == Line::Clean || line == Line::CleanThenHangUp || line == Line::HarmlessStatus;
}
bool FrameLeft(Line line) {
  return line != Line::ShortWrite && line != Line::WriteError;
}
// Left the port, and no clean answer came, or one with an error that does
// not say the command was left undone.
bool Unsure(Line line) {
  return line == Line::Silence || line == Line::BadChecksum || line == Line::HangUp ||
         line == Line::HalfReply || line == Line::StatusError || line == Line::CleanThenRefused;
}

constexpr std::size_t kMaxExchanges = 1 + 2 * job::kLineCount;

struct Plan {
  std::array<Line, kMaxExchanges> lines{};
  std::array<bool, kMaxExchanges> otherText{};
  int exchanges = 0;  // started so far
};
Plan g_plan;
job::EightLines g_sent;
const uint8_t* g_input = nullptr;
std::size_t g_left = 0;

std::size_t BuildReply(uint8_t sequence, uint8_t command, const std::string& text, const uint8_t (&status)[6],
                       bool wrongDigit, uint8_t* out) {
  std::size_t n = 0;
  out[n++] = wire::kPreamble;
  out[n++] = static_cast<uint8_t>(text.size() + wire::kReplyLengthOffset);
  out[n++] = sequence;
  out[n++] = command;
  for (const char c : text) {
    out[n++] = static_cast<uint8_t>(c);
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
  if (wrongDigit) {
    out[n - 1] =
        static_cast<uint8_t>(out[n - 1] == wire::kDigitBase ? wire::kDigitBase + 1 : wire::kDigitBase);
  }
  out[n++] = wire::kTerminator;
  return n;
}

// The text the printer holds for exchange k when it is a line read: the line
// written (for a read-back) or a line of its own (for a read); another when the script says so.
std::string TextFor(int k, bool readJob) {
  const int line = readJob ? k - 1 : k - 1 - job::kLineCount;
  std::string text = readJob ? "Held " + std::to_string(line) : g_sent[static_cast<std::size_t>(line)];
  if (g_plan.otherText[static_cast<std::size_t>(k)]) {
    text += "?";
  }
  return text;
}

// Scripts the port for the exchange about to start (the front end's hook before each).
void ScriptNext(bool readJob) {
  const int k = g_plan.exchanges++;
  Check(k < static_cast<int>(kMaxExchanges), "more exchanges than a job has", k);
  uint8_t b = 0;
  if (g_left > 0) {
    b = *g_input++;
    --g_left;
  }
  const auto line = static_cast<Line>(b % kLineKinds);
  g_plan.lines[static_cast<std::size_t>(k)] = line;
  g_plan.otherText[static_cast<std::size_t>(k)] = (b & 0x80) != 0;

  scripted_port::NewScript();
  const bool readsALine = k > 0 && (readJob || k > job::kLineCount);
  const std::string text = readsALine ? TextFor(k, readJob) : "";
  const int command = k == 0 ? wire::command::kStatus : wire::command::kHeader;
  const auto counter = static_cast<uint8_t>(link_state::g_link.sequence + 1);
  const auto sequence = static_cast<uint8_t>(counter % wire::kSequenceSpan + wire::kSequenceBase);
  uint8_t status[6] = {};
  if (line == Line::StatusError) {
    status[2] = 0x01;
  } else if (line == Line::HarmlessStatus) {
    status[1] = 0x08;
  } else if (line == Line::SyntaxError) {
    status[0] = 0x01;
  }
  uint8_t frame[300];
  const std::size_t n =
      BuildReply(sequence, static_cast<uint8_t>(command), text, status, line == Line::BadChecksum, frame);
  switch (line) {
    case Line::Clean:
    case Line::StatusError:
    case Line::HarmlessStatus:
    case Line::SyntaxError:
    case Line::BadChecksum:
      (void)scripted_port::AddBytes(frame, n, 1);
      break;
    case Line::CleanThenRefused: {
      const uint8_t refusal = wire::kRefusal;
      (void)scripted_port::AddBytes(frame, n, 1);
      (void)scripted_port::AddBytes(&refusal, 1, 5);
      break;
    }
    case Line::Refused: {
      const uint8_t refusal = wire::kRefusal;
      (void)scripted_port::AddBytes(&refusal, 1, 5);
      break;
    }
    case Line::Silence:
      break;
    case Line::ShortWrite:
      (void)scripted_port::AddWrite(scripted_port::Write::Short);
      break;
    case Line::WriteError:
      (void)scripted_port::AddWrite(scripted_port::Write::Error);
      break;
    case Line::HangUp:
      (void)scripted_port::AddSilence(3);
      (void)scripted_port::AddRead({Read::HangUp, 0, 0});
      break;
    case Line::CleanThenHangUp:
      (void)scripted_port::AddBytes(frame, n, 0);
      (void)scripted_port::AddRead({Read::HangUp, 0, 0});
      break;
    case Line::HalfReply:
      (void)scripted_port::AddBytes(frame, n / 2, 0);
      break;
  }
}

// The account against the script.
void CheckWrite(const Account& account) {
  const int ran = g_plan.exchanges;
  const Line status = g_plan.lines[0];
  // The job stops at the first failing exchange: every one before it was answered.
  for (int k = 0; k + 1 < ran; ++k) {
    Check(Answered(g_plan.lines[static_cast<std::size_t>(k)]), "the job went on after a failed exchange", k);
  }
  if (!Answered(status)) {
    for (int i = 0; i < job::kLineCount; ++i) {
      Check(account.written[static_cast<std::size_t>(i)] == WriteState::NotWritten,
            "a line written although the status check failed", i + 1);
    }
    Check(ran == 1, "lines sent after a failed status check");
    return;
  }
  for (int i = 0; i < job::kLineCount; ++i) {
    const int k = 1 + i;
    const WriteState state = account.written[static_cast<std::size_t>(i)];
    if (k >= ran) {
      Check(state == WriteState::NotWritten, "a line the job never sent is not 'not written'", k);
      continue;
    }
    const Line line = g_plan.lines[static_cast<std::size_t>(k)];
    if (Answered(line)) {
      Check(state == WriteState::Written, "a line answered cleanly is not 'written'", k);
    } else if (Unsure(line)) {
      Check(state == WriteState::Unconfirmed,
            "a line sent and not answered, or answered with an error it may follow, is not 'unconfirmed'", k);
    } else {
      Check(state == WriteState::NotWritten,
            "a line refused in place of a reply, with a syntax error or never sent is not 'not written'", k);
    }
    Check(FrameLeft(line) || state != WriteState::Written, "a frame that never left counted written", k);
  }
  // The read-back: verified when the printer returned the text sent.
  for (int i = 0; i < job::kLineCount; ++i) {
    const int k = 1 + job::kLineCount + i;
    const job::CheckState checked = account.checked[static_cast<std::size_t>(i)];
    if (k >= ran || !Answered(g_plan.lines[static_cast<std::size_t>(k)])) {
      Check(checked == job::CheckState::NotChecked, "a line checked without a clean read", k);
      continue;
    }
    const bool same = !g_plan.otherText[static_cast<std::size_t>(k)];
    Check(checked == (same ? job::CheckState::Verified : job::CheckState::Mismatched),
          "the read-back's verdict contradicts the text returned", k);
  }
  Check(account.ended != job::Phase::Done || ran == static_cast<int>(kMaxExchanges),
        "a job done before its last exchange");
}

void CheckRead(const Account& account) {
  const int ran = g_plan.exchanges;
  for (int k = 0; k + 1 < ran; ++k) {
    Check(Answered(g_plan.lines[static_cast<std::size_t>(k)]), "the read went on after a failed exchange", k);
  }
  for (int i = 0; i < job::kLineCount; ++i) {
    const int k = 1 + i;
    const bool answered =
        k < ran && Answered(g_plan.lines[0]) && Answered(g_plan.lines[static_cast<std::size_t>(k)]);
    Check(account.read[static_cast<std::size_t>(i)] == answered, "a line read that was not answered, or not",
          k);
    const auto& text = account.text[static_cast<std::size_t>(i)];
    Check(!answered || (text.has_value() && *text == TextFor(k, true)), "a line read as another text", k);
    Check(answered || !text.has_value(), "a text for a line not read", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  scripted_port::Reset();
  if (OpenPort(1, 19200) < 0) {
    Broken("the scripted port does not open", -1);
  }
  const bool readJob = size > 0 && (data[0] & 1) != 0;
  g_input = size > 0 ? data + 1 : data;
  g_left = size > 0 ? size - 1 : 0;
  g_plan = Plan{};
  for (int i = 0; i < job::kLineCount; ++i) {
    g_sent[static_cast<std::size_t>(i)] = "Line " + std::to_string(i + 1) + " of the header";
  }
  job::FrontEnd frontEnd;
  frontEnd.beforeExchange = [readJob] { ScriptNext(readJob); };
  if (readJob) {
    CheckRead(job::RunRead(frontEnd));
  } else {
    CheckWrite(job::RunWrite(g_sent, true, frontEnd));
  }
  (void)ClosePort();
  return 0;
}
