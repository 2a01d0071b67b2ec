#pragma once
// The command line of tivlan-cli: the command, its ports and rate, and the
// options, checked whole before anything else happens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/header_encoding.h"
#include "cli/header_file.h"
#include "job/rate_search.h"

namespace cli {

enum class Command { Ports, Status, Read, Write, Apply };

// The rates and the probe's waits are the rate search's.
inline constexpr auto kBauds = job::kBauds;
inline constexpr int kDefaultProbeWaitMs = job::kDefaultProbeWaitMs;
inline constexpr int kShortestProbeWaitMs = job::kShortestProbeWaitMs;
inline constexpr int kLongestProbeWaitMs = job::kLongestProbeWaitMs;
// Ports of one run; each gets its own process.
inline constexpr std::size_t kMostPorts = 64;
// -p auto: the first COM that leads to a printer that answers.
inline constexpr std::string_view kAutoPort = "auto";

struct Options {
  Command command = Command::Ports;
  std::vector<std::string> ports;  // as given, in order
  int32_t baud = 0;                // 0: -b auto, also when -b is not given
  bool baudGiven = false;
  int probeWaitMs = kDefaultProbeWaitMs;
  bool probeWaitGiven = false;
  bool json = false;
  bool quiet = false;  // -q: standard output only what was asked for (read's lines, the JSON)
  bool trace = false;
  bool verify = true;
  bool check = false;     // apply --check: compare only, write nothing
  bool probe = false;     // ports --probe: ask each device for a printer
  std::string backupDir;  // apply --backup DIR; empty: none
  int maxLength = kDefaultMaxLength;
  bool maxLengthGiven = false;
  std::string outputFile;  // read -o FILE or -o DIR/ (a folder: one file per port); empty: standard output
  std::string headerFile;  // write and apply FILE; "-" is standard input
  HeaderEncoding encoding = HeaderEncoding::kUtf8;  // of a header file without a byte-order mark
  bool encodingGiven = false;
};

enum class ParseOutcome { Run, Help, Version, UsageError };

// argv[0] is the program. On UsageError, error says what is wrong (Russian), and
// options.json still says whether --json was among the arguments (before a "--").
ParseOutcome ParseCommandLine(int argc, const char* const* argv, Options& options, std::string& error);

// The arguments (without the program) that run the same job on one port, the
// header file coming from standard input.
std::vector<std::string> OnePortArguments(const Options& options, const std::string& port);

const char* CommandWord(Command command);

// Whether the command takes a header file (write, apply).
bool TakesHeaderFile(Command command);

// Whether -o names a folder ("DIR/"): one file per port inside it.
bool OutputIsFolder(const Options& options);

}  // namespace cli
