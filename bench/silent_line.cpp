/*
 * Opens a pseudo-terminal and keeps its master end until destruction, so that a program can open
 * the device path and wait there for bytes that nobody sends.
 */
#include "bench/silent_line.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace bench {
namespace {

std::string Failed(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

}  // namespace

SilentLine::~SilentLine() {
  if (master_ >= 0) {
    ::close(master_);
  }
}

bool SilentLine::Open(std::string& error) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0) {
    error = Failed("posix_openpt");
    return false;
  }
  char name[128];
  // The device end cannot be opened before unlockpt; on a failure here the destructor still closes
  // the master.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
    error = Failed("pseudo-terminal");
    return false;
  }
  devicePath_ = name;
  return true;
}

}  // namespace bench
