/*
 * Implements the client end of a terminal line for the tests. Port owns one descriptor from Open
 * to Close, and the reading methods all go through ReadSome, which does a single poll and read and
 * reports a hang-up. They differ only in when they stop: at a suffix, at a complete answer or at
 * the hang-up. Each fixes its deadline once, so data trickling in does not extend the wait. The
 * path and line helpers at the end serve the files that tests share with the program.
 */
#include "tool_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace simtest {
namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

bool Port::Open(const std::string& path, unsigned speedCode) {
  // Without O_NOCTTY the device could become the test's controlling terminal; O_NONBLOCK leaves
  // the waiting to poll() and its timeouts.
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    return false;
  }
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) {
    return false;
  }
  cfmakeraw(&tio);
  if (speedCode != 0) {
    cfsetispeed(&tio, static_cast<speed_t>(speedCode));
    cfsetospeed(&tio, static_cast<speed_t>(speedCode));
  }
  if (tcsetattr(fd_, TCSANOW, &tio) != 0) {
    return false;
  }
  tcflush(fd_, TCIOFLUSH);
  return true;
}

bool Port::SetSpeed(unsigned speedCode) {
  termios tio{};
  if (tcgetattr(fd_, &tio) != 0) {
    return false;
  }
  cfsetispeed(&tio, static_cast<speed_t>(speedCode));
  cfsetospeed(&tio, static_cast<speed_t>(speedCode));
  return tcsetattr(fd_, TCSANOW, &tio) == 0;
}

bool Port::LockLikeTheTool() {
  // flock() binds only programs that also use flock(), while TIOCEXCL makes later opens fail for
  // unprivileged processes.
  if (flock(fd_, LOCK_EX | LOCK_NB) != 0 || ioctl(fd_, TIOCEXCL) != 0) {
    return false;
  }
  exclusive_ = true;
  return true;
}

void Port::Close() {
  if (fd_ >= 0 && exclusive_) {
    ioctl(fd_, TIOCNXCL);
  }
  if (fd_ >= 0) {
    close(fd_);
  }
  fd_ = -1;
  exclusive_ = false;
}

// One write may take only part of the frame, so done marks where to go on. A full queue waits for
// room and an interrupted call is repeated; other errors end the call, possibly with part of the
// frame sent.
bool Port::Write(const Bytes& bytes) {
  std::size_t done = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd pfd{fd_, POLLOUT, 0};
      if (poll(&pfd, 1, RemainingMs(deadline)) <= 0) {
        return false;
      }
    } else if (!(n < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

bool Port::ReadSome(Bytes& into, int timeoutMs, bool* hungUp) {
  pollfd pfd{fd_, POLLIN, 0};
  // poll() reports a hang-up even though only POLLIN was asked for, so the read below still runs
  // and finds it.
  if (poll(&pfd, 1, timeoutMs) <= 0) {
    return false;
  }
  std::uint8_t chunk[512];
  const ssize_t n = read(fd_, chunk, sizeof chunk);
  if (n > 0) {
    into.insert(into.end(), chunk, chunk + n);
    return true;
  }
  if (n < 0 && errno == EAGAIN) {
    return true;
  }
  if (hungUp != nullptr) {
    *hungUp = true;  // 0 or EIO: the other end is gone
  }
  return false;
}

Bytes Port::ReadUntilSuffix(const Bytes& suffix, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Bytes got;
  // Only the end of the data is compared: if more bytes arrive in the same read as the suffix,
  // reading goes on. An empty suffix returns at once.
  while (!(got.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), got.end() - static_cast<long>(suffix.size())))) {
    if (!ReadSome(got, RemainingMs(deadline))) {
      break;
    }
  }
  return got;
}

Bytes Port::ReadAnswer(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Bytes got;
  while (true) {
    // Counts only while 0x15 is the sole byte received; otherwise the second byte is taken as a
    // length.
    if (got.size() == 1 && got[0] == 0x15) {
      return got;
    }
    if (got.size() >= 2 && got.size() >= got[1] - 0x2Bu + 17) {
      return got;
    }
    if (!ReadSome(got, RemainingMs(deadline))) {
      return got;
    }
  }
}

Bytes Port::ReadUntilHangup(bool& hungUp, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  hungUp = false;
  Bytes got;
  while (ReadSome(got, RemainingMs(deadline), &hungUp)) {
  }
  return got;
}

std::string TempPath(const std::string& name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/tivlan-sim-test-" + std::to_string(getpid()) + "-" +
         name;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // A missing file gives no lines, and a final newline adds no empty one.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace simtest
