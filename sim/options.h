#pragma once
// The stand-in's command line.

#include <cstddef>
#include <string>
#include <vector>

#include "sim/faults.h"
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
  std::string link_path;
  std::string record_path;
  std::vector<InitialLine> lines;
  std::size_t line_limit = kDefaultLineLimit;
  bool pace = false;
  int turnaround_ms = -1;  // -1: not given
  std::vector<Fault> faults;

  int TurnaroundMs() const {
    if (turnaround_ms >= 0)
      return turnaround_ms;
    return pace ? kPacedTurnaroundMs : 0;
  }
};

enum class ParseOutcome { kRun, kHelp, kError };

// Parses argv; on kError, error holds a message for the operator.
ParseOutcome ParseOptions(int argc, char** argv, Options& options, std::string& error);

std::string HelpText();

}  // namespace sim
