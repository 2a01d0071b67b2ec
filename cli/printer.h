#pragma once
// The printer behind the link, as the jobs use it: the port opened at a rate,
// or the rate found by the job layer's search; closed again. The exchanges
// themselves are the job layer's (job/job.h).

#include <cstdint>
#include <string>

#include "cli/port_target.h"
#include "job/account.h"
#include "job/job.h"

namespace cli::printer {

struct Opened {
  int exitCode = 0;         // 0, or the exit code of the failure
  const char* kind = "";    // the error kind of the failure
  std::string message;      // why it failed
  std::string device;       // the device the port leads to
  int32_t baud = 0;         // the rate in use
  job::Exchange status;  // for -b auto: the probe that found the rate, the job's status check
  bool statusDone = false;
};

// Opens the port at baud (0: the rate search, each probe waiting probeWaitMs;
// the first clean answer to its own probe wins and is the job's status check).
Opened Open(const std::string& given, const PortTarget& target, int32_t baud, int probeWaitMs,
            const job::FrontEnd& frontEnd);

// The job layer's front end for this process: the trace flushed and the
// progress line stepped as each result arrives, a stop signal honoured
// before the next exchange, and the account sent to the run around each
// exchange (cli/port_account.h).
job::FrontEnd FrontEnd();

void Close();

}  // namespace cli::printer
