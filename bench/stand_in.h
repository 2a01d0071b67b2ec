#pragma once
// The printers the benchmarks talk to: the stand-in program pacing its answers
// at the line's baud rate, and a line on which nobody ever answers.

#include <string>

#include <sys/types.h>

namespace bench {

// tivlan-printer-sim --pace --turnaround MS, run as a child process.
class StandIn {
 public:
  StandIn() = default;
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() { Stop(); }

  // Starts the program and reads the device path it prints first. false with error set when it does not
  // start.
  bool Start(const std::string& program, int turnaroundMs, std::string& error);
  // SIGTERM and wait; nothing when not running.
  void Stop();
  bool Running() const { return pid_ > 0; }
  const std::string& DevicePath() const { return devicePath_; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;  // its standard output, kept open so that a later line cannot hit a closed pipe
  std::string devicePath_;
};

// A pseudo-terminal whose far end is held open and never read or written: a printer that stays silent.
class SilentLine {
 public:
  SilentLine() = default;
  SilentLine(const SilentLine&) = delete;
  SilentLine& operator=(const SilentLine&) = delete;
  ~SilentLine();

  bool Open(std::string& error);
  const std::string& DevicePath() const { return devicePath_; }

 private:
  int master_ = -1;
  std::string devicePath_;
};

}  // namespace bench
