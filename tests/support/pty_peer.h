#pragma once
// A pseudo-terminal that stands where the printer would: the test holds the
// master side, and TIVLAN_COMn names the slave, so the link opens a real
// terminal device and never a real serial port. The COMs it does not name
// lead nowhere (KeepOffRealPorts).

#include <cstdint>
#include <string>

#include "support/frame_bytes.h"

namespace test_support {

class PtyPeer {
 public:
  // Opens the pty, points TIVLAN_COM<comNumber> at its slave and the device
  // inventory at nothing.
  explicit PtyPeer(int comNumber = 1);
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  // The master's descriptor; on Linux its termios are those the slave's user set.
  int MasterFd() const { return master_; }

  // Reads one host frame (up to and including its 0x03); empty on time-out.
  Bytes ReadFrame(int timeoutMs = 3000);
  // Everything that arrives within quietMs of silence.
  Bytes ReadAvailable(int quietMs = 50);
  void Write(const Bytes& bytes);
  // Closes the master: the slave side sees a hang-up.
  void HangUp();

 private:
  int master_ = -1;
  std::string slavePath_;
};

}  // namespace test_support
