#pragma once
// The exit codes of tivlan-cli, for the program, its help and its summary; what
// each means, in words, is the table kExitCodeMeanings (cli/texts.h). With
// several ports the program exits with the largest code of them.

#include <string_view>

namespace cli {

namespace exit_code {
inline constexpr int kDone = 0;          // done (and verified, for write)
inline constexpr int kPrinterError = 1;  // a status flag, a refusal, a bad checksum
inline constexpr int kNoReply = 2;       // a time-out, or no rate answered for -b auto
inline constexpr int kPortFailed = 3;    // the port cannot be opened
inline constexpr int kMismatch = 4;      // a line read back differs from the one written
inline constexpr int kLineLost = 5;      // the line to the printer was lost during the job
inline constexpr int kWouldChange = 6;   // apply --check: the printer holds other lines
inline constexpr int kUsage = 64;        // unknown command or option, a bad value
inline constexpr int kBadHeaderFile = 65;
inline constexpr int kPrinterData = 65;  // read: a line the printer holds cannot go into a header file
inline constexpr int kPortProcess = 70;  // with several -p: a port's process died without its report
inline constexpr int kOutput = 74;       // standard output, the -o file or a --backup file not written
}  // namespace exit_code

// The brief meaning of a code for the summary table, in the user's language; "" for a code not in the table.
std::string_view ExitCodeBrief(int code);

}  // namespace cli
