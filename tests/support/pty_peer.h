#pragma once
// A pseudo-terminal that stands where the printer would: the test holds the
// master side, and TIVLAN_COMn names the slave, so the link opens a real
// terminal device and never a real serial port.

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

class PtyPeer {
 public:
  // Opens the pty and points TIVLAN_COM<comNumber> at its slave.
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

// The printer's reply frame: 01, m + 0x2B, seq, cmd, data, 04, six status
// bytes with bit 7 set, 05, four checksum digits, 03.
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data, const uint8_t (&status)[6]);
Bytes ReplyFrame(uint8_t sequence, uint8_t command, const std::string& data = "");

// Hex dump "01 25 21" for messages.
std::string Hex(const Bytes& bytes);
Bytes FromHex(const std::string& text);

}  // namespace test_support
