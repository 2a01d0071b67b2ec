#pragma once
// Puts the stand-in's answers on the line: at once, or at the pace of the
// baud rate the tool set on the port (10 bits per byte), after a turnaround.

#include <cstdint>
#include <span>

#include "sim/pty.h"

namespace sim {

class LineWriter {
 public:
  LineWriter(const Pty& pty, bool pace, int turnaroundMs);

  // The printer's pause between a frame and its answer.
  void Turnaround() const;
  // Paced, the time a frame of this many bytes takes on the wire: the pty hands
  // the stand-in the tool's frame at once, a real line would not.
  void AwaitReceived(std::size_t frameBytes);
  // Writes the bytes; false when the line would not take them (nobody reads
  // them for a second, or the line is gone).
  bool Send(std::span<const std::uint8_t> bytes);
  static void Pause(int ms);

 private:
  bool SendPaced(std::span<const std::uint8_t> bytes);
  // The baud the tool set on the port, or a fallback (said once on stderr).
  long PacingBaud();

  const Pty& pty_;
  bool pace_;
  int turnaroundMs_;
  bool warnedBaud_ = false;
};

}  // namespace sim
