#pragma once
// What a port's process tells the run it belongs to, before and after every
// exchange: one fixed record of its account so far, on a channel of its own
// beside standard output. Should the process die without its report, the run
// still knows which lines the printer confirmed and which line was in flight.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "job/account.h"
#include "job/job.h"

namespace cli::port_account {

// The variable that names the channel to a port's process (a file
// descriptor; on Windows an inherited handle); unset in a run of one port.
inline constexpr const char* kChannelVariable = "TIVLAN_PORT_ACCOUNT_CHANNEL";

// The account as the record carries it: states only, no texts (the run has
// the lines it sent; what a read found is not carried).
struct Record {
  bool inFlight = false;  // an exchange had started and its result had not come
  job::JobKind job = job::JobKind::Status;
  bool readBack = false;
  job::Phase ended = job::Phase::Status;
  int line = -1;
  int32_t baud = 0;  // the rate in use; 0 when not known
  std::array<job::WriteState, job::kLineCount> written{};
  std::array<job::CheckState, job::kLineCount> checked{};
  std::array<bool, job::kLineCount> read{};
  bool compared = false;      // apply: the read came through and was compared
  job::LineSet differs{};  // apply: the lines that differ from the file
};

// A mark, flags, job, stage, line, four bytes of rate; then four bytes per line.
inline constexpr std::size_t kRecordSize = 9 + 4 * job::kLineCount;
using Bytes = std::array<uint8_t, kRecordSize>;

Bytes Encode(const Record& record);
// false for bytes that are not a record of this program.
bool Decode(const uint8_t* bytes, Record& record);

// Gathers records from the chunks a channel delivers; keeps the last whole one.
class Reader {
 public:
  void Add(const char* bytes, std::size_t count);
  const std::optional<Record>& Last() const { return last_; }

 private:
  Bytes pending_{};
  std::size_t have_ = 0;
  std::optional<Record> last_;
};

// In a port's process: the front end's hooks send a record before and after
// each exchange (a process without a channel sends nothing).
void Attach(job::FrontEnd& frontEnd);
// The rate in use, and apply's comparison, for the records that follow.
void NoteBaud(int32_t baud);
void NoteDiffering(const job::LineSet& differs);

// The platform's part: writes one record to the channel named by
// kChannelVariable, when there is one. Allocates nothing.
void SendBytes(const Bytes& bytes);

}  // namespace cli::port_account
