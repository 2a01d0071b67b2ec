#pragma once
// A line on which nobody ever answers, for the benchmarks of the silence wait.

#include <string>

namespace bench {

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
