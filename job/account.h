#pragma once
// The account of one job: per line, what reached the printer, as far as the
// job can know it. Both front ends render it; neither keeps a story of its own.
//
//   write    Written      the printer answered the line's frame without error
//            Unconfirmed  the frame left the port whole, but no clean answer
//                         came (no reply, a bad checksum, the line lost after
//                         sending, 0x15 after a whole reply), or the printer
//                         answered with an error that does not say it left
//                         the command undone («Нет бумаги», «Общая ошибка»):
//                         whether the printer holds the line is unknown
//            NotWritten   the printer said it did not carry the frame out
//                         (0x15 in place of a reply; a reply with «Синтаксическая
//                         ошибка», «Неверная команда» or «Команда не разрешена»),
//                         the frame never left the port, or the job stopped
//                         before the line
//   read     read or not read
//   check    after a write's read-back: Verified (the printer returned the
//            text sent) or Mismatched (with the text it returned)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "job/line_rules.h"
#include "link/link.h"

namespace job {

enum class JobKind : uint8_t { Status, Read, Write };

enum class WriteState : uint8_t { NotWritten, Written, Unconfirmed };

// One exchange as the job keeps it, taken from RetData and the link's queries.
struct Exchange {
  bool ran = false;        // the link ran it (false: it refused the call, nothing was sent)
  bool frameSent = false;  // its frame left the port whole
  bool ownReply = false;   // the reply carried the sequence byte of this exchange's frame
  bool answered = false;   // a whole reply of this frame came, even beside a 0x15 (OwnReplyArrived)
  uint32_t flags = 0;      // RetData::ErrorFlags
  std::array<uint8_t, StatusByteCount> status{};  // top bit cleared, as in RetData
  std::string reply;                              // the reply's text, Windows-1251
};

// Whether a whole reply with a good checksum came back (refused or not answered
// frames bring none): only then do its status bytes mean anything.
bool Replied(const Exchange& exchange);

// The status bits by which the printer says it did not carry a command out:
// «Синтаксическая ошибка», «Неверная команда», «Команда не разрешена».
inline constexpr uint32_t kNotCarriedOutBits = 0x00000001 | 0x00000002 | 0x00000020;

// A write's line whose exchange failed: NotWritten only when the frame never
// left or the printer said it did not carry it out, else Unconfirmed.
WriteState StateOfFailedWrite(const Exchange& exchange);

// Whether the exchange failed by the flags alone: the link refused the call, or
// a bit with an operator message is set (the link's outcome or a status error).
bool ExchangeFailed(const Exchange& exchange);

enum class CheckState : uint8_t { NotChecked, Verified, Mismatched };

// The stage a job was in when it ended.
enum class Phase : uint8_t {
  Status,    // the status check
  Lines,     // writing or reading the eight lines
  ReadBack,  // a write's read-back
  Done,      // every exchange ran without error
};

struct Account {
  JobKind job = JobKind::Status;
  bool readBack = false;        // a write that reads its lines back
  Phase ended = Phase::Status;  // Done, or the stage whose exchange failed (or was not started)
  int line = -1;                // in Lines or ReadBack: the line (0 to 7) it ended at
  bool interrupted = false;     // it ended because the front end asked to stop before an exchange
  std::array<WriteState, kLineCount> written{};
  std::array<bool, kLineCount> read{};  // a read's lines read
  std::array<CheckState, kLineCount> checked{};
  EightLines sent;  // a write's lines as sent, Windows-1251
  // Windows-1251: the lines a read read, or a write's read-back returned.
  std::array<std::optional<std::string>, kLineCount> text;
  bool anyExchange = false;  // false: no exchange ran (last is empty)
  Exchange last;             // the exchange that ended the job: the last one that ran
};

// Line numbers 1 to 8 in each state.
std::vector<int> LinesWritten(const Account& account, WriteState state);
std::vector<int> LinesRead(const Account& account);
std::vector<int> LinesChecked(const Account& account, CheckState state);

// What the printer holds in line index (0 to 7) as far as the job knows:
// the text read or read back, or the text written and confirmed; nothing for
// every other line (unconfirmed, not written, not read). Windows-1251.
std::optional<std::string> HeldText(const Account& account, int index);

// Why a job did not do all it was asked; None when it did (a write whose
// read-back matched, a read of all eight lines, a status check that passed).
enum class Failure : uint8_t {
  None,
  LineLost,       // the line to the printer was lost
  NoReply,        // no reply within the wait
  Refused,        // the printer refused the frame (0x15)
  Checksum,       // a reply with a bad checksum or framing
  PrinterStatus,  // the printer answered with an error status bit
  Mismatch,       // a line read back differs from the one written
  Interrupted,    // stopped on request before an exchange
  NotSent,        // the link refused the call (no port open, an exchange running)
};
Failure FailureOf(const Account& account);

}  // namespace job
