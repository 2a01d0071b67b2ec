#pragma once
// The tool's end of the stand-in's line: the device opened raw as the tool
// opens it, frames written and answers read. Every wait has a deadline;
// nothing waits by sleeping.

#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/frame_bytes.h"
#include "support/stand_in.h"

namespace simtest {

using test_support::Bytes;

inline constexpr int kWaitMs = test_support::kStandInWaitMs;

// The tool's end of the line.
class Port {
 public:
  Port() = default;
  ~Port() { Close(); }
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // Opens the device raw 8N1 at speed (a termios Bxxx constant).
  bool Open(const std::string& path, unsigned speedCode = 0);
  // Sets the line's speed (a termios Bxxx constant), as the tool does when it changes the rate.
  bool SetSpeed(unsigned speedCode);
  // Takes the port as the tool does: flock(LOCK_EX|LOCK_NB), then TIOCEXCL;
  // Close() then gives up the exclusivity with TIOCNXCL first.
  bool LockLikeTheTool();
  void Close();
  bool Write(const Bytes& bytes);
  // Reads until what arrived ends with suffix; returns everything read
  // (shorter than suffix or not ending in it when the deadline passed).
  Bytes ReadUntilSuffix(const Bytes& suffix, int timeoutMs = kWaitMs);
  // Reads one reply frame, or a lone 0x15.
  Bytes ReadAnswer(int timeoutMs = kWaitMs);
  // Reads until the line hangs up; returns what arrived before.
  Bytes ReadUntilHangup(bool& hungUp, int timeoutMs = kWaitMs);

  // Sends frame and returns the answer.
  Bytes Exchange(const Bytes& frame) { return Write(frame) ? ReadAnswer() : Bytes{}; }

 private:
  // One read of whatever is there; false on deadline or hang-up.
  bool ReadSome(Bytes& into, int timeoutMs, bool* hungUp = nullptr);
  int fd_ = -1;
  bool exclusive_ = false;
};

std::string TempPath(const std::string& name);
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace simtest
