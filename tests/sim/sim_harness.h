#pragma once
// Drives the built tivlan-printer-sim as the tool would: starts it, reads the
// device path from its first line, opens the device raw and talks frames.
// Every wait has a deadline; nothing waits by sleeping.

#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace simtest {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kWaitMs = 5000;

// The host frame the tool sends: 01, n+0x24, seq, cmd, data, 05, 4 digits, 03.
Bytes HostFrame(std::uint8_t seq, std::uint8_t cmd, std::string_view data);
// The reply frame: 01, m+0x2B, seq, cmd, data, 04, status (as given), 05, 4 digits, 03.
Bytes ReplyFrame(std::uint8_t seq, std::uint8_t cmd, std::string_view data,
                 const Bytes& status = Bytes(6, 0x80));
std::string Hex(const Bytes& bytes);

struct Reply {
  std::uint8_t seq = 0;
  std::uint8_t cmd = 0;
  std::string data;
  Bytes status;
};
// Parses one reply frame (whole bytes, checksum checked); nullopt when it is not one.
std::optional<Reply> ParseReply(const Bytes& bytes);

class SimProcess {
 public:
  SimProcess() = default;
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Starts the stand-in; true once it has printed its device path. With
  // keepStderr its standard error is kept for AwaitStderr, else it goes nowhere.
  bool Start(const std::vector<std::string>& args, bool keepStderr = false);
  // Reads the stand-in's standard error until text appears; false when the
  // deadline passes first.
  bool AwaitStderr(std::string_view text, int timeoutMs = kWaitMs);
  const std::string& DevicePath() const { return device_; }
  pid_t Pid() const { return pid_; }
  // Sends sig and waits for the exit; returns the exit code, -1 if it did not exit normally.
  int Stop(int sig);
  // Waits for the stand-in to exit on its own; exit code, or -1.
  int WaitExit(int timeoutMs = kWaitMs);

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int stderr_ = -1;
  std::string stderrText_;
  std::string device_;
};

// Runs the stand-in with args to completion; returns its exit code (or -1), and what it wrote.
int RunToExit(const std::vector<std::string>& args, std::string* stdoutText = nullptr,
              std::string* stderrText = nullptr);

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
