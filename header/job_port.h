#pragma once
// The port a job runs on, opened for the job: at the rate the front end
// names, or at the rate the rate search finds (the search's probe is then
// the job's status check). What every front end needs to open a named port
// and to say, in the operator's words, why it did not open.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "header/account.h"
#include "header/job.h"
#include "header/port_name.h"
#include "link/link.h"

namespace header {

enum class PortOpening : uint8_t {
  Open,         // the port is open at baud
  PortFailed,   // the port does not open (or, at a fixed rate, does not take it)
  NoRateTaken,  // the search: the port took none of the rates
  NoAnswer,     // the search: the printer answered at no rate
  Interrupted,  // the search: the front end asked to stop
};

struct JobPort {
  PortOpening outcome = PortOpening::Open;
  std::string device;       // the device the port leads to, as far as known; "" when none
  int32_t baud = 0;         // Open: the rate in use
  Exchange status;          // Open after a search: the probe that found the rate
  bool statusDone = false;  // whether status holds the job's status check
  std::string message;      // not Open: why, in the operator's words
};

// Opens port at baud, or (baud 0) searches the rates with probeWaitMs each.
// shownAs names the port in a message when no device is known (the COM the
// user gave). beforeRate, when set, is called before each probe (the search).
JobPort OpenJobPort(const PortName& port, std::string_view shownAs, int32_t baud, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate = {});

// Why a port did not open: the reason's words, the system's own in brackets.
std::string OpenFailureText(PortFailure reason, std::string_view device, int32_t baud,
                            std::string_view systemText);

}  // namespace header
