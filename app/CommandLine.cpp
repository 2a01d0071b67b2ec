#include "app/CommandLine.h"

#include <string_view>

#include "tivlan_version.h"

namespace command_line {

Parsed Parse(int argc, const char* const* argv) {
  Parsed parsed;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k] != nullptr ? argv[k] : "";
    Action action = Action::Refuse;
    if (arg == "--help" || arg == "-h") {
      action = Action::PrintHelp;
    } else if (arg == "--version") {
      action = Action::PrintVersion;
    }
    if (action == Action::Refuse) {
      parsed.action = Action::Refuse;
      parsed.error = (arg.starts_with('-') ? "unknown option '" : "unexpected argument '") +
                     std::string(arg) + "' (see tivlan --help)";
      return parsed;
    }
    if (parsed.action == Action::RunWindow) {
      parsed.action = action;  // the first of --help and --version wins
    }
  }
  return parsed;
}

std::string HelpText() {
  return "Usage: tivlan [--help | --version]\n"
         "Programs the receipt header of a fiscal receipt printer on a serial port:\n"
         "one window with the eight lines, the COM port and the baud rate.\n"
         "\n"
         "  -h, --help   print this help and exit\n"
         "  --version    print the version and exit\n"
         "\n"
         "The window needs a display: a desktop session, ssh -X, or scripts/run.sh,\n"
         "which brings its own. On Linux, TIVLAN_COM1 ... TIVLAN_COM8 name the device\n"
         "that COM1 ... COM8 open.\n"
         "\n"
         "Exit codes: 0 the window was closed (or help/version printed),\n"
         "1 no display, 2 a command line that is not understood.\n";
}

std::string VersionText() {
  return "tivlan " + std::string(tivlan_version::kText) + "\n";
}

std::string NoDisplayText(const std::string& why) {
  return "tivlan: the window needs a display (" + why +
         "): run it on a desktop, over ssh -X, or with scripts/run.sh, which brings its own\n";
}

}  // namespace command_line
