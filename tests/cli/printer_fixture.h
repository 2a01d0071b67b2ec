#pragma once
// Printer stand-ins for the cli's tests: each a real tivlan-printer-sim
// process on its own pty, in a folder of its own, with its record of frames.

#include <memory>
#include <string>
#include <vector>

#include "faults/stand_in.h"

namespace cli_test {

class StandInPrinter {
 public:
  // Starts the stand-in with args; Started() says whether it came up.
  explicit StandInPrinter(const std::vector<std::string>& args = {});
  ~StandInPrinter();
  StandInPrinter(const StandInPrinter&) = delete;
  StandInPrinter& operator=(const StandInPrinter&) = delete;

  bool Started() const { return started_; }
  // The path that leads to its device (a symlink to the pty).
  const std::string& Path() const { return standIn_->LinkPath(); }
  // The pty itself.
  const std::string& Device() const { return standIn_->DevicePath(); }
  // The file it appends a line to for each frame accepted.
  const std::string& RecordPath() const { return standIn_->RecordPath(); }
  // The frames it accepted, in order: "cmd data-as-text", e.g. "74 W", "43 I0".
  std::vector<std::string> Frames() const;

 private:
  std::string dir_;
  std::unique_ptr<faults::RecordingStandIn> standIn_;
  bool started_ = false;
};

// The stand-in's arguments that store lines 0, 1, ... at its start.
std::vector<std::string> StoredLines(const std::vector<std::string>& lines);

// Eight header lines as a header file.
std::string HeaderFile(const std::vector<std::string>& lines);

}  // namespace cli_test
