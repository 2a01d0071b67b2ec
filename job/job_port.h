#pragma once
// The port a job runs on, opened for the job: at the rate the front end
// names, or at the rate the rate search finds (the search's probe is then
// the job's status check). What every front end needs to open a named port
// and to say, in the operator's words, why it did not open.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "job/account.h"
#include "job/job.h"
#include "job/port_name.h"
#include "job/rate_search.h"
#include "i18n/catalogue.h"
#include "link/link.h"

namespace job {

enum class PortOpening : uint8_t {
  Open,         // the port is open at baud
  PortFailed,   // the port does not open (or, at a fixed rate, does not take it)
  NoRateTaken,  // the search: the port took none of the rates
  NoAnswer,     // the search: the printer answered at no rate
  Interrupted,  // the search: the front end asked to stop
};

// Whose words say why a port did not open (the columns of kOpenFailures).
enum class OpenFailureWords : uint8_t {
  Brief,   // tivlan-cli's: the reason, the system's own words in brackets
  Window,  // the window's box: the reason alone (the system's words go to its log line)
};

struct JobPort {
  PortOpening outcome = PortOpening::Open;
  std::string device;       // the device the port leads to, as far as known; "" when none
  int32_t baud = 0;         // Open: the rate in use
  int32_t handle = -1;      // Open: the link's handle of the port; -1 otherwise
  Exchange status;          // Open after a search: the probe that found the rate
  bool statusDone = false;  // whether status holds the job's status check
  std::string message;      // not Open: why, in the operator's words
  // PortFailed: the link's account of the open that failed.
  PortFailure failure = PortFailure::None;
  int32_t failedBaud = 0;  // the rate that open asked for
  int32_t systemCode = 0;  // errno / GetLastError, 0 when none
  std::string systemText;  // the system's own words, UTF-8; "" when none
};

// Opens port at baud, or (baud 0) searches rates with probeWaitMs each.
// shownAs names the port in a message when no device is known (the COM the
// user gave). beforeRate, when set, is called before each probe (the search).
// words: whose words the message is in.
JobPort OpenJobPort(const PortName& port, std::string_view shownAs, int32_t baud, int probeWaitMs,
                    const FrontEnd& frontEnd, const std::function<void(int32_t)>& beforeRate = {},
                    OpenFailureWords words = OpenFailureWords::Brief,
                    std::span<const int32_t> rates = kBauds);

// A device that took none of the rates: "{1}" the device, "{2}" the rates tried.
inline constexpr std::string_view kNoRateTaken = i18n::Mark("{1} не принял ни одной скорости ({2})");

// Why a port did not open, in words' words with the device and the rate
// filled in (Brief: the system's own in brackets).
std::string OpenFailureText(PortFailure reason, std::string_view device, int32_t baud,
                            std::string_view systemText, OpenFailureWords words = OpenFailureWords::Brief);

// A failed open (PortFailed) as one line for a log, English: the port as
// shownAs, its device when that differs, the rate, the reason's name and the
// system's words: "COM3 (/dev/ttyUSB0) not opened at 19200 baud: permission
// denied: Permission denied (system code 13)".
std::string OpenFailureLogLine(std::string_view shownAs, const JobPort& failed);

}  // namespace job
