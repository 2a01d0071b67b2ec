#pragma once
// The jobs on one port: status, read and write (with its read-back), from
// opening the port to closing it.

#include <string>

#include "cli/header_file.h"
#include "cli/options.h"
#include "cli/port_result.h"

namespace cli {

// header: the checked lines, for write; nullptr otherwise.
PortResult RunJob(const Options& options, const std::string& port, const HeaderLines* header);

// "строка 3", "строки 1–4"; first and last from 1.
std::string LineRange(int first, int last);

}  // namespace cli
