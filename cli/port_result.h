#pragma once
// What one job on one port came to: the report's content, in text or JSON.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/header_file.h"

namespace cli {

struct PortResult {
  std::string port;                   // as given
  std::string device;                 // what it leads to; "" when unknown or nowhere
  int32_t baud = 0;                   // 0 when none is in use
  bool baudFound = false;             // found by -b auto
  bool found = false;                 // the printer found by -p auto (port is the COM)
  std::optional<HeaderTexts> lines;   // UTF-8: the lines read, or those written
  std::optional<std::string> status;  // the six status bytes as hex
  std::vector<std::string> flags;     // the texts of the flags set
  int exitCode = 0;
  std::string message;              // why, when exitCode is not 0; lines joined by '\n'
  std::vector<std::string> report;  // what was done, for the text report
};

}  // namespace cli
