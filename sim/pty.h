#pragma once
// The stand-in's end of the line: a pseudo-terminal master.
//
// The stand-in also keeps its own fd on the slave, opened at start before the
// tool can set TIOCEXCL and never locked, so that the master never sees a
// hang-up while the tool has the port closed.

#include <string>

namespace sim {

class Pty {
 public:
  Pty() = default;
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Opens the master (non-blocking) and the held slave fd and makes the line
  // raw. On failure returns false and says why in error.
  bool Open(std::string& error);
  // Closes both ends: the tool's side sees the line hang up.
  void Close();

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // The baud rate the tool set on the port (on Linux the master reports the
  // slave's settings); 0 when it cannot be read or is none of the table's rates.
  long BaudRate() const;
  // Bytes sent to the tool that it has not read yet.
  int Unread() const;

 private:
  int master_ = -1;
  int heldSlave_ = -1;
  std::string slavePath_;
};

}  // namespace sim
