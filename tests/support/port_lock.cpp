/*
 * Tries a device's lock without waiting and sorts the outcome by which call failed.
 */
#include "support/port_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace test_support {

PortLock ProbePortLock(const std::string& path) {
  // O_NOCTTY keeps the device from becoming this process's controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    return errno == EBUSY ? PortLock::Held : PortLock::Missing;
  }
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);  // gives the lock back with the descriptor
  return locked ? PortLock::Free : PortLock::Held;
}

}  // namespace test_support
