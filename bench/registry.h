#pragma once
// The benchmarks of this directory: their names, shared with the results table, and their registration.

#include <string>
#include <vector>

namespace bench {

namespace names {
inline constexpr const char* kStatus = "Exchange/74W";
inline constexpr const char* kLine = "Exchange/43Line36";
inline constexpr const char* kEightLines = "WriteEightLines";
inline constexpr const char* kSilentWait = "SilentWait";
inline constexpr const char* kStartupPairs = "Startup/tivlan_beside_label_window";
inline constexpr const char* kCliWriteOne = "Cli/write/1port";
inline constexpr const char* kCliWriteEight = "Cli/write/8ports";
inline constexpr const char* kCliStatus = "Cli/status";
inline constexpr const char* kCliAuto = "Cli/status_auto_last_rate";
inline constexpr const char* kCliReadHeld = "Cli/read";
inline constexpr const char* kCliApplyHeld = "Cli/apply_nothing_differs";
}  // namespace names

// The name of a benchmark run at one baud rate: "Exchange/74W/9600".
inline std::string NameAt(const char* prefix, int baud) {
  std::string name = prefix;
  name += '/';
  name += std::to_string(baud);
  return name;
}

void RegisterExchangeBenchmarks();
// Closes the port and stops the stand-in.
void StopExchangeBenchmarks();
std::vector<int> ExchangeBauds();

// tivlan-cli as a whole process: write on one port and on eight, status, -b auto, apply against read.
void RegisterCliBenchmarks();
// Stops their stand-ins.
void StopCliBenchmarks();

// Registers the start-up benchmarks when they can run; otherwise says why they cannot.
std::string RegisterStartupBenchmarks();
// How many pairs of starts (tivlan and the label window) are timed.
inline constexpr int kStartupRuns = 21;

}  // namespace bench
