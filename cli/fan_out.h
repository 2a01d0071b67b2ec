#pragma once
// One job on several ports at once, each port in a process of its own.
// Output lines are prefixed with the port as given (JSON objects, which name
// their port, pass unchanged); a summary table follows; the exit code is 0
// when every port succeeded, else the largest of the ports' codes. A port
// whose process died is reported from the account it sent (cli/dead_port.h).

#include <string>

#include "cli/header_file.h"
#include "cli/options.h"

namespace cli {

// headerContent: the checked header file, handed to every port's process;
// header: its lines, for the report of a port whose process died.
int RunOnEveryPort(const Options& options, const std::string& headerContent, const HeaderLines& header);

}  // namespace cli
