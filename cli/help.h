#pragma once
// --help: every command and option, the header file and the exit codes.

#include <string>

namespace cli {

std::string HelpText();

// The one line that tells a user who got the command line wrong where to look.
inline constexpr const char* kSeeHelp = "(подробно: tivlan-cli --help)";

}  // namespace cli
