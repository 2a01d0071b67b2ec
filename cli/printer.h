#pragma once
// The printer behind the link, as the jobs use it: open at a rate (or find
// the rate), the status check, one header line written or read. Every
// command goes through the link's ReadStatus and SetHeaderText, with a result
// callback, as the window's do.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/port_target.h"

namespace cli::printer {

struct Exchange {
  bool ran = false;  // false: the link refused it and nothing was sent
  uint32_t flags = 0;
  std::array<uint8_t, 6> status{};
  std::string reply;  // the reply's data text, Windows-1251
};

// What an exchange came to: the exit code, the message of the first error
// (the window's text), and the texts of every flag set.
struct Verdict {
  int exitCode = 0;
  std::string message;
  std::vector<std::string> flagTexts;
};
Verdict Judge(const Exchange& exchange);

// The six status bytes as "00 00 00 00 00 00".
std::string StatusHex(const std::array<uint8_t, 6>& status);

struct Opened {
  int exitCode = 0;     // 0, or the exit code of the failure
  std::string message;  // why it failed
  std::string device;   // the device the port leads to
  int32_t baud = 0;     // the rate in use
  Exchange status;      // for -b auto: the status exchange that found the rate
  bool statusDone = false;
};

// Opens the port at baud (0: tries each rate with a short status exchange;
// the first clean answer wins and is the job's status check).
Opened Open(const std::string& given, const PortTarget& target, int32_t baud, int probeWaitMs);

Exchange Status();
// Writes header line index (0 to 7).
Exchange WriteLine(int index, const std::string& cp1251);
// Asks for header line index (0 to 7).
Exchange ReadLine(int index);

void Close();

}  // namespace cli::printer
