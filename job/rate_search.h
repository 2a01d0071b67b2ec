#pragma once
// Finding the printer's baud rate: the status check at each rate with a short
// wait, until the printer answers one cleanly. The window offers it after a
// connect without an answer; tivlan-cli runs it for -b auto.
//
// A probe counts only when its reply carries that probe's own sequence byte:
// a printer that answers one rate's probe late must not pass for answering
// the next rate. The port is opened afresh for every rate, which purges what
// the last rate left on the line. When the search ends, exchanges wait the
// full silence again.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "job/account.h"
#include "job/job.h"
#include "job/port_name.h"
#include "link/link.h"

namespace job {

// The rates a printer may be set to, in the order they are tried.
inline constexpr std::array<int32_t, 4> kBauds = {9600, 19200, 57600, 115200};
inline constexpr int kDefaultProbeWaitMs = 500;
inline constexpr int kShortestProbeWaitMs = 100;
inline constexpr int kLongestProbeWaitMs = 10000;

enum class SearchOutcome : uint8_t {
  Found,        // the printer answered at baud; the port stays open at it
  NoAnswer,     // no rate brought a clean answer to its own probe
  PortFailed,   // the port itself does not open (failure says why)
  NoRateTaken,  // the port took none of the rates
  Interrupted,  // the front end asked to stop
};

struct RateSearch {
  SearchOutcome outcome = SearchOutcome::NoAnswer;
  int32_t baud = 0;                         // Found: the rate
  int32_t handle = -1;                      // Found: the link's handle of the open port
  Exchange status;                          // Found: the probe answered, which is the job's status check
  std::vector<int32_t> tried;               // the rates probed, in order
  std::vector<int32_t> refused;             // the rates the port did not take
  PortFailure failure = PortFailure::None;  // PortFailed: why
  std::string device;                       // the device the open named, when it named one
  std::string systemText;                   // PortFailed: the system's words, UTF-8
  int32_t systemCode = 0;
};

// Tries the port at each of rates in order, each with the status check and a
// silence wait of probeWaitMs. beforeRate, when set, is called before each
// rate is opened. The port is closed unless the outcome is Found.
RateSearch FindRate(const PortName& port, std::span<const int32_t> rates, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate = {});

}  // namespace job
