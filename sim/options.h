#pragma once
// The stand-in's command line.

#include <cstddef>
#include <string>
#include <vector>

#include "sim/faults.h"
#include "sim/line_speed.h"
#include "sim/printer_model.h"

namespace sim {

// A turnaround that a real printer takes, used with --pace unless --turnaround says otherwise.
inline constexpr int kPacedTurnaroundMs = 10;
inline constexpr int kMaxTurnaroundMs = 60000;

struct InitialLine {
  int index = 0;
  std::string bytes;  // Windows-1251
};

struct Options {
  std::string linkPath;
  std::string recordPath;
  std::string linesPath;  // --lines-file: where the stored lines are kept for a reader outside
  std::vector<InitialLine> lines;
  std::size_t lineLimit = kDefaultLineLimit;
  std::size_t storeLimit = kMaxLineLimit;  // bytes kept of each line the tool writes
  long baud = 0;                           // 0: answer at any rate
  bool pace = false;
  int turnaroundMs = -1;  // -1: not given
  std::vector<Fault> faults;

  int TurnaroundMs() const {
    if (turnaroundMs >= 0) {
      return turnaroundMs;
    }
    return pace ? kPacedTurnaroundMs : 0;
  }
};

enum class ParseOutcome { Run, Help, Version, Error };

// Parses argv; on Error, error holds a message for the operator.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error);

std::string HelpText();

// What --version prints: "tivlan-printer-sim 5.00" and a newline.
std::string VersionText();

}  // namespace sim
