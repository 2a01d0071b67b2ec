#pragma once
// A printer on a pseudo-terminal, answering from a thread while the window's
// handler waits inside the link: TIVLAN_COMn names the pty's slave, so the
// link opens a real terminal device and never a serial port.
//
// By default it behaves as a small printer with eight stored lines: command
// 74 is answered with no data and clear status; 43 with a digit and a text
// stores the line; 43 with "I" and a digit answers with the stored line. A
// rule may answer a frame otherwise: other data, status bits, or silence.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_peer.h"

using HostFrame = test_support::ParsedHostFrame;

struct Answer {
  bool silent = false;
  std::string data;
  std::array<uint8_t, 6> status{};  // bit 7 is added on the wire
};

inline Answer Silence() {
  Answer answer;
  answer.silent = true;
  return answer;
}
inline Answer WithStatus(int byte, int bit) {
  Answer answer;
  answer.status[static_cast<std::size_t>(byte)] = static_cast<uint8_t>(1U << bit);
  return answer;
}

class ScriptedPrinter {
 public:
  using Rule = std::function<std::optional<Answer>(const HostFrame&)>;

  explicit ScriptedPrinter(int comNumber = 1);
  ~ScriptedPrinter();
  ScriptedPrinter(const ScriptedPrinter&) = delete;
  ScriptedPrinter& operator=(const ScriptedPrinter&) = delete;

  // Frames the rule answers (a value) are not handled by the default printer.
  void SetRule(Rule rule);
  void SetLine(int item, std::string cp1251);
  std::string Line(int item) const;
  std::vector<HostFrame> Frames() const;
  void ClearFrames();

  const std::string& SlavePath() const { return peer_.SlavePath(); }
  // The speed the port's user set on the line (a pty keeps one set of settings for both sides).
  unsigned LineSpeed() const;
  // Whether some program holds the port (it is locked or opened exclusively).
  bool PortHeld() const;

 private:
  void Serve();
  Answer Handle(const HostFrame& frame);

  test_support::PtyPeer peer_;
  int keepOpen_ = -1;  // the slave stays open here, so the master never sees a hang-up
  mutable std::mutex mutex_;
  std::array<std::string, 8> lines_;
  std::vector<HostFrame> frames_;
  Rule rule_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Holds the port the way another program would: open and locked.
class PortHolder {
 public:
  explicit PortHolder(const std::string& path);
  ~PortHolder();
  PortHolder(const PortHolder&) = delete;
  PortHolder& operator=(const PortHolder&) = delete;

 private:
  int fd_ = -1;
};
