#pragma once
// The program's command line. The window takes no arguments: --help and
// --version print and end without a display; anything else is refused.
// (The platform's own settings come from its environment variables, such as
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.) Every text is Russian, as
// the window's are; the version's licence line is the one exception.

#include <string>

namespace command_line {

// Exit codes: 0 done (or the window closed), 1 no display, 2 a command line refused.
inline constexpr int kExitOk = 0;
inline constexpr int kExitNoDisplay = 1;
inline constexpr int kExitUsage = 2;

enum class Action { RunWindow, PrintHelp, PrintVersion, Refuse };

struct Parsed {
  Action action = Action::RunWindow;
  std::string error;  // Refuse: one line, without the program's name
};

Parsed Parse(int argc, const char* const* argv);

// Where a build of this kind can show its window: the package's build names
// what its user has (a desktop session, ssh -X); the source tree's adds
// scripts/run.sh, which brings a display of its own; the Windows build's
// window always has its desktop, and its help says nothing of displays.
enum class Build { Package, SourceTree, Windows };
// The build this program is.
Build ThisBuild();

// What --help prints: several lines, ending in a newline.
std::string HelpText(Build build = ThisBuild());
// What --version prints: "tivlan 5.00", the copyright and "License: MIT", each with its newline.
std::string VersionText();
// The one line on standard error when no display can be opened (why: the platform's reason):
// a whole sentence that names what to do, ending in a full stop.
std::string NoDisplayText(const std::string& why, Build build = ThisBuild());

}  // namespace command_line
