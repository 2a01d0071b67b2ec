// The channel to the run on POSIX: a pipe whose descriptor the variable names.

#include "cli/port_account.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace cli::port_account {
namespace {

// The descriptor, when the variable names a pipe; -1 otherwise.
int ChannelFd() {
  const char* text = std::getenv(kChannelVariable);
  if (text == nullptr || *text == '\0') {
    return -1;
  }
  char* end = nullptr;
  const long fd = std::strtol(text, &end, 10);
  struct stat info {};
  if (*end != '\0' || fd < 0 || fd > INT16_MAX || ::fstat(static_cast<int>(fd), &info) != 0 ||
      !S_ISFIFO(info.st_mode)) {
    return -1;
  }
  return static_cast<int>(fd);
}

}  // namespace

void SendBytes(const Bytes& bytes) {
  static const int fd = ChannelFd();
  if (fd < 0) {
    return;
  }
  // One record is far below PIPE_BUF: it arrives whole or not at all.
  while (::write(fd, bytes.data(), bytes.size()) < 0 && errno == EINTR) {
  }
}

}  // namespace cli::port_account
