#pragma once
// What tivlan-cli says of a job's account besides its sentence, for write,
// read, status and apply alike: the exit code and error kind of each way a
// job can fail, the status bytes as hex, and where a job stopped.

#include <string>

#include "header/account.h"

namespace cli {

struct FailureCode {
  header::Failure failure;
  int code;          // the exit code
  const char* kind;  // error.kind in --json
};

// The row of failure; nullptr for Failure::None and Failure::Interrupted, whose code is the signal's.
const FailureCode* FailureCodeOf(header::Failure failure);

// The six status bytes of an exchange as "00 00 00 00 00 00".
std::string StatusHex(const header::Exchange& exchange);

// Where the job stopped, in front of the printer's message: "запись строки 5"; "" when it did not.
std::string StoppedWhere(const header::Account& account);

}  // namespace cli
