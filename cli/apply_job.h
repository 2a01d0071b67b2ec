#pragma once
// tivlan-cli apply on one port: the printer made to hold the header file,
// and no more (job/apply.h does the job); with --check only compared,
// with --backup the lines read saved before the first line is written; -p
// auto finds the printer first. The result as JSON or as text.

#include <optional>
#include <string>
#include <vector>

#include "cli/header_file.h"
#include "cli/options.h"
#include "cli/port_result.h"
#include "job/apply.h"

namespace cli {

struct ApplyResult {
  PortResult port;     // port (for -p auto: the COM found), device, baud, status, flags, exit code, message
  bool found = false;  // -p auto found the printer
  std::optional<job::ApplyAccount> apply;  // once the port was open and the job ran
  std::string backup;                         // the backup's path; "" when none was saved
  HeaderLines wanted;
};

ApplyResult RunApply(const Options& options, const std::string& port, const HeaderLines& wanted);

// One JSON object: the account (written, unconfirmed, not_written, verified,
// mismatched, read_back), changed, changed_lines, before and backup.
std::string ApplyJson(const ApplyResult& result);

// For standard output: where, one line per line changed («строка 3: «old» → «new»»),
// the sentence, and the backup's path.
std::vector<std::string> ApplyText(const ApplyResult& result);

}  // namespace cli
