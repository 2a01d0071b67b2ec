#pragma once
// -p auto: the printer found among the COM ports. Every COM that leads to a
// device, in COM order, is tried at each rate (or only at the rate given)
// with the rate search's short wait; the first printer that answers its own
// probe cleanly is used, and its port stays open at that rate.

#include <cstdint>
#include <string>

#include "job/account.h"
#include "job/job.h"

namespace cli {

struct FoundPrinter {
  bool found = false;
  bool interrupted = false;
  int com = 0;              // found: the COM number
  std::string device;       // found: what it leads to
  int32_t baud = 0;         // found: the rate
  job::Exchange status;  // found: the probe it answered, the job's status check
  std::string tried;        // not found: what was tried, one "COMn (device): why" a line
};

// baud: the rate to try, 0 for every rate.
FoundPrinter FindPrinter(int32_t baud, int probeWaitMs, const job::FrontEnd& frontEnd);

}  // namespace cli
