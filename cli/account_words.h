#pragma once
// What tivlan-cli says of a job's account besides its sentence, for write,
// read, status and apply alike: the exit code and error kind of each way a
// job can fail, the status bytes as hex, and where a job stopped.

#include <string>

#include "cli/header_file.h"
#include "cli/port_result.h"
#include "job/account.h"
#include "cli/texts.h"

namespace cli {

struct FailureCode {
  job::Failure failure;
  int code;          // the exit code
  const char* kind;  // error.kind in --json
};

// The row of failure; nullptr for Failure::None and Failure::Interrupted, whose code is the signal's.
const FailureCode* FailureCodeOf(job::Failure failure);

// The six status bytes of an exchange as "00 00 00 00 00 00".
std::string StatusHex(const job::Exchange& exchange);

// Where the job stopped, in front of the printer's message (kWritingLine with line 5, say); "" when it
// did not.
std::string StoppedWhere(const job::Account& account);

// A job that did not do all it was asked: its exit code, error kind and message into the result.
// The exchange that ended the job, whose status the report shows (kCheckingLine with line 8, say).
std::string LastExchange(const job::Account& account);

void Fail(PortResult& result, int code, const char* kind, std::string message);

// One line per line of a write read back otherwise than sent (kReadOtherwise: the line, both texts),
// each ending in a line break; "" when none was.
std::string MismatchReport(const job::Account& write, const HeaderLines& sent);

}  // namespace cli
