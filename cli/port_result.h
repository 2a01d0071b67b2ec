#pragma once
// What one job on one port came to: the report's content, in text or JSON.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/header_file.h"
#include "cli/options.h"
#include "job/account.h"

namespace cli {

// The kinds of error, as JSON names them.
namespace error_kind {
inline constexpr const char* kNoReply = "no_reply";
inline constexpr const char* kRefused = "refused";
inline constexpr const char* kChecksum = "checksum";
inline constexpr const char* kLineLost = "line_lost";
inline constexpr const char* kPrinterStatus = "printer_status";
inline constexpr const char* kPrinterData = "printer_data";
inline constexpr const char* kMismatch = "mismatch";
inline constexpr const char* kPort = "port";
inline constexpr const char* kUsage = "usage";
inline constexpr const char* kHeaderFile = "header_file";
inline constexpr const char* kOutput = "output";
inline constexpr const char* kInterrupted = "interrupted";
inline constexpr const char* kPortProcess = "port_process";
}  // namespace error_kind

struct PortResult {
  std::string port;        // as given
  std::string device;      // what it leads to; "" when unknown or nowhere
  int32_t baud = 0;        // 0 when none is in use
  bool baudFound = false;  // found by -b auto
  bool found = false;      // the printer found by -p auto (port is the COM)
  Command command = Command::Status;
  // The job's account, once the port was open and the job ran.
  std::optional<job::Account> account;
  // UTF-8: what the printer holds as far as the job knows (null: unknown).
  std::array<std::optional<std::string>, kHeaderLineCount> lines{};
  std::optional<std::string> status;  // the six status bytes of the exchange that ended the job, as hex
  std::string statusFrom;             // that exchange, as the report names it ("чтение строки 8")
  std::vector<std::string> flags;     // the texts of its status bits set, in the user's language
  std::vector<std::string> jsonFlags; // the same in Russian whatever the language: JSON "flags", matched by scripts
  int exitCode = 0;
  std::string kind;                 // error_kind, when exitCode is not 0
  std::string message;              // why, when exitCode is not 0; lines joined by '\n'
  std::vector<std::string> report;  // what was done, for the text report
  std::string output;               // read -o: the file the lines were saved in; "" when none
  bool headShown = false;           // the port's and the rate's lines were shown as soon as known
};

}  // namespace cli
