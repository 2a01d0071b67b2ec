/*
 * Carries a job's account from a port's process to the run as fixed-size byte records. On the
 * sending side the hooks set by Attach pass each account to Send, which adds the rate and
 * comparison kept in g_noted, encodes the record and gives it to SendBytes. On the receiving side
 * Reader cuts the incoming bytes into records and decodes them. NoteBaud and NoteDiffering affect
 * only records sent after them, so they must run before the exchange that should report their
 * values.
 */
#include "cli/port_account.h"

#include <algorithm>

namespace cli::port_account {
namespace {

constexpr uint8_t kMark = 0xA7;  // the first byte of every record
constexpr uint8_t kInFlight = 1;
constexpr uint8_t kReadBack = 2;
constexpr uint8_t kCompared = 4;
constexpr int kBaudBytes = 4;
constexpr int kByteBits = 8;
constexpr std::size_t kLines = job::kLineCount;

struct Noted {
  int32_t baud = 0;
  bool compared = false;
  job::LineSet differs{};
};
// Kept for the whole process and copied into each record; a noted value stays until it is noted
// again.
Noted g_noted;

void Send(const job::Account& account, bool inFlight) {
  Record record;
  record.inFlight = inFlight;
  record.job = account.job;
  record.readBack = account.readBack;
  record.ended = account.ended;
  record.line = account.line;
  record.baud = g_noted.baud;
  record.written = account.written;
  record.checked = account.checked;
  record.read = account.read;
  record.compared = g_noted.compared;
  record.differs = g_noted.differs;
  SendBytes(Encode(record));
}

// Checks the raw byte before it is cast, so that no value above the highest enumerator gets into a
// Record.
template <typename Enum>
bool InRange(uint8_t value, Enum highest) {
  return value <= static_cast<uint8_t>(highest);
}

}  // namespace

Bytes Encode(const Record& record) {
  Bytes bytes{};
  std::size_t at = 0;
  bytes[at++] = kMark;
  bytes[at++] = static_cast<uint8_t>((record.inFlight ? kInFlight : 0) | (record.readBack ? kReadBack : 0) |
                                     (record.compared ? kCompared : 0));
  bytes[at++] = static_cast<uint8_t>(record.job);
  bytes[at++] = static_cast<uint8_t>(record.ended);
  bytes[at++] = static_cast<uint8_t>(record.line + 1);
  const auto baud = static_cast<uint32_t>(record.baud);
  // Lowest byte first, whatever the machine's own order: 9600 (0x2580) goes out as 80 25 00 00.
  for (int k = 0; k < kBaudBytes; ++k) {
    bytes[at++] = static_cast<uint8_t>(baud >> (kByteBits * k));
  }
  // Four blocks of kLineCount bytes follow, one per array; at stays at 9, the start of the first.
  // Decode must use the same layout.
  for (std::size_t i = 0; i < job::kLineCount; ++i) {
    bytes[at + i] = static_cast<uint8_t>(record.written[i]);
    bytes[at + job::kLineCount + i] = static_cast<uint8_t>(record.checked[i]);
    bytes[at + 2 * kLines + i] = record.read[i] ? 1 : 0;
    bytes[at + 3 * kLines + i] = record.differs[i] ? 1 : 0;
  }
  return bytes;
}

bool Decode(const uint8_t* bytes, Record& record) {
  std::size_t at = 0;
  if (bytes[at++] != kMark) {
    return false;
  }
  const uint8_t flags = bytes[at++];
  const uint8_t job = bytes[at++];
  const uint8_t ended = bytes[at++];
  const int line = bytes[at++] - 1;
  if (!InRange(job, job::JobKind::Write) || !InRange(ended, job::Phase::Done) ||
      line >= job::kLineCount) {
    return false;
  }
  uint32_t baud = 0;
  for (int k = 0; k < kBaudBytes; ++k) {
    baud |= static_cast<uint32_t>(bytes[at++]) << (kByteBits * k);
  }
  // Filled apart from the caller's record, which stays untouched if a state byte further on is out
  // of range.
  Record out;
  out.inFlight = (flags & kInFlight) != 0;
  out.readBack = (flags & kReadBack) != 0;
  out.compared = (flags & kCompared) != 0;
  out.job = static_cast<job::JobKind>(job);
  out.ended = static_cast<job::Phase>(ended);
  out.line = line;
  out.baud = static_cast<int32_t>(baud);
  for (std::size_t i = 0; i < job::kLineCount; ++i) {
    const uint8_t written = bytes[at + i];
    const uint8_t checked = bytes[at + job::kLineCount + i];
    if (!InRange(written, job::WriteState::Unconfirmed) ||
        !InRange(checked, job::CheckState::Mismatched)) {
      return false;
    }
    out.written[i] = static_cast<job::WriteState>(written);
    out.checked[i] = static_cast<job::CheckState>(checked);
    out.read[i] = bytes[at + 2 * kLines + i] != 0;
    out.differs[i] = bytes[at + 3 * kLines + i] != 0;
  }
  record = out;
  return true;
}

void Reader::Add(const char* bytes, std::size_t count) {
  while (count > 0) {
    // Takes no more than the current record still needs; the rest of the chunk starts the next
    // one.
    const std::size_t take = std::min(count, kRecordSize - have_);
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes), take,
                pending_.begin() + static_cast<std::ptrdiff_t>(have_));
    have_ += take;
    bytes += take;
    count -= take;
    if (have_ == kRecordSize) {
      Record record;
      if (Decode(pending_.data(), record)) {
        last_ = record;
      }
      // Starts afresh even when decoding failed: that block is dropped and last_ keeps the
      // previous good record. Records are cut by length alone.
      have_ = 0;
    }
  }
}

void Attach(job::FrontEnd& frontEnd) {
  frontEnd.exchangeStarts = [](const job::Account& account) { Send(account, true); };
  frontEnd.afterExchange = [](const job::Account& account) { Send(account, false); };
}

void NoteBaud(int32_t baud) {
  g_noted.baud = baud;
}

void NoteDiffering(const job::LineSet& differs) {
  // Tells a comparison that found no differences from one that has not been made.
  g_noted.compared = true;
  g_noted.differs = differs;
}

}  // namespace cli::port_account
