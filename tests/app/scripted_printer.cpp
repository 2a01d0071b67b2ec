/*
 * Plays the printer's side of a pseudo-terminal for the window tests, and can hold a port as a
 * rival program would. The constructor opens the slave and starts a thread running Serve, which
 * reads a frame, lets Handle choose the answer and writes the reply unless it is silent. The
 * test's thread changes the rule and the stored lines and reads the frame log meanwhile, so these
 * three are shared under one mutex.
 */
#include "scripted_printer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "support/port_lock.h"

ScriptedPrinter::ScriptedPrinter(int comNumber) : peer_(comNumber) {
  keepOpen_ = ::open(peer_.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keepOpen_ < 0) {
    throw std::runtime_error("cannot open the pty's slave");
  }
  // Started last, since Serve uses the pty and the members at once.
  thread_ = std::thread([this] { Serve(); });
}

ScriptedPrinter::~ScriptedPrinter() {
  // The flag has to be set before the join, or Serve would not leave its loop. The slave is closed
  // after the thread has ended.
  stop_ = true;
  thread_.join();
  ::close(keepOpen_);
}

void ScriptedPrinter::SetRule(Rule rule) {
  const std::lock_guard lock(mutex_);
  rule_ = std::move(rule);
}

void ScriptedPrinter::SetLine(int item, std::string cp1251) {
  const std::lock_guard lock(mutex_);
  // at() throws for an item outside 0 to 7.
  lines_.at(static_cast<std::size_t>(item)) = std::move(cp1251);
}

std::string ScriptedPrinter::Line(int item) const {
  const std::lock_guard lock(mutex_);
  return lines_.at(static_cast<std::size_t>(item));
}

std::vector<HostFrame> ScriptedPrinter::Frames() const {
  const std::lock_guard lock(mutex_);
  return frames_;
}

void ScriptedPrinter::ClearFrames() {
  const std::lock_guard lock(mutex_);
  frames_.clear();
}

bool ScriptedPrinter::PortHeld() const {
  return test_support::ProbePortLock(peer_.SlavePath()) == test_support::PortLock::Held;
}

unsigned ScriptedPrinter::LineSpeed() const {
  termios line{};
  if (::tcgetattr(peer_.MasterFd(), &line) != 0) {
    return 0;
  }
  return static_cast<unsigned>(::cfgetospeed(&line));
}

void ScriptedPrinter::Serve() {
  while (!stop_) {
    // The wait is bounded, so a quiet line still brings the loop back to the stop_ test.
    const test_support::Bytes bytes = peer_.ReadFrame(50);
    if (bytes.empty()) {
      continue;
    }
    const HostFrame frame = test_support::ParseHostFrame(bytes);
    const Answer answer = Handle(frame);
    if (!answer.silent) {
      uint8_t status[6];
      for (std::size_t i = 0; i < 6; ++i) {
        status[i] = answer.status[i];
      }
      peer_.Write(test_support::ReplyFrame(frame.sequence, frame.command, answer.data, status));
    }
  }
}

// The rule runs with the mutex held, so it must not call SetLine, Line, Frames or the other
// locking methods: that would deadlock.
Answer ScriptedPrinter::Handle(const HostFrame& frame) {
  const std::lock_guard lock(mutex_);
  // Logged before the rule is asked, so a frame answered with silence still shows up in Frames.
  frames_.push_back(frame);
  if (rule_) {
    if (std::optional<Answer> answer = rule_(frame)) {
      return *answer;
    }
  }
  Answer answer;
  if (frame.command == 43 && frame.data.size() >= 1) {
    const char selector = frame.data[0];
    if (selector >= '0' && selector <= '7') {
      lines_[static_cast<std::size_t>(selector - '0')] = frame.data.substr(1);
    } else if (selector == 'I' && frame.data.size() == 2 && frame.data[1] >= '0' && frame.data[1] <= '7') {
      answer.data = lines_[static_cast<std::size_t>(frame.data[1] - '0')];
    }
  }
  return answer;
}

PortHolder::PortHolder(const std::string& path) {
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // LOCK_NB makes a port that is already locked fail at once instead of blocking the test.
  if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    throw std::runtime_error("cannot hold the port");
  }
}

PortHolder::~PortHolder() {
  ::close(fd_);
}
