#pragma once
// --help: every command and option, the header file and the exit codes.

#include <string>
#include <string_view>

#include "i18n/catalogue.h"

namespace cli {

std::string HelpText();

// The one line that tells a user who got the command line wrong where to look.
inline constexpr std::string_view kSeeHelp = i18n::Mark("(подробно: tivlan-cli --help)");

}  // namespace cli
