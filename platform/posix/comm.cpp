// The serial port over POSIX termios.
//
// Exclusive open: O_NONBLOCK so that opening never waits for a modem line;
// a port another program already holds with the exclusive-use flag
// (TIOCGEXCL) is busy, for root too, whom the flag would not stop; then
// flock(LOCK_EX|LOCK_NB), the lock that other serial programs respect and the
// only one that holds against root, then TIOCEXCL as a best effort, then
// blocking mode again. The line settings found at open are kept and put back
// on close, and the exclusive-use flag is cleared only when this open set it,
// so that another program's port is left as it was. Reads wait in poll() for
// at most the read time-out and take one byte; a hang-up or an I/O error is
// the line lost, reported at once. termios reports no line errors of its own
// (a framing error reads as a byte).

#include "platform/comm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/port_map.h"
#include "text/com_name.h"

namespace comm {
namespace {

// What this program keeps of each open port, because termios has no place
// for it: the read time-out, the line settings found at open, and whether
// the exclusive-use flag is ours to clear. One printer per process: a small
// table suffices.
struct PortState {
  int fd = -1;
  int timeoutMs = 0;
  termios found{};            // the settings the port had before this open
  bool setExclusive = false;  // TIOCEXCL was set by this open
};
PortState g_ports[8];

PortState* StateOf(int fd) {
  for (auto& state : g_ports) {
    if (state.fd == fd && fd >= 0) {
      return &state;
    }
  }
  return nullptr;
}

int TimeoutOf(int fd) {
  const PortState* state = StateOf(fd);
  return state == nullptr ? 0 : state->timeoutMs;
}

// A free entry for a port being opened; nullptr when every entry is taken.
PortState* NewState(int fd) {
  for (auto& state : g_ports) {
    if (state.fd == -1) {
      state = PortState{};
      state.fd = fd;
      return &state;
    }
  }
  return nullptr;
}

void ForgetState(int fd) {
  if (PortState* state = StateOf(fd)) {
    *state = PortState{};
  }
}

bool IsValid(Handle port) {
  return port >= 0 && port <= 0x7FFFFFFF;
}
int Fd(Handle port) {
  return static_cast<int>(port);
}

struct BaudEntry {
  int32_t baud;
  speed_t speed;
};
constexpr BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600},
};

bool SpeedOf(int32_t baud, speed_t& speed) {
  for (const auto& e : kBauds) {
    if (e.baud == baud) {
      speed = e.speed;
      return true;
    }
  }
  return false;
}

// Whether the line reads back as raw 8N1 at speed in both directions.
bool LineMatches(const termios& applied, speed_t speed) {
  return ::cfgetospeed(&applied) == speed && ::cfgetispeed(&applied) == speed &&
         (applied.c_cflag & (CSIZE | PARENB | CSTOPB)) == CS8;
}

}  // namespace

bool DevicePathOf(const char* name, char* out, std::size_t outSize) {
  const int number = com_name::NumberOf(name);
  if (number <= 0 || out == nullptr || outSize == 0) {
    return false;
  }
  const port_map::Target target = port_map::TargetOf(number);
  if (!target.leads) {
    return false;  // nothing behind this COM: nothing to open
  }
  const int written = std::snprintf(out, outSize, "%s", target.device);
  return written > 0 && static_cast<std::size_t>(written) < outSize;
}

namespace {

// The error record of a call; a scratch one when the caller wants none.
OpenError& ErrorOf(OpenError* given, OpenError& scratch) {
  return given != nullptr ? *given : scratch;
}

void NameDevice(OpenError& error, const char* device) {
  std::snprintf(error.device, sizeof error.device, "%s", device);
}

// Closes fd and records why: the failing call's errno is kept before close() can change it.
Handle Fail(OpenError& error, int fd, OpenReason reason, int code) {
  if (fd >= 0) {
    ::close(fd);
  }
  RecordFailure(error, reason, code);
  return InvalidHandle;
}

}  // namespace

Handle OpenDevice(const char* path, OpenError* failure) {
  OpenError scratch;
  OpenError& error = ErrorOf(failure, scratch);
  error = OpenError{};
  if (path == nullptr || path[0] == '\0') {
    RecordFailure(error, OpenReason::NotFound, 0);  // no device named: nothing is opened
    return InvalidHandle;
  }
  NameDevice(error, path);
  int fd = -1;
  do {
    fd = ::open(path, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return Fail(error, -1, ReasonOf(errno), errno);
  }
  if (fd <= 2) {
    // With a standard stream closed the port could get descriptor 0, and a
    // handle of 0 reads as "no port" to the window: move it above the three.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int code = errno;
    ::close(fd);
    if (moved < 0) {
      return Fail(error, -1, ReasonOf(code), code);
    }
    fd = moved;
  }
  termios found{};
  if (::tcgetattr(fd, &found) != 0) {  // not a terminal: not a serial port
    const int code = errno;
    return Fail(error, fd, code == EIO ? OpenReason::IoError : OpenReason::NotSerial, code);
  }
  // Root passes the exclusive-use flag: ask first, and leave a held port alone.
  int heldExclusively = 0;
  if (::ioctl(fd, TIOCGEXCL, &heldExclusively) == 0 && heldExclusively != 0) {
    return Fail(error, fd, OpenReason::Busy, EBUSY);
  }
  int locked = -1;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    return Fail(error, fd, ReasonOf(errno), errno);
  }
  PortState* state = NewState(fd);
  if (state == nullptr) {
    return Fail(error, fd, OpenReason::Other, EMFILE);  // more ports than one process holds
  }
  state->found = found;
  state->setExclusive = ::ioctl(fd, TIOCEXCL) == 0;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int code = errno;
    if (state->setExclusive) {
      (void)::ioctl(fd, TIOCNXCL);  // nothing was changed yet but the flag: put it back
    }
    ForgetState(fd);
    return Fail(error, fd, ReasonOf(code), code);
  }
  return fd;
}

bool SetupQueues(Handle port, uint32_t /*inputBytes*/, uint32_t /*outputBytes*/) {
  // The tty layer sizes its own buffers (4 KiB and more): the check is all that is left.
  return IsValid(port) && ::fcntl(Fd(port), F_GETFD) != -1;
}

bool SetLine8N1(Handle port, int32_t baud, OpenError* failure) {
  OpenError scratch;
  OpenError& error = ErrorOf(failure, scratch);
  speed_t speed{};
  if (!IsValid(port)) {
    RecordFailure(error, OpenReason::Other, EBADF);
    return false;
  }
  if (!SpeedOf(baud, speed)) {
    RecordFailure(error, OpenReason::SettingsRefused, 0);  // no termios speed for this baud
    return false;
  }
  const int fd = Fd(port);
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    RecordFailure(error, ReasonOf(errno), errno);
    return false;
  }
  ::cfmakeraw(&settings);  // no echo, no translation, no signals: bytes pass as they are
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
  settings.c_cflag |= CS8 | CREAD | CLOCAL;
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) {
    RecordFailure(error, OpenReason::SettingsRefused, errno);
    return false;
  }
  if (::tcsetattr(fd, TCSANOW, &settings) != 0) {
    RecordFailure(error, ReasonOf(errno), errno);
    return false;
  }
  // tcsetattr succeeds when any one change took: read the line back to be sure.
  termios applied{};
  if (::tcgetattr(fd, &applied) != 0) {
    RecordFailure(error, ReasonOf(errno), errno);
    return false;
  }
  if (!LineMatches(applied, speed)) {
    RecordFailure(error, OpenReason::SettingsRefused, 0);  // taken in part, or another speed read back
    return false;
  }
  return true;
}

bool SetReadTimeout(Handle port, uint32_t totalMs) {
  if (!IsValid(port) || ::fcntl(Fd(port), F_GETFD) == -1 || totalMs > 0x7FFFFFFF) {
    return false;
  }
  PortState* state = StateOf(Fd(port));
  if (state == nullptr) {
    return false;  // not a port this program opened
  }
  state->timeoutMs = static_cast<int>(totalMs);
  return true;
}

bool PurgePort(Handle port, uint32_t actions) {
  if (!IsValid(port)) {
    return false;
  }
  const bool rx = (actions & (Purge::RxAbort | Purge::RxClear)) != 0;
  const bool tx = (actions & (Purge::TxAbort | Purge::TxClear)) != 0;
  const int queue = rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH;
  if (!rx && !tx) {
    return ::fcntl(Fd(port), F_GETFD) != -1;
  }
  return ::tcflush(Fd(port), queue) == 0;
}

bool FlushPort(Handle port) {
  if (!IsValid(port)) {
    return false;
  }
  int result = -1;
  do {
    result = ::tcdrain(Fd(port));
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool WritePort(Handle port, const uint8_t* data, std::size_t size) {
  if (!IsValid(port)) {
    return false;
  }
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(Fd(port), data + done, size - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

ReadResult ReadPortByte(Handle port, uint8_t& byte) {
  if (!IsValid(port)) {
    errno = EBADF;
    return ReadResult::LineLost;
  }
  const int fd = Fd(port);
  const int64_t deadline = monoclock::NowMs() + TimeoutOf(fd);
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    const int64_t left = deadline - monoclock::NowMs();
    const int ready = ::poll(&entry, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR) {
      continue;  // a signal is not the end of the wait
    }
    if (ready < 0 || (entry.revents & (POLLERR | POLLNVAL)) != 0) {
      return ReadResult::LineLost;
    }
    if (ready == 0) {
      return ReadResult::Timeout;
    }
    // POLLHUP may come with bytes still queued: read them first.
    const ssize_t n = ::read(fd, &byte, 1);
    if (n == 1) {
      return ReadResult::Byte;
    }
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0 && errno == EAGAIN) {
      return ReadResult::Timeout;
    }
    return ReadResult::LineLost;  // 0 (end of file) or EIO: the peer hung up, the device is gone
  }
}

void ClearPortError(Handle /*port*/) {
  // termios keeps no error state to clear: a read that failed needs nothing more.
}

bool CloseDevice(Handle port) {
  if (!IsValid(port)) {
    return false;
  }
  const int fd = Fd(port);
  (void)::tcdrain(fd);
  if (const PortState* state = StateOf(fd)) {
    // Another program may use this port next, or still holds it open: its
    // settings come back, and its exclusive-use flag stays unless it is ours.
    (void)::tcsetattr(fd, TCSANOW, &state->found);
    if (state->setExclusive) {
      (void)::ioctl(fd, TIOCNXCL);
    }
    ForgetState(fd);
  }
  // The flock goes with the last descriptor of the open file.
  return ::close(fd) == 0;
}

}  // namespace comm
